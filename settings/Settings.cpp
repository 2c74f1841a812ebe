/*
 * Reads every setting from an INI file when constructed, and falls back to a key's default when
 * its stored text is missing or does not read as the expected kind. Each setter updates its
 * member, writes the value and syncs the file at once, then emits its signal. The service address
 * is kept twice: the raw text for display, and a parsed Result whose error names a bad value
 * instead of replacing it with the default. The font is rebuilt after any change of family or
 * size, and is resolved only when a QGuiApplication exists.
 */
#include "settings/Settings.h"

#include "settings/ServiceAddress.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace brevora {

namespace {

const QString fontSizeKey = QStringLiteral("fontSize");
const QString fontFamilyKey = QStringLiteral("fontFamily");
const QString lineSpaceKey = QStringLiteral("lineSpace");
const QString openAIModelKey = QStringLiteral("openAIModel");
const QString openAIBaseURLKey = QStringLiteral("openAIBaseURL");
const QString syncFolderKey = QStringLiteral("syncFolder");
const QString maxArticleCharactersKey = QStringLiteral("maxArticleCharacters");
const QString readerThemeKey = QStringLiteral("readerTheme");
const QString readingJobsKey = QStringLiteral("readingJobs");
const QString readingPausedKey = QStringLiteral("readingPaused");

// INI files keep every value as text, so "a number" means text that reads as one.
std::optional<double> storedNumber(const QSettings &store, const QString &key)
{
    // An INI value with an unquoted comma reads back as a QStringList, and that case is rejected.
    const QVariant value = store.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    if (value.typeId() == QMetaType::QStringList || !ok) {
        return std::nullopt;
    }
    return number;
}

std::optional<int> storedPositiveInteger(const QSettings &store, const QString &key)
{
    const QVariant value = store.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList) {
        return std::nullopt;
    }
    bool ok = false;
    // Text such as "1.5", "12abc", "0" or "-3" gives nullopt, so the caller uses its default.
    const int number = value.toString().toInt(&ok);
    if (!ok || number <= 0) {
        return std::nullopt;
    }
    return number;
}

std::optional<QString> storedString(const QSettings &store, const QString &key)
{
    const QVariant value = store.value(key);
    // Only a single string counts; a value that was split into a list falls back to the default.
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

// The stored value as the user would read it in the file.
QString shownValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// A value that is not one address is an error naming the setting and the value, never the default:
// the user's article and key go only where the user chose.
Result<QUrl> baseAddressFrom(const QVariant &value)
{
    // Only a missing key gives the default address; any other bad value becomes an error.
    if (!value.isValid()) {
        return QUrl(Settings::defaultOpenAIBaseURL);
    }
    const QString setting = QStringLiteral("The setting \"%1\"").arg(openAIBaseURLKey);
    switch (value.typeId()) {
    case QMetaType::QString:
        if (const std::optional<QUrl> address = ServiceAddress::fromText(value.toString())) {
            return *address;
        }
        return Error{setting + QStringLiteral(" is \"%1\", which is not %2.")
                                   .arg(value.toString(), ServiceAddress::requirement)};
    case QMetaType::QStringList:
        // For example, the stored text "x, y" reads back as a list of 2 values.
        return Error{setting +
                     QStringLiteral(" is read as a list of %1 values (\"%2\"), not as one address: a comma "
                                    "outside quotes splits the value.")
                         .arg(value.toStringList().size())
                         .arg(shownValue(value))};
    case QMetaType::QByteArray:
        return Error{setting +
                     QStringLiteral(" holds bytes (\"%1\"), not an address.").arg(shownValue(value))};
    default:
        return Error{setting + QStringLiteral(" holds a value of type %1 (\"%2\"), not an address.")
                                   .arg(QString::fromLatin1(value.typeName()), shownValue(value))};
    }
}

bool fontsAvailable()
{
    // QFontDatabase needs a GUI application; under a plain QCoreApplication this gives false and
    // fontFor returns a default QFont.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QFont fontFor(const QString &family, double pointSize)
{
    if (!fontsAvailable()) {
        return {};
    }
    if (QFontDatabase::hasFamily(family)) {
        QFont font(family);
        font.setPointSizeF(pointSize);
        return font;
    }
    // An unknown family falls back to the system's general font at the requested size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

QString Settings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Brevora/Brevora.conf");
}

Settings::Settings(const QString &filePath, QObject *parent)
    : QObject(parent), m_store(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
    m_fontSize = storedNumber(*m_store, fontSizeKey).value_or(defaultFontSize);
    m_fontFamily = storedString(*m_store, fontFamilyKey).value_or(defaultFontFamily);
    m_lineSpace = storedNumber(*m_store, lineSpaceKey).value_or(defaultLineSpace);
    m_openAIModel = storedString(*m_store, openAIModelKey).value_or(defaultOpenAIModel);
    const QVariant baseURL = m_store->value(openAIBaseURLKey);
    // The raw text is kept even when it is not a valid address, so the user sees what the file
    // holds.
    m_openAIBaseURL = baseURL.isValid() ? shownValue(baseURL) : defaultOpenAIBaseURL;
    m_openAIBaseAddress = baseAddressFrom(baseURL);
    m_syncFolder = storedString(*m_store, syncFolderKey).value_or(QString());
    m_readerTheme = storedString(*m_store, readerThemeKey).value_or(defaultReaderTheme);
    m_maxArticleCharacters =
        storedPositiveInteger(*m_store, maxArticleCharactersKey).value_or(defaultMaxArticleCharacters);
    const int jobs = storedPositiveInteger(*m_store, readingJobsKey).value_or(defaultReadingJobs);
    // A stored count above maxReadingJobs, e.g. 20, becomes the default 2, as does a count that is
    // not positive.
    m_readingJobs = jobs <= maxReadingJobs ? jobs : defaultReadingJobs;
    // Only the exact text "true" means paused; a missing or other value means not paused.
    m_readingPaused = m_store->value(readingPausedKey).toString() == QLatin1String("true");
    m_foregroundColor = colorFromHex(defaultForegroundHex).value_or(QColor(Qt::black));
    m_font = fontFor(m_fontFamily, m_fontSize);
}

Settings::~Settings() = default;

// Syncing after each write puts every change in the file at once.
void Settings::store(const QString &key, const QVariant &value)
{
    m_store->setValue(key, value);
    m_store->sync();
}

// Unlike the theme, folder and paused setters, this one writes and emits even when the value has
// not changed.
void Settings::setFontSize(double size)
{
    m_fontSize = size;
    store(fontSizeKey, size);
    emit fontSizeChanged();
    updateFont();
}

void Settings::setFontFamily(const QString &family)
{
    m_fontFamily = family;
    store(fontFamilyKey, family);
    emit fontFamilyChanged();
    updateFont();
}

void Settings::setLineSpace(double space)
{
    m_lineSpace = space;
    store(lineSpaceKey, space);
    emit lineSpaceChanged();
}

void Settings::setReaderTheme(const QString &theme)
{
    if (theme == m_readerTheme) {
        return;
    }
    m_readerTheme = theme;
    store(readerThemeKey, theme);
    emit readerThemeChanged();
}

void Settings::setOpenAIModel(const QString &model)
{
    m_openAIModel = model;
    store(openAIModelKey, model);
    emit openAIModelChanged();
}

// The text is stored as given even when it is invalid; the parsed Result carries the error for the
// service to report.
void Settings::setOpenAIBaseURL(const QString &address)
{
    m_openAIBaseURL = address;
    m_openAIBaseAddress = baseAddressFrom(address);
    store(openAIBaseURLKey, address);
    emit openAIBaseURLChanged();
}

void Settings::setSyncFolder(const QString &folder)
{
    if (folder == m_syncFolder) {
        return;
    }
    m_syncFolder = folder;
    store(syncFolderKey, folder);
    emit syncFolderChanged();
}

void Settings::setMaxArticleCharacters(int characters)
{
    // A value of 0 or less stores the default, e.g. 0 becomes 100000.
    m_maxArticleCharacters = characters > 0 ? characters : defaultMaxArticleCharacters;
    store(maxArticleCharactersKey, m_maxArticleCharacters);
    emit maxArticleCharactersChanged();
}

void Settings::setReadingJobs(int jobs)
{
    // Only 1 to maxReadingJobs is kept; anything else stores the default.
    m_readingJobs = jobs > 0 && jobs <= maxReadingJobs ? jobs : defaultReadingJobs;
    store(readingJobsKey, m_readingJobs);
    emit readingJobsChanged();
}

void Settings::setReadingPaused(bool paused)
{
    if (paused == m_readingPaused) {
        return;
    }
    m_readingPaused = paused;
    store(readingPausedKey, paused);
    emit readingPausedChanged();
}

void Settings::updateFont()
{
    m_font = fontFor(m_fontFamily, m_fontSize);
    // Only changed is emitted here; font has no signal of its own.
    emit changed();
}

QFont Settings::displayFont(const QFont &font)
{
    // Passes the font's family and size through the same fallback as the settings' own font.
    return fontFor(font.family(), font.pointSizeF());
}

std::optional<QColor> Settings::colorFromHex(const QString &hex)
{
    // Exactly "#" followed by six characters, which must all be hex digits.
    if (!hex.startsWith(QLatin1Char('#')) || hex.size() != 7) {
        return std::nullopt;
    }
    // Only six ASCII hexadecimal digits make a colour (toUInt alone would take a sign or "0x").
    const auto isHexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    };
    if (!std::all_of(hex.begin() + 1, hex.end(), isHexDigit)) {
        return std::nullopt;
    }
    // Example: "#ff8000" gives 0xff8000, so red 255/255 = 1.0, green 128/255 ≈ 0.502 and blue 0,
    // fully opaque.
    const uint value = QStringView(hex).mid(1).toUInt(nullptr, 16);
    return QColor::fromRgbF(float((value >> 16) & 0xff) / 255.0f, float((value >> 8) & 0xff) / 255.0f,
                            float(value & 0xff) / 255.0f, 1.0f);
}

} // namespace brevora
