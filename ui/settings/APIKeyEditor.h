#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace brevora {

class APIKeyManager;
class Settings;

// Behind the key editor: the field shows the stored key masked; "Save" checks the typed key with
// the model list of the service the settings name and stores it only when the service accepts it.
class APIKeyEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window is given the key editor of the program's key.")
    Q_PROPERTY(QString maskedApiKey READ maskedApiKey WRITE setMaskedApiKey NOTIFY maskedApiKeyChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY maskedApiKeyChanged)
    Q_PROPERTY(bool checking READ isChecking NOTIFY checkingChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY showErrorAlertChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Where the service's keys are made and listed.
    static inline const QString keyPageAddress =
        QStringLiteral("https://platform.openai.com/account/api-keys");

    // The manager and the settings must outlive the editor.
    APIKeyEditor(APIKeyManager &keys, const Settings &settings, QObject *parent = nullptr);

    QString maskedApiKey() const { return m_maskedApiKey; }
    void setMaskedApiKey(const QString &text);
    bool canSave() const { return !m_maskedApiKey.trimmed().isEmpty() && !m_checking; }
    bool isChecking() const { return m_checking; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    QString errorMessage() const { return m_errorMessage; }

    // The editor is shown: the field shows the stored key masked, once it has been read.
    Q_INVOKABLE void editorShown();
    // Drops the edit and asks for the window to close.
    Q_INVOKABLE void cancel();
    // Checks the field's text with the service; closes the window when accepted, else shows "Error".
    Q_INVOKABLE void save();
    // Opens the service's key page in the default browser.
    Q_INVOKABLE void openKeyPage() const;

signals:
    void maskedApiKeyChanged();
    void checkingChanged();
    void showErrorAlertChanged();
    void errorMessageChanged();
    void closeRequested();
    // A check has ended (accepted or not).
    void checkFinished(bool accepted);

private:
    QCoro::Task<> showStoredKey();
    // Stores the typed key, trimmed, once the service has accepted it.
    QCoro::Task<> checkAndStore(QString typed);
    void setChecking(bool checking);
    // Shows why the key was not stored.
    void refuse(const QString &reason);

    APIKeyManager &m_keys;
    const Settings &m_settings;
    QString m_maskedApiKey;
    bool m_checking = false;
    bool m_showErrorAlert = false;
    QString m_errorMessage;
};

} // namespace brevora
