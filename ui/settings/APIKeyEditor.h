#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace brevora {

class APIKeyManager;
class Settings;

// Behind the key editor: the stored key is shown masked beside an empty field for a new one, so it cannot be
// changed by accident; "Save" checks the typed key with the model list of the service the settings name,
// stores it only when the service accepts it, and says so before the window closes.
class APIKeyEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window is given the key editor of the program's key.")
    Q_PROPERTY(QString typedKey READ typedKey WRITE setTypedKey NOTIFY typedKeyChanged)
    Q_PROPERTY(QString storedKeyText READ storedKeyText NOTIFY storedKeyTextChanged)
    Q_PROPERTY(QString savedMessage READ savedMessage NOTIFY savedMessageChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY typedKeyChanged)
    Q_PROPERTY(bool checking READ isChecking NOTIFY checkingChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY showErrorAlertChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Where the service's keys are made and listed.
    static inline const QString keyPageAddress =
        QStringLiteral("https://platform.openai.com/account/api-keys");
    // How long the window shows that the key was saved before it closes.
    static constexpr int savedMessageMs = 1500;

    // The manager and the settings must outlive the editor.
    APIKeyEditor(APIKeyManager &keys, const Settings &settings, QObject *parent = nullptr);

    QString typedKey() const { return m_typedKey; }
    void setTypedKey(const QString &text);
    bool canSave() const { return !m_typedKey.trimmed().isEmpty() && !m_checking; }
    bool isChecking() const { return m_checking; }
    bool showErrorAlert() const { return m_showErrorAlert; }
    void setShowErrorAlert(bool show);
    QString errorMessage() const { return m_errorMessage; }
    // "Stored key: " and the stored key masked, or that none is stored.
    QString storedKeyText() const { return m_storedKeyText; }
    // That the key typed was checked and saved; empty until then, and again once something is typed.
    QString savedMessage() const { return m_savedMessage; }

    // The editor is shown: the stored key is shown masked once it has been read, and the field is empty.
    Q_INVOKABLE void editorShown();
    // Drops the edit and asks for the window to close.
    Q_INVOKABLE void cancel();
    // Checks the field's text with the service; when accepted, stores it, says so and asks for the window to
    // close after savedMessageMs; else shows "Error".
    Q_INVOKABLE void save();
    // Opens the service's key page in the default browser.
    Q_INVOKABLE void openKeyPage() const;

signals:
    void typedKeyChanged();
    void storedKeyTextChanged();
    void savedMessageChanged();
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
    void showStoredKeyText();
    void setSavedMessage(const QString &message);
    // Shows why the key was not stored.
    void refuse(const QString &reason);

    APIKeyManager &m_keys;
    const Settings &m_settings;
    QString m_typedKey;
    bool m_checking = false;
    bool m_showErrorAlert = false;
    QString m_errorMessage;
    QString m_storedKeyText;
    QString m_savedMessage;
};

} // namespace brevora
