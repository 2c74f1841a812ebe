#pragma once

#include "ui/browser/ArticleFilter.h"
#include "ui/browser/ArticleSearchIndex.h"
#include "ui/browser/GroupList.h"

#include <QAbstractListModel>
#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <optional>
#include <unordered_map>

namespace brevora {

class AppData;
class ArticleCache;

// The sidebar's library: the sections "Categories", "Sites" and "Tags", each with its groups, and under every
// expanded group its article lines, as one flat list so the view creates only the lines on screen. Follows
// the store's groupings, the search text and the favourites filter of AppData; lines keep their place in the
// view (rows are inserted, moved and removed, never reset) when the library changes.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    enum Roles
    {
        KindRole = Qt::UserRole + 1, // "header", "group" or "article"
        FamilyRole,                  // "category", "site" or "tag"
        NameRole,                    // section title, or the name of the line's group
        CountRole,                   // group: its articles under the current filter
        ExpandedRole,                // group: shows its articles
        HoldsSelectionRole,          // group: collapsed and holding the selected article
        SymbolRole,                  // group: "folder" or "tag"; article: "book"
        IconAddressRole,             // site group: the address of its icon; empty when it has none
        AcceptsDropRole,             // group: a dropped article address re-files the article here
        TitleRole,                   // article: the title, or the address when the title is empty
        UrlRole,                     // article: its address
        IsFavoriteRole,              // article
        IsSelectedRole,              // article: it is the selected article (by address)
        IsMovableRole,               // article: can be dragged onto a category
    };
    Q_ENUM(Roles)

    // The sidebar of the window, over the shared store and application state.
    explicit SidebarModel(QObject *parent = nullptr);
    SidebarModel(ArticleCache &store, AppData &appData, QObject *parent = nullptr);
    ~SidebarModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    // The sidebar was shown: logs it and has the store rebuild its groupings (on a worker thread, so the
    // window draws at once).
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void toggleExpanded(int row);
    Q_INVOKABLE void selectArticle(int row);
    // Deletes the article and clears the selection, whichever article was selected.
    Q_INVOKABLE void deleteArticle(const QString &url);
    // A drop on a category: data is the dropped text's bytes (invalid when the drop had no text). The article
    // is re-filed on a worker thread; the answer to the toolkit is always false.
    Q_INVOKABLE bool moveArticleToCategory(const QVariant &data, const QString &category);

    const CategoryList &categoryList() const { return m_categories; }
    const SiteList &siteList() const { return m_sites; }
    const TagList &tagList() const { return m_tags; }
    // Every listed article's summary has been read for the search.
    bool searchIndexIsComplete() const { return m_staleTexts == 0; }
    // Waits for the work this model started on other threads.
    void waitForBackgroundWork();

signals:
    void searchTextChanged();
    // The groupings delivered by the store have been taken in.
    void groupingsApplied();
    void searchIndexCompleted();

private:
    // What a line shows, so the same line is found again after the library or the filter changed.
    struct RowKey
    {
        char kind;
        GroupFamily family;
        QString name;
        QString url;
        int repeat = 0;

        friend bool operator==(const RowKey &, const RowKey &) = default;
        friend size_t qHash(const RowKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.kind, int(key.family), key.name, key.url, key.repeat);
        }
    };
    struct Row
    {
        enum Kind
        {
            headerLine,
            groupLine,
            articleLine
        } kind;
        GroupFamily family;
        int group = -1;
        int count = 0;
        ArticleEntryRef entry;
        RowKey key;
    };
    struct SearchResult
    {
        QByteArray query;
        std::vector<int> places;
    };

    GroupList &list(GroupFamily family);
    const GroupList &list(GroupFamily family) const;
    const BrowserGroup &groupOf(const Row &row) const;

    void scheduleGroupings();
    void applyGroupings();
    void updateSearchTexts();
    void startSummaryRead(std::vector<ArticleEntryRef> stale);
    void finishSummaryRead();
    void refilter();
    const std::vector<int> &searchMatches(const QByteArray &foldedQuery);
    void updateSelectedSlot();
    bool holdsSelection(const Row &row) const;
    std::vector<Row> buildRows() const;
    void replaceRows(std::vector<Row> next);

    ArticleCache &m_store;
    AppData &m_appData;
    CategoryList m_categories;
    SiteList m_sites;
    TagList m_tags;
    QString m_searchText;

    // Every listed article once; groups refer to them by place.
    std::vector<ArticleEntryRef> m_entries;
    QHash<const ArticleEntry *, int> m_slotOf;
    ArticleSearchIndex m_index;
    std::vector<const ArticleSearchIndex::Texts *> m_textsOfSlot;
    qsizetype m_staleTexts = 0;
    std::deque<SearchResult> m_searchResults;
    std::vector<uint8_t> m_kept;
    bool m_filtered = false;
    int m_selectedSlot = -1;

    std::vector<Row> m_rows;
    bool m_groupingsScheduled = false;

    using Summaries = std::unordered_map<qint64, QByteArray>;
    QFutureWatcher<std::optional<Summaries>> m_summaryRead;
    std::vector<ArticleEntryRef> m_summaryReadEntries;
    QFutureSynchronizer<void> m_backgroundWork;
};

} // namespace brevora
