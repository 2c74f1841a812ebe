#include "ui/browser/SidebarModel.h"

#include "library/ArticleCache.h"
#include "library/DatabaseLog.h"
#include "ui/browser/ArticleDrop.h"
#include "ui/browser/ArticleLine.h"
#include "ui/browser/RowDiff.h"
#include "ui/common/AppData.h"

#include <QCoreApplication>
#include <QtConcurrent>

#include <algorithm>

namespace brevora {

namespace {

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
    connect(&m_store, &ArticleCache::articlesByCategoryChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_store, &ArticleCache::articlesBySiteChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_store, &ArticleCache::articlesByTagChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_appData, &AppData::selectedFilterChanged, this, &SidebarModel::refilter);
    connect(&m_appData, &AppData::selectedArticleUrlChanged, this, [this] {
        m_tree.setSelectedUrl(m_appData.selectedArticleUrl());
        if (!m_rows.empty()) {
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {IsSelectedRole, HoldsSelectionRole});
        }
    });
    connect(&m_search, &SidebarSearch::summariesRead, this, &SidebarModel::refilter);
    connect(&m_search, &SidebarSearch::completed, this, &SidebarModel::searchIndexCompleted);
    applyGroupings();
}

SidebarModel::~SidebarModel()
{
    waitForBackgroundWork();
}

void SidebarModel::waitForBackgroundWork()
{
    m_backgroundWork.waitForFinished();
    m_deletion.waitForWork();
    m_search.waitForRead();
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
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
    const SidebarRow &row = m_rows[size_t(index.row())];
    const GroupList &family = m_tree.list(row.family);
    const bool isGroup = row.kind == SidebarRow::groupLine;
    const bool isArticle = row.kind == SidebarRow::articleLine;
    switch (role) {
    case KindRole:
        return kindName(row.kind);
    case FamilyRole:
        return familyName(row.family);
    case NameRole:
        return row.kind == SidebarRow::headerLine ? sectionTitle(row.family) : m_tree.groupOf(row).name;
    case CountRole:
        return row.count;
    case ExpandedRole:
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
        return isArticle ? articleLineTitle(*row.entry) : QString();
    case DetailRole:
        return isArticle ? articleLineDetail(*row.entry) : QString();
    case UrlRole:
        return isArticle ? row.entry->url : QString();
    case IsFavoriteRole:
        return isArticle && row.entry->isFavorite;
    case IsSelectedRole:
        return isArticle && row.entry->url == m_appData.selectedArticleUrl();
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
    m_backgroundWork.addFuture(QtConcurrent::run([store] {
        store->refreshSites();
        store->refreshCategories();
        store->refreshTags();
    }));
}

void SidebarModel::toggleExpanded(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind != SidebarRow::groupLine) {
        return;
    }
    const SidebarRow &line = m_rows[size_t(row)];
    GroupList &family = m_tree.list(line.family);
    const QString name = m_tree.groupOf(line).name;
    family.setExpanded(name, !family.isExpanded(name));
    replaceRows(m_tree.rows());
}

void SidebarModel::selectArticle(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind != SidebarRow::articleLine) {
        return;
    }
    m_appData.setSelection(Panel::article(articleFromEntry(*m_rows[size_t(row)].entry)));
}

void SidebarModel::deleteArticle(const QString &url)
{
    const bool open = m_appData.selectedArticleUrl() == url;
    m_deletion.remove(url, open);
    if (open) {
        m_appData.setSelection(std::nullopt);
    }
}

bool SidebarModel::isExpandedGroup(int row) const
{
    const SidebarRow &line = m_rows[size_t(row)];
    return line.kind == SidebarRow::groupLine &&
           m_tree.list(line.family).isExpanded(m_tree.groupOf(line).name);
}

int SidebarModel::lineAfterStep(int row, int step) const
{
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
    if (!isExpandedGroup(row)) {
        toggleExpanded(row);
        return row;
    }
    return holds(row + 1) && kindAt(row + 1) == SidebarRow::articleLine ? row + 1 : row;
}

void SidebarModel::activate(int row)
{
    if (holds(row) && kindAt(row) == SidebarRow::groupLine) {
        toggleExpanded(row);
    } else {
        selectArticle(row);
    }
}

void SidebarModel::deleteAt(int row)
{
    if (holds(row) && kindAt(row) == SidebarRow::articleLine) {
        deleteArticle(m_rows[size_t(row)].entry->url);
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
    if (!data.isValid() || data.isNull()) {
        return false;
    }
    ArticleCache *store = &m_store;
    m_backgroundWork.addFuture(QtConcurrent::run([store, text = data.toByteArray(), category] {
        brevora::moveArticleToCategory(*store, text, category);
    }));
    return false;
}

void SidebarModel::scheduleGroupings()
{
    if (m_groupingsScheduled) {
        return;
    }
    // The three groupings of one write arrive one after another; they are taken in together.
    m_groupingsScheduled = true;
    QMetaObject::invokeMethod(this, &SidebarModel::applyGroupings, Qt::QueuedConnection);
}

void SidebarModel::applyGroupings()
{
    m_groupingsScheduled = false;
    m_tree.setGroupings(m_store.articlesByCategory(), m_store.articlesBySite(), m_store.articlesByTag());
    m_tree.setSelectedUrl(m_appData.selectedArticleUrl());
    m_search.setEntries(m_tree.entries());
    refilter();
    emit groupingsApplied();
}

void SidebarModel::refilter()
{
    m_tree.setSearching(m_search.searches(m_searchText));
    m_tree.applyFilter(m_search.kept(m_searchText, m_appData.favouritesOnly()));
    replaceRows(m_tree.rows());
}

void SidebarModel::replaceRows(std::vector<SidebarRow> next)
{
    for (const RowStep &step : diffRows(m_rows, next, &SidebarRow::key)) {
        const auto first = m_rows.begin() + step.first;
        switch (step.kind) {
        case RowStep::remove:
            beginRemoveRows({}, step.first, step.last);
            m_rows.erase(first, m_rows.begin() + step.last + 1);
            endRemoveRows();
            break;
        case RowStep::insert:
            beginInsertRows({}, step.first, step.last);
            m_rows.insert(first, next.begin() + step.first, next.begin() + step.last + 1);
            endInsertRows();
            break;
        case RowStep::move:
            beginMoveRows({}, step.first, step.last, {}, step.to);
            std::rotate(m_rows.begin() + step.to, first, first + 1);
            endMoveRows();
            break;
        }
    }
    // Every line now stands where its next version does; what the kept lines show may have changed.
    m_rows = std::move(next);
    if (!m_rows.empty()) {
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
}

} // namespace brevora
