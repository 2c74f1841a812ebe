/*
 * Serves the sidebar to its view as one flat list of header, group and article lines read from a
 * SidebarTree. Store changes are coalesced, laid out on a worker, and adopted by takeIn. After
 * that, the old lines are matched to the new layout by key at once. Filter changes go through
 * refilter to the LinePlanner, and adoptPlan either replays the planned runs or resets the list
 * when there are many. Key presses become moves of the current line, expansions, selections and
 * deletions. The destructor waits for every worker.
 */
#include "ui/browser/SidebarModel.h"

#include "library/ArticleCache.h"
#include "library/DatabaseLog.h"
#include "ui/browser/ArticleDrop.h"
#include "ui/browser/ArticleLine.h"
#include "ui/common/AppData.h"

#include <QCoreApplication>
#include <QtConcurrent>

namespace brevora {

namespace {

// More runs than these replace the lines at once.
constexpr size_t runsToAnnounce = 256;

// The strings the view receives for the family and kind roles; section titles are translated
// instead.
QString familyName(GroupFamily family)
{
    switch (family) {
    case GroupFamily::category:
        return QStringLiteral("category");
    case GroupFamily::site:
        return QStringLiteral("site");
    case GroupFamily::tag:
        return QStringLiteral("tag");
    }
    return {};
}

QString sectionTitle(GroupFamily family)
{
    switch (family) {
    case GroupFamily::category:
        return QCoreApplication::translate("SidebarModel", "Categories");
    case GroupFamily::site:
        return QCoreApplication::translate("SidebarModel", "Sites");
    case GroupFamily::tag:
        return QCoreApplication::translate("SidebarModel", "Tags");
    }
    return {};
}

QString kindName(SidebarRow::Kind kind)
{
    switch (kind) {
    case SidebarRow::headerLine:
        return QStringLiteral("header");
    case SidebarRow::groupLine:
        return QStringLiteral("group");
    case SidebarRow::articleLine:
        return QStringLiteral("article");
    }
    return {};
}

// Copies only the entry's address, host, title, category, subcategory, tags and favourite mark;
// any other member of Article keeps its default value.
Article articleFromEntry(const ArticleEntry &entry)
{
    Article article;
    article.url = entry.url;
    article.host = entry.host;
    article.title = entry.title;
    article.category = entry.category;
    article.subcategory = entry.subcategory;
    article.tags = entry.tags;
    article.isFavorite = entry.isFavorite;
    return article;
}

} // namespace

SidebarModel::SidebarModel(ArticleCache &store, AppData &appData, QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_appData(appData), m_search(store),
      m_textMatches(store, appData), m_deletion(store, appData)
{
    // Each grouping signal only schedules; the layout is made later from what the store holds
    // then.
    connect(&m_store, &ArticleCache::articlesByCategoryChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_store, &ArticleCache::articlesBySiteChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_store, &ArticleCache::articlesByTagChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_appData, &AppData::selectedFilterChanged, this, &SidebarModel::refilter);
    // The tree takes the new address first, because holdsSelection reads the tree's copy while
    // isSelected compares with AppData directly.
    connect(&m_appData, &AppData::selectedArticleUrlChanged, this, [this] {
        m_tree.setSelectedUrl(m_appData.selectedArticleUrl());
        // On an empty list, index(-1) would be invalid, so nothing is announced.
        if (m_lines.size() > 0) {
            emit dataChanged(index(0), index(m_lines.size() - 1), {IsSelectedRole, HoldsSelectionRole});
        }
    });
    connect(&m_search, &SidebarSearch::summariesRead, this, &SidebarModel::refilter);
    connect(&m_search, &SidebarSearch::answerReady, this, &SidebarModel::refilter);
    connect(&m_layout, &QFutureWatcherBase::finished, this, &SidebarModel::adoptLayout);
    connect(&m_planner, &LinePlanner::planned, this, &SidebarModel::adoptPlan);
    connect(&m_search, &SidebarSearch::completed, this, &SidebarModel::searchIndexCompleted);
    // What the store holds now is shown at once.
    takeIn(
        SidebarTree::layOut(m_store.articlesByCategory(), m_store.articlesBySite(), m_store.articlesByTag()));
}

SidebarModel::~SidebarModel()
{
    // The layout task and the store tasks hold the store by pointer, so they are waited for before
    // the members go.
    waitForBackgroundWork();
}

void SidebarModel::waitForBackgroundWork()
{
    m_backgroundWork.waitForFinished();
    // A future whose result was taken never counts as finished again: only one still running is waited for.
    if (m_layout.isRunning()) {
        m_layout.waitForFinished();
    }
    m_planner.waitForWork();
    m_deletion.waitForWork();
    m_search.waitForWork();
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.size();
}

QHash<int, QByteArray> SidebarModel::roleNames() const
{
    return {{KindRole, "kind"},
            {FamilyRole, "family"},
            {NameRole, "name"},
            {CountRole, "count"},
            {ExpandedRole, "expanded"},
            {HoldsSelectionRole, "holdsSelection"},
            {SymbolRole, "symbol"},
            {IconAddressRole, "iconAddress"},
            {AcceptsDropRole, "acceptsDrop"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {UrlRole, "url"},
            {IsFavoriteRole, "isFavorite"},
            {IsSelectedRole, "isSelected"},
            {IsMovableRole, "isMovable"}};
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // While a replacement runs, m_lines.at reads across the current and the next list, so the row
    // may come from either.
    const SidebarRow &row = m_lines.at(index.row());
    if (!m_tree.holds(row)) {
        // A line kept from the layout before, asked for while the lines are replaced.
        return {};
    }
    const GroupList &family = m_tree.list(row.family);
    const bool isGroup = row.kind == SidebarRow::groupLine;
    const bool isArticle = row.kind == SidebarRow::articleLine;
    switch (role) {
    case KindRole:
        return kindName(row.kind);
    case FamilyRole:
        return familyName(row.family);
    case NameRole:
        // Headers show their family's translated title; group and article lines give the name of
        // the group groupOf returns.
        return row.kind == SidebarRow::headerLine ? sectionTitle(row.family) : m_tree.groupOf(row).name;
    case CountRole:
        return row.count;
    case ExpandedRole:
        // Expansion is looked up by group name, so it outlasts layouts and filters that change the
        // group's place.
        return isGroup && family.isExpanded(m_tree.groupOf(row).name);
    case HoldsSelectionRole:
        return m_tree.holdsSelection(row);
    case SymbolRole:
        return isArticle ? QStringLiteral("book") : (isGroup ? family.symbol() : QString());
    case IconAddressRole:
        if (isGroup && row.family == GroupFamily::site) {
            const BrowserGroup &group = m_tree.groupOf(row);
            return siteIconAddress(group.name, group.articles).value_or(QUrl());
        }
        return QUrl();
    case AcceptsDropRole:
        return isGroup && family.acceptsDrop();
    case TitleRole:
        return isArticle ? articleLineTitle(m_tree.entryOf(row)) : QString();
    case DetailRole:
        return isArticle ? articleLineDetail(m_tree.entryOf(row)) : QString();
    case UrlRole:
        return isArticle ? m_tree.entryOf(row).url : QString();
    case IsFavoriteRole:
        return isArticle && m_tree.entryOf(row).isFavorite;
    case IsSelectedRole:
        // Compared with AppData directly, not with the tree's copy of the selection.
        return isArticle && m_tree.entryOf(row).url == m_appData.selectedArticleUrl();
    case IsMovableRole:
        return isArticle && family.articlesAreMovable();
    default:
        return {};
    }
}

void SidebarModel::setSearchText(const QString &text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    emit searchTextChanged();
    refilter();
}

void SidebarModel::appeared()
{
    // Two lines on purpose, not a slip: the message is kept at info level and again at debug level.
    qCInfo(lcDatabase).noquote() << QStringLiteral("Updating with network response.");
    qCDebug(lcDatabase).noquote() << QStringLiteral("Updating with network response.");
    ArticleCache *store = &m_store;
    // The task reaches the store by pointer, so it is kept in m_backgroundWork for
    // waitForBackgroundWork to wait on.
    m_backgroundWork.addFuture(QtConcurrent::run([store] {
        store->refreshSites();
        store->refreshCategories();
        store->refreshTags();
    }));
}

void SidebarModel::toggleExpanded(int row)
{
    // Anything but a held group line is ignored.
    if (!holds(row) || kindAt(row) != SidebarRow::groupLine) {
        return;
    }
    const SidebarRow &line = m_lines.at(row);
    GroupList &family = m_tree.list(line.family);
    const QString name = m_tree.groupOf(line).name;
    // The state is kept by name in the family's list. The tree's new lines then add or drop the
    // group's articles after its group line. Within one layout, the group line therefore keeps its
    // row, which expandOrGoIn relies on.
    family.setExpanded(name, !family.isExpanded(name));
    replaceRows(m_tree.rows());
}

void SidebarModel::selectArticle(int row)
{
    // Headers, groups and rows not held are ignored, so activate may pass any row here.
    if (!holds(row) || kindAt(row) != SidebarRow::articleLine) {
        return;
    }
    m_appData.setSelection(Panel::article(articleFromEntry(m_tree.entryOf(m_lines.at(row)))));
}

void SidebarModel::deleteArticle(const QString &url)
{
    // Whether the article is open is read before the deletion is requested, and the selection is
    // cleared only in that case.
    const bool open = m_appData.selectedArticleUrl() == url;
    m_deletion.remove(url, open);
    if (open) {
        m_appData.setSelection(std::nullopt);
    }
}

bool SidebarModel::isExpandedGroup(int row) const
{
    // No bounds check is made: every caller tests holds(row) first.
    const SidebarRow &line = m_lines.at(row);
    return line.kind == SidebarRow::groupLine &&
           m_tree.list(line.family).isExpanded(m_tree.groupOf(line).name);
}

int SidebarModel::lineAfterStep(int row, int step) const
{
    // -1 means there is no current line, so a step down can start before the first line. Any other
    // row not held comes back unchanged.
    if (row != -1 && !holds(row)) {
        return row;
    }
    const int direction = step < 0 ? -1 : 1;
    for (int next = row + direction; holds(next); next += direction) {
        if (kindAt(next) != SidebarRow::headerLine) {
            return next;
        }
    }
    return row;
}

int SidebarModel::collapseOrGoUp(int row)
{
    if (!holds(row)) {
        return row;
    }
    // An expanded group collapses and stays current. Otherwise the nearest group line above is
    // taken, which for an article line is its group. The row stays when there is none.
    if (isExpandedGroup(row)) {
        toggleExpanded(row);
        return row;
    }
    for (int above = row - 1; holds(above); --above) {
        if (kindAt(above) == SidebarRow::groupLine) {
            return above;
        }
    }
    return row;
}

int SidebarModel::expandOrGoIn(int row)
{
    if (!holds(row) || kindAt(row) != SidebarRow::groupLine) {
        return row;
    }
    // A collapsed group expands in place; an expanded one hands the current line to the line
    // below, if that line is an article.
    if (!isExpandedGroup(row)) {
        toggleExpanded(row);
        return row;
    }
    return holds(row + 1) && kindAt(row + 1) == SidebarRow::articleLine ? row + 1 : row;
}

void SidebarModel::activate(int row)
{
    // Anything but a group line goes to selectArticle, which ignores headers and rows not held.
    if (holds(row) && kindAt(row) == SidebarRow::groupLine) {
        toggleExpanded(row);
    } else {
        selectArticle(row);
    }
}

void SidebarModel::deleteAt(int row)
{
    if (holds(row) && kindAt(row) == SidebarRow::articleLine) {
        deleteArticle(m_tree.entryOf(m_lines.at(row)).url);
    }
}

bool SidebarModel::handlesKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

int SidebarModel::lineAfterKey(int row, int key)
{
    // Returns the line to be current after the key; Return, Enter and Delete act on the line and
    // keep it current.
    switch (key) {
    case Qt::Key_Up:
        return lineAfterStep(row, -1);
    case Qt::Key_Down:
        return lineAfterStep(row, 1);
    case Qt::Key_Left:
        return collapseOrGoUp(row);
    case Qt::Key_Right:
        return expandOrGoIn(row);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate(row);
        return row;
    case Qt::Key_Delete:
        deleteAt(row);
        return row;
    default:
        return row;
    }
}

bool SidebarModel::moveArticleToCategory(const QVariant &data, const QString &category)
{
    // An invalid or null drop is refused before any work is queued.
    if (!data.isValid() || data.isNull()) {
        return false;
    }
    ArticleCache *store = &m_store;
    // The dropped data travels as bytes, and the move runs on a worker kept in m_backgroundWork,
    // off the GUI thread.
    m_backgroundWork.addFuture(QtConcurrent::run([store, text = data.toByteArray(), category] {
        brevora::moveArticleToCategory(*store, text, category);
    }));
    return false;
}

void SidebarModel::scheduleGroupings()
{
    // A call is already queued and will read the store as it is then, so this change needs nothing
    // more.
    if (m_groupingsScheduled) {
        return;
    }
    // The three groupings of one write arrive one after another; they are taken in together.
    m_groupingsScheduled = true;
    // Queued, so applyGroupings runs from the event loop and not inside the signal that scheduled
    // it.
    QMetaObject::invokeMethod(this, &SidebarModel::applyGroupings, Qt::QueuedConnection);
}

void SidebarModel::applyGroupings()
{
    m_groupingsScheduled = false;
    // Only one layout runs at a time; a change meanwhile is remembered and laid out once the
    // running one is adopted.
    if (m_layingOut) {
        m_layOutAgain = true;
        return;
    }
    // Laying the groupings out takes long with a large library: a worker does it, the GUI thread adopts it.
    m_layingOut = true;
    // The groupings as the store holds them now, which the ones announced may only be older than; taken on
    // the worker, which may wait for a write to finish.
    m_layout.setFuture(QtConcurrent::run([store = &m_store] {
        const Groupings groupings = store->currentGroupings();
        return SidebarTree::layOut(*groupings.byCategory, *groupings.bySite, *groupings.byTag);
    }));
}

void SidebarModel::adoptLayout()
{
    m_layingOut = false;
    takeIn(m_layout.future().takeResult());
    // However many changes came during the layout, exactly one more layout follows, reading the
    // store as it is then.
    if (m_layOutAgain) {
        m_layOutAgain = false;
        applyGroupings();
    }
}

void SidebarModel::takeIn(SidebarTree::Layout layout)
{
    // The lines refer to places in this layout; what they show is kept to find them in the next one.
    m_linesKeys = m_tree.keys(m_lines.rows());
    m_tree.adopt(std::move(layout));
    m_tree.setSelectedUrl(m_appData.selectedArticleUrl());
    m_search.setEntries(m_tree.sharedEntries());
    // A pending filter makes refilter apply the filter at once and match the lines by key, rather
    // than plan them on a worker.
    m_filterPending = true;
    refilter();
    // Emitted only after the lines have been replaced.
    emit groupingsApplied();
}

void SidebarModel::refilter()
{
    const bool favouritesOnly = m_appData.favouritesOnly();
    // outcome.ready is false while the search's answer is still awaited.
    SidebarSearch::Outcome outcome = m_search.kept(m_searchText, favouritesOnly);
    std::optional<bool> searching;
    if (outcome.ready) {
        // searching is set only from a ready answer; left unset, the tree keeps searching or not
        // as before.
        searching = m_search.searches(m_searchText);
    } else if (m_filterPending) {
        // New groupings cannot wait for the answer: they show what the lines showed until it comes.
        outcome.kept = m_search.lastKept(favouritesOnly);
    } else {
        // The lines stay as they are until the answer comes.
        return;
    }
    if (m_filterPending) {
        // The lines of new groupings are found again by what they show, at once, before anything else
        // reads them.
        m_filterPending = false;
        // Nothing is wanted any more, so take discards any plan still in flight, and start does
        // nothing.
        m_planner.forget();
        if (searching) {
            m_tree.setSearching(*searching);
        }
        m_tree.applyFilter(std::move(outcome.kept));
        replaceRows(m_tree.rows());
        return;
    }
    m_planner.want({std::move(outcome.kept), searching});
    // start does nothing while a plan runs; adoptPlan then starts the one wanted now. Example: if
    // filter A is being planned when filter B is wanted, A's plan carries the older version, take
    // refuses it, and B is planned next.
    m_planner.start(m_tree, m_lines.shared());
}

void SidebarModel::adoptPlan()
{
    std::optional<LinePlanner::Plan> plan = m_planner.take(m_lines.shared());
    if (!plan) {
        // The lines or the filter changed meanwhile: planned again from what is now, if still wanted.
        m_planner.start(m_tree, m_lines.shared());
        return;
    }
    // The live tree takes on the filter the worker applied to its copy, so the tree agrees with
    // the planned lines.
    m_tree.takeFilterOf(std::move(plan->tree));
    if (plan->runs.size() > runsToAnnounce) {
        // Announced one by one, so many runs would hold the GUI thread longer than a frame, and every view
        // would follow each: the list is replaced at once, and a view finds its places again afterwards.
        m_linesBefore = m_lines.shared();
        // linesAboutToReset comes while the old lines still show, and linesReset comes once the
        // new ones are in, around Qt's own reset.
        emit linesAboutToReset();
        beginResetModel();
        m_lines.reset(std::move(plan->rows));
        endResetModel();
        emit linesReset();
        return;
    }
    m_lines.replay(std::move(plan->rows), plan->runs, announcements());
    // What the kept lines show may have changed.
    if (m_lines.size() > 0) {
        emit dataChanged(index(0), index(m_lines.size() - 1));
    }
}

int SidebarModel::lineAfterReset(int row) const
{
    // There is nothing to map when no reset kept old lines, when row lies outside them, or when
    // the lines are empty.
    if (!m_linesBefore || row < 0 || size_t(row) >= m_linesBefore->size() || m_lines.size() == 0) {
        return -1;
    }
    const std::vector<SidebarRow> &rows = m_lines.rows();
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), (*m_linesBefore)[size_t(row)], &SidebarLines::before);
    return int(std::min(found - rows.begin(), std::ptrdiff_t(rows.size()) - 1));
}

SidebarLines::Announcements SidebarModel::announcements()
{
    // Each announcement maps to the matching Qt row call with the invisible root as parent. A move
    // names one row and the row it goes before, counted before the move, as beginMoveRows expects.
    return {[this](int first, int last) { beginRemoveRows({}, first, last); },   [this] { endRemoveRows(); },
            [this](int first, int last) { beginInsertRows({}, first, last); },   [this] { endInsertRows(); },
            [this](int from, int to) { beginMoveRows({}, from, from, {}, to); }, [this] { endMoveRows(); }};
}

void SidebarModel::replaceRows(std::vector<SidebarRow> next)
{
    // Lines from the tree's current layout are merged by order. Otherwise they belong to a layout
    // takeIn has replaced, and they are found by the keys it saved.
    if (m_linesLayout == m_tree.layoutVersion()) {
        m_lines.replaceInOrder(std::move(next), announcements());
    } else {
        const std::vector<SidebarRow::Key> nextKeys = m_tree.keys(next);
        m_lines.replaceByKey(std::move(next), m_linesKeys, nextKeys, announcements());
        // The saved keys describe lines that are gone, and the recorded version makes later
        // replacements go in order.
        m_linesKeys.clear();
        m_linesLayout = m_tree.layoutVersion();
    }
    // What the kept lines show may have changed.
    if (m_lines.size() > 0) {
        emit dataChanged(index(0), index(m_lines.size() - 1));
    }
}

} // namespace brevora
