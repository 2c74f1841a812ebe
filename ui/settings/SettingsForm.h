#pragma once

#include "settings/Settings.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

#include <QCoro/QCoroTask>

namespace brevora {

class APIKeyManager;

// Behind the settings form: the choices it offers, its labels, the fields it edits with their
// checks, and the "API Key Required" alert when no key is stored.
class SettingsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window is given the form of the program's settings.")
    Q_PROPERTY(brevora::Settings *settings READ settings CONSTANT)
    Q_PROPERTY(QStringList fontFamilies READ fontFamilies CONSTANT)
    Q_PROPERTY(QStringList modelChoices READ modelChoices CONSTANT)
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY modelIndexChanged)
    Q_PROPERTY(QStringList readerThemes READ readerThemes CONSTANT)
    Q_PROPERTY(int readerThemeIndex READ readerThemeIndex NOTIFY readerThemeIndexChanged)
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY fontSizeTextChanged)
    Q_PROPERTY(QString lineSpaceText READ lineSpaceText NOTIFY lineSpaceTextChanged)
    Q_PROPERTY(QString syncFolderText READ syncFolderText NOTIFY syncFolderTextChanged)
    Q_PROPERTY(QString baseURLProblem READ baseURLProblem NOTIFY baseURLProblemChanged)
    Q_PROPERTY(
        bool showAPIKeyAlert READ showAPIKeyAlert WRITE setShowAPIKeyAlert NOTIFY showAPIKeyAlertChanged)

public:
    static constexpr double minimumFontSize = 8;
    static constexpr double maximumFontSize = 30;
    static constexpr double minimumLineSpace = 0;
    static constexpr double maximumLineSpace = 20;

    // Edits the given settings and asks for a key when the manager holds none; both must outlive the
    // form.
    SettingsForm(Settings &settings, APIKeyManager &keys, QObject *parent = nullptr);

    Settings *settings() const { return &m_settings; }
    QStringList fontFamilies() const;
    QStringList modelChoices() const;
    // The row of modelChoices holding the stored model, compared exactly; -1 for a model typed in.
    int modelIndex() const;
    // The reader themes as the form offers them, and the row of the stored one.
    QStringList readerThemes() const;
    int readerThemeIndex() const;
    QString fontSizeText() const;
    QString lineSpaceText() const;
    QString syncFolderText() const;
    // Why the stored service address cannot be used (nothing is sent until it is fixed); empty when it
    // can.
    QString baseURLProblem() const;
    bool showAPIKeyAlert() const { return m_showAPIKeyAlert; }
    void setShowAPIKeyAlert(bool show);

    // The form is shown: once the stored key has been read, ask for one when there is none.
    Q_INVOKABLE void formShown();
    // Stores the reader theme in that row of readerThemes.
    Q_INVOKABLE void setReaderTheme(int index);
    // Stores a model id typed or picked; refuses a blank one.
    Q_INVOKABLE bool setModel(const QString &model);
    // The model field's edit is done (Enter, or the field lost the focus): stores the typed id unless it is
    // blank, and answers the text the field shows from now on, the stored id.
    Q_INVOKABLE QString finishModelEdit(const QString &typed);
    // Stores the address of an OpenAI-compatible service; refuses anything but an http or https
    // address with a host.
    Q_INVOKABLE bool setBaseURL(const QString &address);
    // Stores the folder picked for the library to follow, or none for an empty address.
    Q_INVOKABLE bool setSyncFolder(const QUrl &folder);

signals:
    void fontSizeTextChanged();
    void lineSpaceTextChanged();
    void syncFolderTextChanged();
    void baseURLProblemChanged();
    void modelIndexChanged();
    void readerThemeIndexChanged();
    void showAPIKeyAlertChanged();

private:
    QCoro::Task<> askForMissingKey();

    Settings &m_settings;
    APIKeyManager &m_keys;
    bool m_showAPIKeyAlert = false;
};

} // namespace brevora
