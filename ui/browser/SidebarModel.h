#pragma once

#include "ui/browser/DeletionUndo.h"
#include "ui/browser/LinePlanner.h"
#include "ui/browser/SidebarLines.h"
#include "ui/browser/SidebarSearch.h"
#include "ui/browser/SidebarTree.h"
#include "ui/browser/TextMatchList.h"

#include <QAbstractListModel>
#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QtQml/qqmlregistration.h>

namespace brevora {

class AppData;
class ArticleCache;

// The sidebar's library: the sections "Categories", "Sites" and "Tags", each with its groups, and under every
// expanded group its article lines, as one flat list so the view creates only the lines on screen. Follows
// the store's groupings, the search text and the favourites filter of AppData; lines keep their place in the
// view (rows are inserted, moved and removed) when the library changes, and a filter that changes most lines
// in many scattered runs resets the model, telling the view where its lines went. Reads and writes of the
// store, searches and the lines a filter leaves run on worker threads; the GUI thread only takes in what they
// deliver.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window program makes the sidebar's model over its store and hands it to the view.")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The last deletion, with the offer to take it back.
    Q_PROPERTY(brevora::DeletionUndo *deletion READ deletion CONSTANT)
    // The section "In article text" under the groups; the view gives it the search text.
    Q_PROPERTY(brevora::TextMatchList *textMatches READ textMatches CONSTANT)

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
        DetailRole,                  // article: its site and the day it was added
        UrlRole,                     // article: its address
        IsFavoriteRole,              // article
        IsSelectedRole,              // article: it is the selected article (by address)
        IsMovableRole,               // article: can be dragged onto a category
    };
    Q_ENUM(Roles)

    // The store and the application state must outlive the model.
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
    // Selects the line's article as the library lists it; the detail view reads the stored row itself.
    Q_INVOKABLE void selectArticle(int row);
    // Deletes the article on a worker thread and offers to undo it; the selection is cleared when it was the
    // deleted article, and left as it is otherwise.
    Q_INVOKABLE void deleteArticle(const QString &url);
    DeletionUndo *deletion() { return &m_deletion; }
    TextMatchList *textMatches() { return &m_textMatches; }
    // The keyboard's moves over the lines, for a view that keeps a current line. Each answers the line that
    // is current afterwards; a row out of range is answered unchanged. Up (step -1) or Down (step 1): the
    // next group or article that way, skipping headings; the row itself at either end. From no line (-1) Down
    // goes to the first one.
    Q_INVOKABLE int lineAfterStep(int row, int step) const;
    // Left: an expanded group collapses; an article or a collapsed group goes to the group above it.
    Q_INVOKABLE int collapseOrGoUp(int row);
    // Right: a collapsed group expands; an expanded group goes to its first article.
    Q_INVOKABLE int expandOrGoIn(int row);
    // Enter: an article is selected, a group expands or collapses.
    Q_INVOKABLE void activate(int row);
    // Delete: the line's article is deleted; other lines are left alone.
    Q_INVOKABLE void deleteAt(int row);
    // The keys above (Qt::Key values; Return and Enter alike) that the list leaves to the model.
    Q_INVOKABLE static bool handlesKey(int key);
    // Does what the key does from the row and answers the line current afterwards.
    Q_INVOKABLE int lineAfterKey(int row, int key);
    // After linesReset: where the line at row before the reset is now, or else the line that follows it in
    // the tree (the last line when none does); -1 when there are no lines or row was none.
    Q_INVOKABLE int lineAfterReset(int row) const;

    // A drop on a category: data is the dropped text's bytes (invalid when the drop had no text). The article
    // is re-filed on a worker thread; the answer to the toolkit is always false.
    Q_INVOKABLE bool moveArticleToCategory(const QVariant &data, const QString &category);

    // Every listed article's summary has been read for the search.
    bool searchIndexIsComplete() const { return !m_layingOut && m_search.isComplete(); }
    // The lines follow the groupings and the search text: no layout, search or summary read runs or waits to.
    bool searchIsSettled() const
    {
        return !m_layingOut && !m_groupingsScheduled && !m_planner.isRunning() && m_search.isSettled();
    }
    // Waits for the work this model started on other threads.
    void waitForBackgroundWork();

signals:
    void searchTextChanged();
    // The groupings delivered by the store have been taken in.
    void groupingsApplied();
    void searchIndexCompleted();
    // Most lines change at once: they are replaced in a model reset, between these two signals. A view
    // notes its places before and finds them again with lineAfterReset.
    void linesAboutToReset();
    void linesReset();

private:
    void scheduleGroupings();
    void applyGroupings();
    void adoptLayout();
    void takeIn(SidebarTree::Layout layout);
    void refilter();
    void adoptPlan();
    SidebarLines::Announcements announcements();
    void replaceRows(std::vector<SidebarRow> next);
    bool holds(int row) const { return row >= 0 && row < m_lines.size(); }
    SidebarRow::Kind kindAt(int row) const { return m_lines.at(row).kind; }
    bool isExpandedGroup(int row) const;

    ArticleCache &m_store;
    AppData &m_appData;
    QString m_searchText;
    SidebarTree m_tree;
    SidebarSearch m_search;
    TextMatchList m_textMatches;
    SidebarLines m_lines;
    // The layout of the tree the lines were made from.
    quint64 m_linesLayout = 0;
    // What the lines showed in the layout before, while the lines wait to be replaced by those of a new one.
    std::vector<SidebarRow::Key> m_linesKeys;
    // The lines before the last reset.
    SidebarLines::Rows m_linesBefore;
    bool m_groupingsScheduled = false;
    // The groupings were taken in and not yet filtered.
    bool m_filterPending = false;
    QFutureWatcher<SidebarTree::Layout> m_layout;
    bool m_layingOut = false;
    // Groupings arrived while the last were laid out.
    bool m_layOutAgain = false;
    LinePlanner m_planner;
    QFutureSynchronizer<void> m_backgroundWork;
    DeletionUndo m_deletion;
};

} // namespace brevora
