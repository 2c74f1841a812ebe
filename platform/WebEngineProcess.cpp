/*
 * Sets the environment variable and application attribute the web engine needs before the Qt
 * application object exists.
 */
#include "platform/WebEngineProcess.h"

#include <QCoreApplication>

#include <unistd.h>

namespace brevora::platform {

void prepareWebEngineProcess()
{
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
}

} // namespace brevora::platform
