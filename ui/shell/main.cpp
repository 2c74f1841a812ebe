#include "library/SqliteThreadCheck.h"
#include "platform/AppInfo.h"
#include "platform/ApplicationService.h"
#include "platform/IconTable.h"
#include "platform/Translations.h"
#include "platform/WebEngineProcess.h"
#include "ui/common/AppLog.h"
#include "ui/shell/BrevoraApp.h"
#include "ui/shell/ColorScheme.h"
#include "ui/shell/WindowPalette.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QThread>
#include <QtQml/QQmlExtensionPlugin>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(Brevora_AppPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_CommonPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_ReadingPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_BrowserPlugin)

namespace {

// A process that owned the name may be ending as this one starts: it is asked again for a short while.
constexpr int handOverAttempts = 30;
constexpr unsigned long handOverPauseMs = 100;

struct StartRequest
{
    bool background = false;
    QStringList links;
};

StartRequest readCommandLine(const QGuiApplication &application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Summarizes web articles and keeps them in a library."));
    parser.addHelpOption();
    const QCommandLineOption background(
        QStringLiteral("background"),
        QCoreApplication::translate("main", "Start without a window; the hot key works and a later start "
                                            "shows the window."));
    parser.addOption(background);
    parser.addPositionalArgument(
        QStringLiteral("links"),
        QCoreApplication::translate("main", "Web addresses or brevora:add?url= links to add."),
        QStringLiteral("[links...]"));
    parser.process(application);
    return {parser.isSet(background), parser.positionalArguments()};
}

// None when this process is the one to run; else the exit code once the running one took over the start
// (or did not answer).
std::optional<int> claimOrHandOver(brevora::platform::ApplicationService &service,
                                   const StartRequest &request)
{
    using Role = brevora::platform::ApplicationService::Role;
    for (int attempt = 0;; ++attempt) {
        const Role role = service.claim();
        if (role == Role::alone) {
            qCInfo(brevora::appLog, "No session bus: running without the application service.");
            return std::nullopt;
        }
        if (role == Role::primary) {
            return std::nullopt;
        }
        if (request.background && request.links.isEmpty()) {
            qCInfo(brevora::appLog, "Brevora is running already.");
            return 0;
        }
        const brevora::Status<> handed = service.handOver(request.links);
        if (handed) {
            qCInfo(brevora::appLog, "Handed over to the running Brevora.");
            return 0;
        }
        if (attempt + 1 >= handOverAttempts) {
            qCWarning(brevora::appLog).noquote()
                << QStringLiteral("The running Brevora did not answer: %1").arg(handed.error().description);
            return 1;
        }
        QThread::msleep(handOverPauseMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(brevora::appName));
    QCoreApplication::setApplicationName(QString::fromLatin1(brevora::appName));
    // The web engine shares its rendering context with the window; both are set up first.
    brevora::platform::prepareWebEngineProcess();
    QtWebEngineQuick::initialize();

    QGuiApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(brevora::appIdString());
    brevora::platform::installTranslations(application);
    const StartRequest request = readCommandLine(application);
    brevora::platform::ApplicationService service;
    if (const std::optional<int> handedOver = claimOrHandOver(service, request)) {
        return *handedOver;
    }
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/brevora/org.brevora.Brevora.svg")));
    brevora::platform::useIconThemeFallback();
    std::optional<brevora::WindowPalette> darkWindows;
    if (qEnvironmentVariable("BREVORA_COLOR_SCHEME") == QLatin1String("dark")) {
        QGuiApplication::setPalette(brevora::ColorScheme::darkPalette());
        darkWindows.emplace(brevora::ColorScheme::darkPalette());
    }
    if (QQuickStyle::name().isEmpty()) {
        QQuickStyle::setStyle(QStringLiteral("Fusion")); // follows the system palette, light or dark
    }

    // The library is reached from worker threads only, from its opening on.
    if (brevora::SqliteThreadCheck::requested()) {
        brevora::SqliteThreadCheck::guardCurrentThread();
        qCInfo(brevora::appLog, "A SQLite call on the GUI thread ends the program.");
    }

    brevora::BrevoraApp brevoraApp(application);
    brevoraApp.setBackground(request.background);
    brevoraApp.serve(service);
    // In the background the window is made but stays hidden: the links added meanwhile are read in it.
    if (!brevoraApp.loadMainWindow(!request.background)) {
        return 1;
    }
    brevoraApp.openLinks(request.links);
    QGuiApplication::exec();
    // The window is gone: the library may be closed here as the program's parts are taken down.
    brevora::SqliteThreadCheck::releaseGuard();
    return 0;
}
