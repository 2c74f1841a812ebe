/*
 * Checks the German catalogue in two ways. First, a copy of the catalogue is refreshed by running
 * lupdate over the sources, then parsed with a streaming XML reader into Message records; every
 * message must be translated and must keep the same set of %1-style markers as its source. Second,
 * installTranslations is run under the C locale and under a German default locale to see which
 * catalogue loads. lupdate is given only the copy in a temporary folder through -ts, not the
 * catalogue in the source tree, and the copy is read only after lupdate has exited.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One message of a catalogue as lupdate leaves it.
struct Message
{
    // Taken from the last <name> element read before this message's <message> element.
    QString context;
    QString source;
    QString type; // "unfinished", "vanished", "obsolete" or empty when translated
    // One entry per numerusform for a plural text; otherwise a single entry with the direct text,
    // which is an empty string when the translation is empty.
    QStringList forms;
};

// Turns a '|'-separated build definition into process arguments. Empty pieces are dropped, so
// "a||b" gives two arguments and an empty definition gives none.
QStringList splitDefinition(const char *definition)
{
    return QString::fromUtf8(definition).split(u'|', Qt::SkipEmptyParts);
}

std::vector<Message> readCatalogue(const QString &path)
{
    QFile file(path);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can only be used in functions
    // returning void; a failed open still fails the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        // Any <name> element sets the context for the messages that follow it.
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // A message starts with only its context; its source and translation are filled in as
            // their elements arrive.
            messages.push_back({context, {}, {}, {}});
        } else if (xml.name() == u"source" && !messages.empty()) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == u"translation" && !messages.empty()) {
            Message &message = messages.back();
            // An absent type attribute reads as an empty string, which the test counts as a
            // finished translation.
            message.type = xml.attributes().value(QStringLiteral("type")).toString();
            // A plural text has one form per number class; any other holds its text directly.
            QString direct;
            // Reads on to the closing translation tag, so numerusform elements and plain text are
            // both consumed here and never reach the outer loop.
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"translation")) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"numerusform") {
                    message.forms.append(xml.readElementText());
                } else if (xml.isCharacters()) {
                    direct += xml.text();
                }
            }
            // With no numerusform the collected text becomes the only form; for example, an empty
            // <translation type="unfinished"/> gives forms {""}.
            if (message.forms.isEmpty()) {
                message.forms.append(direct);
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The %1, %2 ... markers a text fills in; %n is the count of a plural form and may be spelled out.
QStringList placeMarkers(const QString &text)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression marker(QStringLiteral("%L?[1-9]"));
    QStringList found;
    for (auto match = marker.globalMatch(text); match.hasNext();) {
        // Removing the L makes %L1 and %1 compare as the same marker.
        found.append(match.next().captured().remove(u'L'));
    }
    // Sorting and then removing duplicates compares sets of markers: "%2 of %1, %1" gives {%1,
    // %2}, so a translation may reorder or repeat markers.
    found.sort();
    found.removeDuplicates();
    return found;
}

// The German catalogue brought up to date with the sources in a copy, as the maintainers' update does.
QString refreshedGermanCatalogue(const QTemporaryDir &folder)
{
    const QString copy = folder.filePath(QStringLiteral("brevora_de.ts"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(BREVORA_SOURCE_DIR "/translations/brevora_de.ts"), copy));
    // The copy may keep read-only permissions from the source tree; owner read and write let
    // lupdate rewrite it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(BREVORA_SOURCE_DIR));
    // Merging stdout and stderr lets the failure message below show everything lupdate printed.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(BREVORA_LUPDATE), splitDefinition(BREVORA_LUPDATE_OPTIONS) +
                                                       splitDefinition(BREVORA_TRANSLATED_FOLDERS) +
                                                       QStringList{QStringLiteral("-ts"), copy});
    // Waits at most two minutes for lupdate to finish.
    EXPECT_TRUE(lupdate.waitForFinished(120000));
    EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();
    return copy;
}

TEST(Translations, EveryTextOfTheSourcesHasAGermanTranslationWithTheSamePlaceMarkers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<Message> messages = readCatalogue(refreshedGermanCatalogue(folder));
    // Guards against an empty or failed parse passing the checks below vacuously.
    ASSERT_GT(messages.size(), 100U) << "lupdate found the texts of the sources";

    QStringList untranslated;
    QStringList markersChanged;
    for (const Message &message : messages) {
        const QString where = message.context + QStringLiteral(": \"") + message.source + u'"';
        // A message with any blank plural form counts as untranslated, even if its other forms are
        // filled in.
        const bool empty = message.forms.isEmpty() ||
                           std::any_of(message.forms.cbegin(), message.forms.cend(),
                                       [](const QString &form) { return form.trimmed().isEmpty(); });
        // Any type marks the entry as untranslated, including vanished and obsolete entries, so a
        // text removed from the sources fails until its entry is removed.
        if (!message.type.isEmpty() || empty) {
            untranslated.append(where);
            continue;
        }
        const QStringList wanted = placeMarkers(message.source);
        for (const QString &form : message.forms) {
            // Every plural form must carry exactly the source's markers.
            if (placeMarkers(form) != wanted) {
                markersChanged.append(where + QStringLiteral(" -> \"") + form + u'"');
            }
        }
    }
    // All problems are collected first, so a single run reports every offending message.
    EXPECT_TRUE(untranslated.isEmpty())
        << "Without a German translation (run the build's update_translations target, then translate "
           "translations/brevora_de.ts):\n"
        << untranslated.join(u'\n').toStdString();
    EXPECT_TRUE(markersChanged.isEmpty()) << "A translation lost or gained a %1 marker:\n"
                                          << markersChanged.join(u'\n').toStdString();
}

TEST(Translations, AGermanLocaleLoadsTheBuiltInCatalogueAndTheCLocaleStaysEnglish)
{
    // Under the C locale no catalogue is chosen: the call returns an empty string and texts stay
    // in their source form.
    QLocale::setDefault(QLocale(QLocale::C));
    EXPECT_EQ(brevora::platform::installTranslations(*QCoreApplication::instance()), QString());
    EXPECT_EQ(QCoreApplication::translate("Main", "Settings"), QStringLiteral("Settings"));

    // Sets the process-wide default locale, which stays German for any test that runs after this
    // one.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(brevora::platform::installTranslations(*QCoreApplication::instance()), QStringLiteral("de"));
    EXPECT_EQ(QCoreApplication::translate("Main", "Settings"), QStringLiteral("Einstellungen"));
    // With n = 1 the singular form is chosen and %n is filled in, giving "1 Artikel".
    EXPECT_EQ(QCoreApplication::translate("SidebarLine", "%n articles", nullptr, 1),
              QStringLiteral("1 Artikel"));
}

} // namespace
