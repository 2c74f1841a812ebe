/*
 * Presents the settings to the settings window as display texts, list indexes and checked setters.
 * The constructor forwards each settings signal to the signals of the form properties derived from
 * it, so QML bindings follow changes made anywhere. formShown starts two coroutines: one raises
 * the key alert when no key is stored, the other reads the service's model list into
 * m_serviceModels with a note about the outcome. Setters return false and leave the settings
 * unchanged on input they cannot use.
 */
#include "ui/settings/SettingsForm.h"

#include "llm/ChatServiceClient.h"
#include "platform/AutostartEntry.h"
#include "settings/APIKeyManager.h"
#include "settings/ServiceAddress.h"
#include "ui/common/ReaderTheme.h"
#include "ui/settings/FontChoices.h"
#include "ui/settings/ModelChoices.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brevora {

namespace {

Q_LOGGING_CATEGORY(settingsLog, "org.brevora.Brevora.settings")

} // namespace

SettingsForm::SettingsForm(Settings &settings, APIKeyManager &keys, QObject *parent)
    : QObject(parent), m_settings(settings), m_keys(keys)
{
    // Each forward re-notifies a display text or index computed from that setting, so nothing is
    // cached here.
    connect(&m_settings, &Settings::fontSizeChanged, this, &SettingsForm::fontSizeTextChanged);
    connect(&m_settings, &Settings::lineSpaceChanged, this, &SettingsForm::lineSpaceTextChanged);
    connect(&m_settings, &Settings::syncFolderChanged, this, &SettingsForm::syncFolderTextChanged);
    connect(&m_settings, &Settings::openAIBaseURLChanged, this, &SettingsForm::baseURLProblemChanged);
    connect(&m_settings, &Settings::openAIModelChanged, this, &SettingsForm::modelIndexChanged);
    connect(&m_settings, &Settings::readerThemeChanged, this, &SettingsForm::readerThemeIndexChanged);
    // A model change moves both the index and the list, because ordered puts the stored model
    // first.
    connect(&m_settings, &Settings::openAIModelChanged, this, &SettingsForm::modelChoicesChanged);
    // The note reads the font built from the settings, not only the family name, so any settings
    // change re-notifies it.
    connect(&m_settings, &Settings::changed, this, &SettingsForm::fontFamilyNoteChanged);
    connect(&m_settings, &Settings::fontFamilyChanged, this, &SettingsForm::fontFamilyNoteChanged);
    connect(&m_settings, &Settings::startAtLoginChanged, this, &SettingsForm::startAtLoginChanged);
}

QStringList SettingsForm::readerThemes() const
{
    return readerTheme::titles();
}

int SettingsForm::readerThemeIndex() const
{
    // The index is the theme's enum value, and setReaderTheme maps it back through names(), so
    // that list must follow the enum order.
    return int(readerTheme::fromName(m_settings.readerTheme()));
}

void SettingsForm::setReaderTheme(int index)
{
    // An index outside the theme list is ignored.
    if (index >= 0 && index < readerTheme::names().size()) {
        m_settings.setReaderTheme(readerTheme::names().at(index));
    }
}

QStringList SettingsForm::fontFamilies() const
{
    return fontChoices::installed();
}

QString SettingsForm::fontFamilyNote() const
{
    return fontChoices::substituteNote(m_settings.fontFamily(), QFontInfo(m_settings.font()).family());
}

QStringList SettingsForm::modelChoices() const
{
    return modelChoices::ordered(m_settings.openAIModel(), m_serviceModels);
}

double SettingsForm::fontSizeFromSlider(double value)
{
    // Clamped to the allowed range, then rounded to one decimal. In range, 14.37 gives 143.7,
    // rounds to 144 and ends as 14.4.
    return std::round(std::clamp(value, minimumFontSize, maximumFontSize) * 10) / 10;
}

double SettingsForm::lineSpaceFromSlider(double value)
{
    // Line space keeps whole steps only; 2.6 in range becomes 3.
    return std::round(std::clamp(value, minimumLineSpace, maximumLineSpace));
}

void SettingsForm::setFontSize(double sliderValue)
{
    m_settings.setFontSize(fontSizeFromSlider(sliderValue));
}

void SettingsForm::setLineSpace(double sliderValue)
{
    m_settings.setLineSpace(lineSpaceFromSlider(sliderValue));
}

int SettingsForm::modelIndex() const
{
    // ordered puts the trimmed stored model first, so this is 0 for a stored model without outer
    // spaces and -1 for an empty one.
    return int(modelChoices().indexOf(m_settings.openAIModel()));
}

QString SettingsForm::fontSizeText() const
{
    return QCoreApplication::translate("SettingsForm", "Font Size: %1")
        .arg(QString::number(m_settings.fontSize(), 'f', 1));
}

QString SettingsForm::lineSpaceText() const
{
    return QCoreApplication::translate("SettingsForm", "Line Space: %1")
        .arg(QString::number(m_settings.lineSpace(), 'f', 0));
}

QString SettingsForm::syncFolderText() const
{
    return m_settings.syncFolder().isEmpty() ? QCoreApplication::translate("SettingsForm", "None")
                                             : m_settings.syncFolder();
}

void SettingsForm::setShowAPIKeyAlert(bool show)
{
    if (m_showAPIKeyAlert != show) {
        m_showAPIKeyAlert = show;
        if (show) {
            // Only raising the alert is logged.
            qCInfo(settingsLog) << "Alert: API Key Required";
        }
        emit showAPIKeyAlertChanged();
    }
}

void SettingsForm::formShown()
{
    // Neither task is awaited; both run on while the form is shown.
    askForMissingKey();
    readModelList();
}

void SettingsForm::setModelList(QStringList fromService, QString note)
{
    m_serviceModels = std::move(fromService);
    m_modelListNote = std::move(note);
    // The index depends on the list, so both are re-announced.
    emit modelChoicesChanged();
    emit modelIndexChanged();
}

QCoro::Task<> SettingsForm::readModelList()
{
    // A read already under way keeps the form from starting a second one; that call emits no
    // modelListRead.
    if (m_readingModels) {
        co_return;
    }
    m_readingModels = true;
    QPointer<SettingsForm> self(this);
    co_await m_keys.whenLoaded();
    // If the form is destroyed while the keys load, the flag is never reset, but the form is gone.
    if (!self) {
        co_return;
    }
    const QString key = m_keys.apiKey();
    if (key.isEmpty()) {
        m_readingModels = false;
        // Without a key the previous service list stays and only the note changes.
        setModelList(m_serviceModels,
                     QCoreApplication::translate("SettingsForm",
                                                 "The service's models are listed once a key is stored."));
        emit modelListRead();
        co_return;
    }
    // The note shows while the request is pending; the list shown meanwhile is the previous one.
    setModelList(m_serviceModels,
                 QCoreApplication::translate("SettingsForm", "Reading the service's model list…"));
    const Result<QStringList> ids =
        co_await ChatServiceClient(key, m_settings.openAIBaseAddress()).modelIds();
    if (!self) {
        co_return;
    }
    m_readingModels = false;
    // An empty list counts as a failure, so the previous list stays and the note says it lists no
    // models.
    if (ids && !ids.value().isEmpty()) {
        setModelList(ids.value(), QString());
    } else {
        const QString why =
            ids ? QCoreApplication::translate("SettingsForm", "it lists no models") : ids.error().description;
        setModelList(m_serviceModels, QCoreApplication::translate(
                                          "SettingsForm", "The service's model list could not be read (%1).")
                                          .arg(why));
    }
    emit modelListRead();
}

QCoro::Task<> SettingsForm::askForMissingKey()
{
    QPointer<SettingsForm> self(this);
    co_await m_keys.whenLoaded();
    if (self) {
        // The alert follows whether the loaded key is empty, so storing a key and showing the form
        // again lowers it.
        self->setShowAPIKeyAlert(m_keys.apiKey().isEmpty());
    }
}

bool SettingsForm::setModel(const QString &model)
{
    const QString id = model.trimmed();
    // A blank model is refused and the stored model stays.
    if (id.isEmpty()) {
        return false;
    }
    m_settings.setOpenAIModel(id);
    return true;
}

QString SettingsForm::finishModelEdit(const QString &typed)
{
    setModel(typed);
    // Returning the stored model lets the field go back to it when the typed text was blank.
    return m_settings.openAIModel();
}

bool SettingsForm::setBaseURL(const QString &address)
{
    const std::optional<QUrl> url = ServiceAddress::fromText(address);
    if (!url) {
        return false;
    }
    // The parsed URL's string form is stored, not the text as typed.
    m_settings.setOpenAIBaseURL(url->toString());
    return true;
}

QString SettingsForm::baseURLProblem() const
{
    const Result<QUrl> address = m_settings.openAIBaseAddress();
    // Reads the problem from the stored address, so it follows any change to the setting.
    return address ? QString() : address.error().description;
}

bool SettingsForm::setSyncFolder(const QUrl &folder)
{
    if (folder.isEmpty()) {
        // An empty URL clears the sync folder.
        m_settings.setSyncFolder(QString());
        return true;
    }
    if (!folder.isLocalFile()) {
        // Only local folders are accepted; any other URL leaves the setting as it was.
        return false;
    }
    m_settings.setSyncFolder(folder.toLocalFile());
    return true;
}

bool SettingsForm::setStartAtLogin(bool start)
{
    // The login entry is written or removed first, and the setting changes only when that
    // succeeds.
    const Status<> entry = start ? platform::AutostartEntry::write() : platform::AutostartEntry::remove();
    m_startAtLoginProblem = entry ? QString() : entry.error().description;
    if (entry) {
        m_settings.setStartAtLogin(start);
    } else {
        qCWarning(settingsLog).noquote() << m_startAtLoginProblem;
    }
    // Emitted on failure too, so views re-read the state and the problem text.
    emit startAtLoginChanged();
    return bool(entry);
}

} // namespace brevora
