/*
 * Serves the list of text matches to QML. setQuery starts a worker search only when none is
 * running. When a search finishes, takeAnswer either starts the newest query or shows the answer,
 * its status and its hits. A timer keeps checking the index: it updates the progress text and,
 * once a rebuild that an answer waited on is over, searches again. The worker captures only the
 * store and a copy of the query, never the list.
 */
#include "ui/browser/TextMatchList.h"

#include "library/ArticleCache.h"
#include "library/SearchQuery.h"
#include "ui/common/AppData.h"
#include "ui/common/AppLog.h"

#include <QCoreApplication>
#include <QtConcurrent>

namespace brevora {

namespace {

// How often the list looks whether the index is being built: often while it is, seldom otherwise.
constexpr int pollWhileBuilding = 250;
constexpr int pollOtherwise = 1000;

} // namespace

TextMatchList::TextMatchList(ArticleCache &store, AppData &appData, QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_appData(appData)
{
    connect(&m_search, &QFutureWatcherBase::finished, this, &TextMatchList::takeAnswer);
    connect(&m_indexingPoll, &QTimer::timeout, this, &TextMatchList::pollIndexing);
    // Starts at the slow rate. pollIndexing switches to the fast one while a rebuild may run or an
    // answer waits for it.
    m_indexingPoll.start(pollOtherwise);
}

// A search still running uses only the store, which outlives the list; its answer goes nowhere.
TextMatchList::~TextMatchList() = default;

int TextMatchList::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant TextMatchList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_hits.size()) {
        return {};
    }
    const SearchHit &hit = m_hits.at(size_t(index.row()));
    switch (role) {
    case TitleRole:
        return hit.title.isEmpty() ? hit.url : hit.title;
    case UrlRole:
        return hit.url;
    case SnippetRole:
        return styledSnippet(hit);
    case PlainSnippetRole:
        return hit.snippet;
    default:
        return {};
    }
}

QHash<int, QByteArray> TextMatchList::roleNames() const
{
    return {
        {TitleRole, "title"}, {UrlRole, "url"}, {SnippetRole, "snippet"}, {PlainSnippetRole, "plainSnippet"}};
}

void TextMatchList::setQuery(const QString &query)
{
    // Setting the same text again starts no search and emits nothing.
    if (query == m_query) {
        return;
    }
    const bool wasActive = active();
    m_query = query;
    emit queryChanged();
    if (wasActive != active()) {
        emit activeChanged();
    }
    // A blank query clears the section at once. A search still running is dropped by takeAnswer,
    // because its query no longer matches.
    if (!active()) {
        replaceHits({});
        setStatus(QString());
        return;
    }
    // While a search runs, the query only waits. takeAnswer sees the mismatch and runs whatever is
    // newest, so queries typed in between are skipped.
    if (!m_search.isRunning()) {
        startSearch();
    }
}

void TextMatchList::startSearch()
{
    // Captures a pointer to the store and a copy of the query, so the worker never touches the
    // list.
    m_search.setFuture(QtConcurrent::run([store = &m_store, query = m_query] {
        Answer answer;
        answer.query = query;
        // Never waits for a rebuild: the list says so and searches again once it is done.
        if (store->searchIndexProgress().mayRebuild) {
            answer.indexBeingBuilt = true;
            return answer;
        }
        // At most matchLimit (50) hits.
        answer.hits = store->search(query, matchLimit);
        return answer;
    }));
}

void TextMatchList::takeAnswer()
{
    Answer answer = m_search.result();
    // Compares against the query as it is now. A query that went blank returns without searching.
    if (answer.query != m_query) {
        // Typed over while it ran: the newest query runs now.
        if (active()) {
            startSearch();
        }
        return;
    }
    if (answer.indexBeingBuilt) {
        // This tells pollIndexing to search again once the index is no longer being rebuilt.
        m_waitsForIndex = true;
        replaceHits({});
        setStatus(QCoreApplication::translate("TextMatchList",
                                              "The article text is being indexed; the matches follow."));
    } else if (!answer.hits) {
        replaceHits({});
        // The Result holds an error, whose description ends the message.
        setStatus(QCoreApplication::translate("TextMatchList", "The article text cannot be searched: %1.")
                      .arg(answer.hits.error().description));
    } else {
        std::vector<SearchHit> hits = std::move(answer.hits).value();
        qCInfo(appLog).noquote() << QStringLiteral("Text matches: %1").arg(hits.size());
        setStatus(hits.empty()
                      ? QCoreApplication::translate("TextMatchList", "No matches in the article text")
                      : QString());
        replaceHits(std::move(hits));
    }
    emit answered();
}

void TextMatchList::pollIndexing()
{
    const SearchIndexKeeper::Progress progress = m_store.searchIndexProgress();
    QString indexing;
    if (progress.rebuilding) {
        const qint64 percent =
            progress.total > 0 ? std::min<qint64>(99, progress.done * 100 / progress.total) : 0;
        indexing = QCoreApplication::translate("TextMatchList", "Indexing article text: %1%").arg(percent);
    }
    if (indexing != m_indexing) {
        m_indexing = indexing;
        emit indexingChanged();
    }
    m_indexingPoll.setInterval(progress.mayRebuild || m_waitsForIndex ? pollWhileBuilding : pollOtherwise);
    // Only an answer that waited for the index triggers a new search. A search already running is
    // left alone, since it began after the rebuild ended.
    if (!progress.mayRebuild && m_waitsForIndex) {
        m_waitsForIndex = false;
        if (active() && !m_search.isRunning()) {
            startSearch();
        }
    }
}

void TextMatchList::open(int row)
{
    if (row < 0 || size_t(row) >= m_hits.size()) {
        return;
    }
    const SearchHit &hit = m_hits.at(size_t(row));
    // The hit gives only an address and title, so the article starts as a placeholder built from
    // them.
    Article article = Article::placeholder(hit.url);
    article.title = hit.title;
    m_appData.selectArticleToFind(article, findWords(m_query));
}

QString TextMatchList::styledSnippet(const SearchHit &hit)
{
    QString styled;
    qsizetype at = 0;
    for (const SearchHit::Mark &mark : hit.marks) {
        // Marks that overlap an earlier one, go backward or run past the snippet are skipped
        // whole. For example, snippet "a<b" with a mark at 2, length 1, gives "a&lt;<b>b</b>".
        if (mark.start < at || mark.start + mark.length > hit.snippet.size()) {
            continue;
        }
        styled += hit.snippet.mid(at, mark.start - at).toHtmlEscaped();
        styled += QStringLiteral("<b>") + hit.snippet.mid(mark.start, mark.length).toHtmlEscaped() +
                  QStringLiteral("</b>");
        at = mark.start + mark.length;
    }
    // Escapes and adds the text after the last mark that was used.
    return styled + hit.snippet.mid(at).toHtmlEscaped();
}

QString TextMatchList::findWords(const QString &query)
{
    const SearchQuery parsed = SearchQuery::parse(query);
    // Only the first required term is used. With none, the find bar gets an empty string.
    return parsed.required.empty() ? QString() : parsed.required.front().text;
}

void TextMatchList::setStatus(const QString &status)
{
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
    }
}

void TextMatchList::replaceHits(std::vector<SearchHit> hits)
{
    // Skips a model reset, and the views' rebuild it causes, when the list stays empty.
    if (hits.empty() && m_hits.empty()) {
        return;
    }
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

} // namespace brevora
