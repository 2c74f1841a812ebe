#pragma once

#include "base/Result.h"
#include "library/SearchHit.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brevora {

class AppData;
class ArticleCache;

// The sidebar's section "In article text": the articles whose page text, summary, title, tags or site match
// the search field's query, best first, each with a short snippet where the match is marked. Searches run on
// a worker thread, one at a time: a query typed while one runs waits, and only the newest waiting query runs
// next, so the field never waits and an answer to an older query is never shown. While the index is being
// built, the section says how far it has come and searches once it is done.
class TextMatchList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's model makes the list of text matches.")
    // What the section says besides its matches: that it searches, that nothing matched, what failed, or how
    // far the index is built; empty otherwise.
    // What the search field holds.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // Whether the section is shown: the search field holds a query.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    // How far a build of the index has come, while one runs, as "Indexing article text: 45%"; empty
    // otherwise.
    Q_PROPERTY(QString indexing READ indexing NOTIFY indexingChanged)

public:
    enum Roles
    {
        TitleRole = Qt::UserRole + 1, // the title, or the address when the title is empty
        UrlRole,
        SnippetRole,      // styled text: the snippet with its matches in bold
        PlainSnippetRole, // the snippet as plain text, for a screen reader
    };
    Q_ENUM(Roles)

    static constexpr int matchLimit = 50;

    // The store and the application state must outlive the list.
    TextMatchList(ArticleCache &store, AppData &appData, QObject *parent = nullptr);
    ~TextMatchList() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString status() const { return m_status; }
    bool active() const { return !m_query.trimmed().isEmpty(); }
    QString indexing() const { return m_indexing; }

    // Opens the match's article, with the reader's find bar on the query's words.
    Q_INVOKABLE void open(int row);

    // The snippet as styled text: escaped, with each match in bold.
    static QString styledSnippet(const SearchHit &hit);
    // The words the reader's find bar looks for when a match is opened: the first word or phrase the query
    // requires, as typed; empty when it requires none.
    static QString findWords(const QString &query);

signals:
    void queryChanged();
    void statusChanged();
    void activeChanged();
    void indexingChanged();
    // An answer was taken in: the matches and the status are those of the current query.
    void answered();

private:
    struct Answer
    {
        QString query;
        bool indexBeingBuilt = false;
        Result<std::vector<SearchHit>> hits = std::vector<SearchHit>();
    };

    void startSearch();
    void takeAnswer();
    void pollIndexing();
    void setStatus(const QString &status);
    void replaceHits(std::vector<SearchHit> hits);

    ArticleCache &m_store;
    AppData &m_appData;
    QString m_query;
    QFutureWatcher<Answer> m_search;
    std::vector<SearchHit> m_hits;
    QString m_status;
    QString m_indexing;
    QTimer m_indexingPoll;
    bool m_waitsForIndex = false;
};

} // namespace brevora
