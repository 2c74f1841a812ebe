#include "platform/AppInfo.h"
#include "platform/IconTable.h"
#include "platform/WebEngineProcess.h"
#include "ui/shell/BrevoraApp.h"
#include "ui/shell/ColorScheme.h"
#include "ui/shell/WindowPalette.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(Brevora_AppPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_CommonPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_ReadingPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Brevora_BrowserPlugin)

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(brevora::appName));
    QCoreApplication::setApplicationName(QString::fromLatin1(brevora::appName));
    // The web engine shares its rendering context with the window; both are set up first.
    brevora::platform::prepareWebEngineProcess();
    QtWebEngineQuick::initialize();

    QGuiApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(brevora::appIdString());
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

    brevora::BrevoraApp brevoraApp(application);
    if (!brevoraApp.loadMainWindow()) {
        return 1;
    }
    QGuiApplication::exec();
    return 0;
}
