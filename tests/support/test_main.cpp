#include <gtest/gtest.h>

#if BREVORA_TEST_LOOPBACK_ONLY
#include "tests/support/RewritingAccessManager.h"
#endif

#include <QCoreApplication>
#include <QGuiApplication>

#include <unistd.h>

// One main for every test executable; BREVORA_TEST_APP picks the application object the tests need.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#if BREVORA_TEST_APP == 0
    QCoreApplication app(argc, argv);
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#if BREVORA_TEST_APP == 2
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QGuiApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Brevora"));
    QCoreApplication::setApplicationName(QStringLiteral("Brevora"));
#if BREVORA_TEST_LOOPBACK_ONLY
    brevora::test::resetNetworkAccess();
#endif
    return RUN_ALL_TESTS();
}
