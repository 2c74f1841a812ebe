/*
 * Finds the dominant language of a text and names it in the user's locale. The text is cut to its
 * first 2000 grapheme clusters, flattened to plain text through the HTML parser, and handed as
 * UTF-8 to CLD2. The detected code goes through ICU's locale display names to become a name. When
 * CLD2 answers unknown, the locale's own language is named instead. Each stage that fails gives
 * none.
 */
#include "text/LanguageDetection.h"

#include "text/PlainText.h"

#include <QByteArray>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <unicode/locdspnm.h>
#include <unicode/locid.h>

#include <memory>

namespace brevora {

namespace {

// Detection looks at no more than this many user-perceived characters.
constexpr qsizetype detectedCharacters = 2000;

QString firstCharacters(const QString &text, qsizetype count)
{
    // Each grapheme holds at least one UTF-16 code unit, so a text of at most count units cannot
    // hold more than count graphemes and needs no boundary walk.
    if (text.size() <= count) {
        return text; // never more characters than code units
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Moves one grapheme boundary per pass and stops early at the end of the text, where
    // toNextBoundary returns -1.
    for (qsizetype seen = 0; seen < count && finder.toNextBoundary() != -1; ++seen) {
    }
    return text.left(finder.position());
}

// The language subtag of a BCP 47 code ("zh" of "zh-Hant").
QByteArray languageSubtag(const QByteArray &code)
{
    const qsizetype separator = code.indexOf('-');
    return separator < 0 ? code : code.left(separator);
}

std::optional<QString> displayName(const QByteArray &languageCode, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale displayLocale =
        icu::Locale::forLanguageTag(locale.bcp47Name().toUtf8().constData(), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // With no substitution, ICU leaves the name bogus or empty instead of falling back to the code
    // itself, which the test below turns into none.
    UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, UDISPCTX_NO_SUBSTITUTE};
    std::unique_ptr<icu::LocaleDisplayNames> names(
        icu::LocaleDisplayNames::createInstance(displayLocale, contexts, std::size(contexts)));
    if (!names) {
        return std::nullopt;
    }
    icu::UnicodeString name;
    // Only the language subtag is named, so "zh-Hant" is named as "zh" with no script.
    names->languageDisplayName(languageSubtag(languageCode).constData(), name);
    if (name.isBogus() || name.isEmpty()) {
        return std::nullopt;
    }
    // UnicodeString and QString both hold UTF-16, so the buffer is copied unit for unit.
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

std::optional<QByteArray> dominantLanguageCode(const QString &plainText)
{
    const QByteArray utf8 = plainText.toUtf8(); // always valid UTF-8, as the detector requires
    CLD2::Language top3[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    // The extended call answers "unknown" where the simpler ones guess English.
    const CLD2::Language language = CLD2::ExtDetectLanguageSummary(
        utf8.constData(), int(utf8.size()), true, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE,
        top3, percents, scores, &textBytes, &reliable);
    // Unknown is handed back as none so the caller falls back to the locale's language.
    if (language == CLD2::UNKNOWN_LANGUAGE) {
        return std::nullopt;
    }
    return QByteArray(CLD2::LanguageCode(language));
}

QByteArray ownLanguageCode(const QLocale &locale)
{
    // The POSIX "C" locale is English.
    if (locale.language() == QLocale::C) {
        return QByteArrayLiteral("en");
    }
    return QLocale::languageToCode(locale.language()).toLatin1();
}

} // namespace

std::optional<QString> detectLanguageName(const QString &text)
{
    // The cut is made before parsing, so both the parser and the detector see a bounded amount of
    // text.
    const std::optional<QString> plainText = htmlToPlainText(firstCharacters(text, detectedCharacters));
    if (!plainText) {
        return std::nullopt;
    }
    // A default-constructed QLocale is the application's default locale, used both as the fallback
    // language and as the language of the name.
    const QLocale userLocale;
    if (const auto code = dominantLanguageCode(*plainText)) {
        return displayName(*code, userLocale);
    }
    return displayName(ownLanguageCode(userLocale), userLocale);
}

} // namespace brevora
