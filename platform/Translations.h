#pragma once

#include <QString>

class QCoreApplication;

namespace brevora::platform {

// Loads the program's own translations and Qt's (standard dialog buttons, the file dialog) for the
// languages the user's locale asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and installs them in the
// application. With no translation for those languages, or in the C locale, the texts stay English.
// Answers the language loaded for the program's own texts, or an empty string.
QString installTranslations(QCoreApplication &application);

} // namespace brevora::platform
