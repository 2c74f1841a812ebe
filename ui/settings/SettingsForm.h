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
    Q_PROPERTY(QString fontFamilyNote READ fontFamilyNote NOTIFY fontFamilyNoteChanged)
    Q_PROPERTY(QStringList modelChoices READ modelChoices NOTIFY modelChoicesChanged)
    Q_PROPERTY(QString modelListNote READ modelListNote NOTIFY modelChoicesChanged)
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY modelIndexChanged)
    Q_PROPERTY(QStringList readerThemes READ readerThemes CONSTANT)
    Q_PROPERTY(int readerThemeIndex READ readerThemeIndex NOTIFY readerThemeIndexChanged)
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY fontSizeTextChanged)
    Q_PROPERTY(QString lineSpaceText READ lineSpaceText NOTIFY lineSpaceTextChanged)
    Q_PROPERTY(QString syncFolderText READ syncFolderText NOTIFY syncFolderTextChanged)
    Q_PROPERTY(QString baseURLProblem READ baseURLProblem NOTIFY baseURLProblemChanged)
    Q_PROPERTY(bool startAtLogin READ startAtLogin NOTIFY startAtLoginChanged)
    Q_PROPERTY(QString startAtLoginProblem READ startAtLoginProblem NOTIFY startAtLoginChanged)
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
    // The installed text families by name, without foundries.
    QStringList fontFamilies() const;
    // Which family the reader is drawn in when the chosen one is not installed; empty when it is.
    QString fontFamilyNote() const;
    // The stored model first, then the service's own models once its list has been read (the usual ones
    // until then, or when it cannot be read).
    QStringList modelChoices() const;
    // Where the model list comes from while it is read or when it could not be read; empty once read.
    QString modelListNote() const { return m_modelListNote; }
    // The row of modelChoices holding the stored model, compared exactly; -1 for a model typed in.
    int modelIndex() const;
    // A slider's value as the label shows it and as it is stored: a size with one decimal, a spacing whole.
    static double fontSizeFromSlider(double value);
    static double lineSpaceFromSlider(double value);
    // The reader themes as the form offers them, and the row of the stored one.
    QStringList readerThemes() const;
    int readerThemeIndex() const;
    QString fontSizeText() const;
    QString lineSpaceText() const;
    QString syncFolderText() const;
    // Why the stored service address cannot be used (nothing is sent until it is fixed); empty when it
    // can.
    QString baseURLProblem() const;
    bool startAtLogin() const { return m_settings.startAtLogin(); }
    // Why the last change of "Start at login" could not be made; empty when it was.
    QString startAtLoginProblem() const { return m_startAtLoginProblem; }
    bool showAPIKeyAlert() const { return m_showAPIKeyAlert; }
    void setShowAPIKeyAlert(bool show);

    // The form is shown: once the stored key has been read, ask for one when there is none, and read the
    // service's model list with it (in the background).
    Q_INVOKABLE void formShown();
    Q_INVOKABLE void setFontSize(double sliderValue);
    Q_INVOKABLE void setLineSpace(double sliderValue);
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
    // Writes or removes the autostart entry, and stores the choice only once that is done.
    Q_INVOKABLE bool setStartAtLogin(bool start);

signals:
    void fontSizeTextChanged();
    void lineSpaceTextChanged();
    void syncFolderTextChanged();
    void baseURLProblemChanged();
    void modelIndexChanged();
    void modelChoicesChanged();
    void fontFamilyNoteChanged();
    // The service's model list was read, or could not be.
    void modelListRead();
    void readerThemeIndexChanged();
    void showAPIKeyAlertChanged();
    void startAtLoginChanged();

private:
    QCoro::Task<> askForMissingKey();
    QCoro::Task<> readModelList();
    void setModelList(QStringList fromService, QString note);

    Settings &m_settings;
    APIKeyManager &m_keys;
    bool m_showAPIKeyAlert = false;
    QStringList m_serviceModels;
    QString m_modelListNote;
    bool m_readingModels = false;
    QString m_startAtLoginProblem;
};

} // namespace brevora
