#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brevora::platform {

namespace {

// The compiled catalogues are built into the program as resources, under this prefix.
const QString ownCatalogues = QStringLiteral(":/i18n");

} // namespace

QString installTranslations(QCoreApplication &application)
{
    const QLocale locale;
    // The translator installed last is asked first: the program's own texts before Qt's.
    auto qtTexts = new QTranslator(&application);
    if (qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtTexts);
    } else {
        delete qtTexts;
    }
    auto ownTexts = new QTranslator(&application);
    if (!ownTexts->load(locale, QStringLiteral("brevora"), QStringLiteral("_"), ownCatalogues)) {
        delete ownTexts;
        return {};
    }
    QCoreApplication::installTranslator(ownTexts);
    return ownTexts->language();
}

} // namespace brevora::platform
