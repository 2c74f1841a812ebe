#pragma once

#include "base/Result.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QSettings;

namespace brevora {

// The reader settings and the model choice, persisted in the preferences file
// ($XDG_CONFIG_HOME/Brevora/Brevora.conf, section [General]). Main thread only.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(double lineSpace READ lineSpace WRITE setLineSpace NOTIFY lineSpaceChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor CONSTANT)
    Q_PROPERTY(QString readerTheme READ readerTheme WRITE setReaderTheme NOTIFY readerThemeChanged)
    Q_PROPERTY(QFont font READ font NOTIFY changed)
    Q_PROPERTY(QString openAIModel READ openAIModel WRITE setOpenAIModel NOTIFY openAIModelChanged)
    Q_PROPERTY(QString openAIBaseURL READ openAIBaseURL WRITE setOpenAIBaseURL NOTIFY openAIBaseURLChanged)
    Q_PROPERTY(QString syncFolder READ syncFolder WRITE setSyncFolder NOTIFY syncFolderChanged)
    Q_PROPERTY(int maxArticleCharacters READ maxArticleCharacters WRITE setMaxArticleCharacters NOTIFY
                   maxArticleCharactersChanged)
    Q_PROPERTY(int readingJobs READ readingJobs WRITE setReadingJobs NOTIFY readingJobsChanged)
    Q_PROPERTY(bool readingPaused READ readingPaused WRITE setReadingPaused NOTIFY readingPausedChanged)

public:
    static constexpr double defaultFontSize = 16.0;
    static constexpr double defaultLineSpace = 12.0;
    static inline const QString defaultFontFamily = QStringLiteral("Helvetica");
    static inline const QString defaultOpenAIModel = QStringLiteral("gpt-4o");
    static inline const QString defaultOpenAIBaseURL = QStringLiteral("https://api.openai.com");
    static inline const QString defaultForegroundHex = QStringLiteral("#374151");
    static inline const QString defaultReaderTheme = QStringLiteral("system");
    // About 15,000 words: more than any article a person reads in one sitting.
    static constexpr int defaultMaxArticleCharacters = 100'000;
    static constexpr int defaultReadingJobs = 2;
    static constexpr int maxReadingJobs = 16;

    // The user's preferences file.
    static QString defaultFilePath();

    // A settings object over the given preferences file: the program's over defaultFilePath(), tests'
    // over their own.
    explicit Settings(const QString &filePath, QObject *parent = nullptr);
    ~Settings() override;

    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &family);
    double lineSpace() const { return m_lineSpace; }
    void setLineSpace(double space);
    QColor foregroundColor() const { return m_foregroundColor; }
    // The reader's page: "system" (the window's light or dark), "light", "sepia" or "dark".
    QString readerTheme() const { return m_readerTheme; }
    void setReaderTheme(const QString &theme);
    QFont font() const { return m_font; }
    QString openAIModel() const { return m_openAIModel; }
    void setOpenAIModel(const QString &model);
    // The stored service address as text, as the settings file holds it (a list joined with ", ").
    QString openAIBaseURL() const { return m_openAIBaseURL; }
    void setOpenAIBaseURL(const QString &address);
    // The chat service's base address, or why the stored value is none: an unreadable or invalid value
    // is named in the error, and no other address stands in for it.
    Result<QUrl> openAIBaseAddress() const { return m_openAIBaseAddress; }
    QString syncFolder() const { return m_syncFolder; }
    void setSyncFolder(const QString &folder);
    // How much of an article's text, in UTF-16 code units, goes to the summarizer; the stored text
    // stays whole. Only a positive whole number counts, else the default.
    int maxArticleCharacters() const { return m_maxArticleCharacters; }
    void setMaxArticleCharacters(int characters);
    // How many pages the reading queue reads at once: a whole number from 1 to maxReadingJobs, else the
    // default.
    int readingJobs() const { return m_readingJobs; }
    void setReadingJobs(int jobs);
    // The window's reading queue was paused by the user, and stays so at the next start.
    bool readingPaused() const { return m_readingPaused; }
    void setReadingPaused(bool paused);

    // Rebuilds font from fontFamily and fontSize and announces a change of the whole object.
    Q_INVOKABLE void updateFont();

    static QFont displayFont(const QFont &font);
    static std::optional<QColor> colorFromHex(const QString &hex);

signals:
    void changed();
    void fontSizeChanged();
    void fontFamilyChanged();
    void lineSpaceChanged();
    void readerThemeChanged();
    void openAIModelChanged();
    void openAIBaseURLChanged();
    void syncFolderChanged();
    void maxArticleCharactersChanged();
    void readingJobsChanged();
    void readingPausedChanged();

private:
    void store(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_store;
    double m_fontSize = defaultFontSize;
    QString m_fontFamily = defaultFontFamily;
    double m_lineSpace = defaultLineSpace;
    QColor m_foregroundColor;
    QString m_readerTheme = defaultReaderTheme;
    QFont m_font;
    QString m_openAIModel = defaultOpenAIModel;
    QString m_openAIBaseURL = defaultOpenAIBaseURL;
    Result<QUrl> m_openAIBaseAddress = QUrl(defaultOpenAIBaseURL);
    QString m_syncFolder;
    int m_maxArticleCharacters = defaultMaxArticleCharacters;
    int m_readingJobs = defaultReadingJobs;
    bool m_readingPaused = false;
};

} // namespace brevora
