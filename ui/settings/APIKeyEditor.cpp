/*
 * Drives the key editor. editorShown waits for the manager to load, then shows the masked key and
 * empties the field. save checks the cleaned key against the service's model list, stores it only
 * if the service accepts it, and closes after a delay. Each step that waits holds a QPointer to
 * itself and returns quietly if the editor was destroyed meanwhile. The checking flag blocks a
 * second save and also drives canSave.
 */
#include "ui/settings/APIKeyEditor.h"

#include "llm/ChatServiceClient.h"
#include "settings/APIKeyFormat.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace brevora {

APIKeyEditor::APIKeyEditor(APIKeyManager &keys, const Settings &settings, QObject *parent)
    : QObject(parent), m_keys(keys), m_settings(settings)
{}

void APIKeyEditor::setTypedKey(const QString &text)
{
    if (m_typedKey != text) {
        m_typedKey = text;
        emit typedKeyChanged();
        // Any edit clears the message that the last key was saved.
        setSavedMessage(QString());
    }
}

void APIKeyEditor::setSavedMessage(const QString &message)
{
    if (m_savedMessage != message) {
        m_savedMessage = message;
        emit savedMessageChanged();
    }
}

void APIKeyEditor::showStoredKeyText()
{
    const QString masked = m_keys.maskedAPIKey();
    const QString text = masked.isEmpty()
                             ? QCoreApplication::translate("APIKeyEditor", "No key is stored.")
                             : QCoreApplication::translate("APIKeyEditor", "Stored key: %1").arg(masked);
    if (m_storedKeyText != text) {
        m_storedKeyText = text;
        emit storedKeyTextChanged();
    }
}

void APIKeyEditor::setShowErrorAlert(bool show)
{
    if (m_showErrorAlert != show) {
        m_showErrorAlert = show;
        emit showErrorAlertChanged();
    }
}

void APIKeyEditor::setChecking(bool checking)
{
    if (m_checking != checking) {
        m_checking = checking;
        emit checkingChanged();
        emit typedKeyChanged(); // canSave follows
    }
}

void APIKeyEditor::editorShown()
{
    // The returned task is not awaited; it keeps running after this returns.
    showStoredKey();
}

QCoro::Task<> APIKeyEditor::showStoredKey()
{
    // The editor may be destroyed while the keys load, and the guard tells whether it still
    // exists.
    QPointer<APIKeyEditor> self(this);
    co_await m_keys.whenLoaded();
    if (self) {
        self->showStoredKeyText();
        self->setTypedKey(QString());
        self->setSavedMessage(QString());
    }
}

void APIKeyEditor::cancel()
{
    setTypedKey(QString());
    emit closeRequested();
}

void APIKeyEditor::save()
{
    // Refuses a blank field and a second save while a check is running.
    if (!canSave()) {
        return;
    }
    checkAndStore(m_typedKey);
}

void APIKeyEditor::refuse(const QString &reason)
{
    // The message is set and announced before the alert is raised, so the alert shows the new
    // reason.
    m_errorMessage = reason;
    emit errorMessageChanged();
    setChecking(false);
    setShowErrorAlert(true);
    emit checkFinished(false);
}

// Takes the text by value, so the coroutine keeps its own copy across its suspensions.
QCoro::Task<> APIKeyEditor::checkAndStore(QString typed)
{
    QPointer<APIKeyEditor> self(this);
    const Result<QString> cleaned = APIKeyFormat::fromTyped(typed);
    if (!cleaned) {
        // A key refused by the format check never reaches the network, and checking was never
        // raised.
        refuse(cleaned.error().description); // nothing is sent
        co_return;
    }
    const QString key = cleaned.value();
    setChecking(true);
    const Status<> accepted = co_await ChatServiceClient(key, m_settings.openAIBaseAddress()).listModels();
    // If the editor is gone once the service answers, nothing is touched.
    if (!self) {
        co_return;
    }
    if (!accepted) {
        self->refuse(accepted.error().description);
        co_return;
    }
    APIKeyManager &manager = self->m_keys;
    if (manager.maskedAPIKey() != key) {
        co_await manager.saveAPIKey(key); // a failed keyring write is reported by the manager
    }
    if (!self) {
        co_return;
    }
    self->setChecking(false);
    // The field is emptied before the message is set, because emptying a non-empty field also
    // clears the saved message.
    self->setTypedKey(QString());
    self->showStoredKeyText();
    self->setSavedMessage(
        QCoreApplication::translate("APIKeyEditor", "The key was checked with the service and saved."));
    emit self->checkFinished(true);
    // With the editor as the timer's context, the close request is dropped if the editor is
    // destroyed first.
    QTimer::singleShot(savedMessageMs, self.data(), [self] { emit self->closeRequested(); });
}

void APIKeyEditor::openKeyPage() const
{
    QDesktopServices::openUrl(QUrl(keyPageAddress));
}

} // namespace brevora
