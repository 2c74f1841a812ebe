#include "ui/browser/SidebarModel.h"

#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "library/DatabaseLog.h"
#include "ui/browser/ArticleDrop.h"
#include "ui/common/AppData.h"

#include <QSet>
#include <QtConcurrent>

namespace brevora {

namespace {

// Up to this many articles written since the last delivery have their summaries read on the spot; more
// (the first delivery, a reload) are read on a worker thread.
constexpr qsizetype summariesReadAtOnce = 64;
// Searches kept for narrowing: a query that extends one of them only looks at that one's matches.
constexpr size_t searchResultsKept = 16;

constexpr std::array families{GroupFamily::category, GroupFamily::site, GroupFamily::tag};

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
        return QStringLiteral("Categories");
    case GroupFamily::site:
        return QStringLiteral("Sites");
    case GroupFamily::tag:
        return QStringLiteral("Tags");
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

SidebarModel::SidebarModel(QObject *parent)
    : SidebarModel(ArticleCache::shared(), AppData::instance(), parent)
{}

SidebarModel::SidebarModel(ArticleCache &store, AppData &appData, QObject *parent)
    : QAbstractListModel(parent), m_store(store), m_appData(appData)
{
    connect(&m_store, &ArticleCache::articlesByCategoryChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_store, &ArticleCache::articlesBySiteChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_store, &ArticleCache::articlesByTagChanged, this, &SidebarModel::scheduleGroupings);
    connect(&m_appData, &AppData::selectedFilterChanged, this, &SidebarModel::refilter);
    connect(&m_appData, &AppData::selectedArticleUrlChanged, this, [this] {
        updateSelectedSlot();
        if (!m_rows.empty()) {
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {IsSelectedRole, HoldsSelectionRole});
        }
    });
    connect(&m_summaryRead, &QFutureWatcherBase::finished, this, &SidebarModel::finishSummaryRead);
    applyGroupings();
}

SidebarModel::~SidebarModel()
{
    waitForBackgroundWork();
}

void SidebarModel::waitForBackgroundWork()
{
    m_backgroundWork.waitForFinished();
    if (m_summaryRead.isRunning()) {
        m_summaryRead.waitForFinished();
    }
}

GroupList &SidebarModel::list(GroupFamily family)
{
    switch (family) {
    case GroupFamily::category:
        return m_categories;
    case GroupFamily::site:
        return m_sites;
    case GroupFamily::tag:
        break;
    }
    return m_tags;
}

const GroupList &SidebarModel::list(GroupFamily family) const
{
    return const_cast<SidebarModel *>(this)->list(family);
}

const BrowserGroup &SidebarModel::groupOf(const Row &row) const
{
    return list(row.family).groups()[size_t(row.group)];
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
    const Row &row = m_rows[size_t(index.row())];
    const GroupList &family = list(row.family);
    const bool isGroup = row.kind == Row::groupLine;
    const bool isArticle = row.kind == Row::articleLine;
    switch (role) {
    case KindRole:
        return row.kind == Row::headerLine ? QStringLiteral("header")
                                           : (isGroup ? QStringLiteral("group") : QStringLiteral("article"));
    case FamilyRole:
        return familyName(row.family);
    case NameRole:
        return row.kind == Row::headerLine ? sectionTitle(row.family) : groupOf(row).name;
    case CountRole:
        return row.count;
    case ExpandedRole:
        return isGroup && family.isExpanded(groupOf(row).name);
    case HoldsSelectionRole:
        return holdsSelection(row);
    case SymbolRole:
        return isArticle ? QStringLiteral("book") : (isGroup ? family.symbol() : QString());
    case IconAddressRole:
        if (isGroup && row.family == GroupFamily::site) {
            const BrowserGroup &group = groupOf(row);
            return siteIconAddress(group.name, group.articles).value_or(QUrl());
        }
        return QUrl();
    case AcceptsDropRole:
        return isGroup && family.acceptsDrop();
    case TitleRole:
        if (isArticle) {
            return row.entry->title.isEmpty() ? row.entry->url : row.entry->title;
        }
        return QString();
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
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind != Row::groupLine) {
        return;
    }
    const Row &line = m_rows[size_t(row)];
    GroupList &family = list(line.family);
    const QString name = groupOf(line).name;
    family.setExpanded(name, !family.isExpanded(name));
    replaceRows(buildRows());
}

void SidebarModel::selectArticle(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind != Row::articleLine) {
        return;
    }
    const ArticleEntryRef entry = m_rows[size_t(row)].entry;
    std::optional<Article> stored = m_store.findArticle(entry->url);
    m_appData.setSelection(Panel::article(stored ? std::move(*stored) : articleFromEntry(*entry)));
}

void SidebarModel::deleteArticle(const QString &url)
{
    m_store.deleteArticle(url);
    m_appData.setSelection(std::nullopt);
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
    const ArticleGrouping *groupings[] = {&m_store.articlesByCategory(), &m_store.articlesBySite(),
                                          &m_store.articlesByTag()};
    m_entries.clear();
    m_slotOf.clear();
    for (const ArticleGrouping *grouping : groupings) {
        for (const auto &[name, articles] : *grouping) {
            for (const ArticleEntryRef &entry : articles) {
                if (!m_slotOf.contains(entry.get())) {
                    m_slotOf.insert(entry.get(), int(m_entries.size()));
                    m_entries.push_back(entry);
                }
            }
        }
    }
    m_categories.setGrouping(*groupings[0], m_slotOf);
    m_sites.setGrouping(*groupings[1], m_slotOf);
    m_tags.setGrouping(*groupings[2], m_slotOf);
    m_index.retainOnly(m_entries);
    updateSearchTexts();
    updateSelectedSlot();
    refilter();
    emit groupingsApplied();
}

void SidebarModel::updateSearchTexts()
{
    std::vector<ArticleEntryRef> stale;
    for (const ArticleEntryRef &entry : m_entries) {
        if (!m_index.isCurrent(*entry)) {
            stale.push_back(entry);
        }
    }
    if (stale.empty() || m_summaryRead.isRunning()) {
        // A read in progress is followed by another look at what is still stale.
    } else if (qsizetype(stale.size()) <= summariesReadAtOnce) {
        for (const ArticleEntryRef &entry : stale) {
            const std::optional<Article> stored = m_store.findArticle(entry->url);
            m_index.store(entry, stored ? stored->summary : QString());
        }
        stale.clear();
    } else {
        startSummaryRead(stale);
    }
    m_textsOfSlot.assign(m_entries.size(), nullptr);
    for (size_t slot = 0; slot < m_entries.size(); ++slot) {
        m_textsOfSlot[slot] = m_index.textsFor(*m_entries[slot]);
    }
    const bool wasComplete = m_staleTexts == 0;
    m_staleTexts = qsizetype(stale.size());
    m_searchResults.clear();
    if (m_staleTexts == 0 && !wasComplete) {
        emit searchIndexCompleted();
    }
}

void SidebarModel::startSummaryRead(std::vector<ArticleEntryRef> stale)
{
    const QString path = m_store.databasePath();
    if (path.isEmpty()) {
        return;
    }
    // Entries delivered before the read starts were written before it, so the summaries it reads are at
    // least that new; an article written meanwhile arrives as a new entry and is read again.
    m_summaryReadEntries = std::move(stale);
    m_summaryRead.setFuture(QtConcurrent::run([path]() -> std::optional<Summaries> {
        Result<Summaries> read = ArticleSearchIndex::readFoldedSummaries(path);
        if (!read) {
            ConsoleSink::log(QStringLiteral("Could not read the summaries for the search: ") +
                             read.error().description);
            return std::nullopt;
        }
        return std::move(read).value();
    }));
}

void SidebarModel::finishSummaryRead()
{
    std::optional<Summaries> summaries = m_summaryRead.future().takeResult();
    for (const ArticleEntryRef &entry : m_summaryReadEntries) {
        // Without a summary (the read failed, or the row is gone) the title alone is searched.
        QByteArray summary;
        if (summaries) {
            const auto found = summaries->find(entry->position);
            if (found != summaries->end()) {
                summary = std::move(found->second);
            }
        }
        m_index.storeFolded(entry, std::move(summary));
    }
    m_summaryReadEntries.clear();
    m_index.retainOnly(m_entries);
    updateSearchTexts();
    refilter();
}

const std::vector<int> &SidebarModel::searchMatches(const QByteArray &foldedQuery)
{
    const SearchResult *narrowest = nullptr;
    for (const SearchResult &result : m_searchResults) {
        if (result.query == foldedQuery) {
            return result.places;
        }
        if (QByteArrayView(foldedQuery).contains(result.query) &&
            (narrowest == nullptr || result.places.size() < narrowest->places.size())) {
            narrowest = &result;
        }
    }
    std::vector<int> matches;
    ArticleSearchIndex::PairSignature queryPairs{};
    ArticleSearchIndex::addPairs(queryPairs, foldedQuery);
    const auto test = [&](int slot) {
        const ArticleSearchIndex::Texts *texts = m_textsOfSlot[size_t(slot)];
        if (texts != nullptr && !ArticleSearchIndex::mayContain(texts->pairs, queryPairs)) {
            return;
        }
        if (ArticleFilter::matchesSearch(texts, *m_entries[size_t(slot)], foldedQuery)) {
            matches.push_back(slot);
        }
    };
    if (narrowest != nullptr) {
        for (const int slot : narrowest->places) {
            test(slot);
        }
    } else {
        for (int slot = 0; slot < int(m_entries.size()); ++slot) {
            test(slot);
        }
    }
    if (m_searchResults.size() == searchResultsKept) {
        m_searchResults.pop_front();
    }
    m_searchResults.push_back(SearchResult{foldedQuery, std::move(matches)});
    return m_searchResults.back().places;
}

void SidebarModel::refilter()
{
    const ArticleFilter filter(m_searchText, m_appData.favouritesOnly(), m_index);
    m_filtered = !filter.isOff();
    if (m_filtered) {
        m_kept.assign(m_entries.size(), 0);
        // The articles the search keeps (searchMatches applies the filter's search test, remembering
        // earlier answers); of those, the favourites test decides.
        const auto keep = [&](int slot) {
            m_kept[size_t(slot)] = filter.matchesFavourites(*m_entries[size_t(slot)]) ? 1 : 0;
        };
        if (filter.foldedQuery().isEmpty()) {
            for (int slot = 0; slot < int(m_entries.size()); ++slot) {
                keep(slot);
            }
        } else {
            for (const int slot : searchMatches(filter.foldedQuery())) {
                keep(slot);
            }
        }
    }
    for (const GroupFamily family : families) {
        list(family).applyFilter(m_filtered ? &m_kept : nullptr);
    }
    replaceRows(buildRows());
}

void SidebarModel::updateSelectedSlot()
{
    m_selectedSlot = -1;
    const QString url = m_appData.selectedArticleUrl();
    if (url.isEmpty()) {
        return;
    }
    for (size_t slot = 0; slot < m_entries.size(); ++slot) {
        if (m_entries[slot]->url == url) {
            m_selectedSlot = int(slot);
            return;
        }
    }
}

bool SidebarModel::holdsSelection(const Row &row) const
{
    if (row.kind != Row::groupLine || m_selectedSlot < 0 ||
        (m_filtered && m_kept[size_t(m_selectedSlot)] == 0)) {
        return false;
    }
    const BrowserGroup &group = groupOf(row);
    if (list(row.family).isExpanded(group.name)) {
        return false;
    }
    const ArticleEntry &selected = *m_entries[size_t(m_selectedSlot)];
    switch (row.family) {
    case GroupFamily::category:
        return selected.category == group.name;
    case GroupFamily::site:
        return selected.site == group.name;
    case GroupFamily::tag:
        return selected.tags.contains(group.name);
    }
    return false;
}

std::vector<SidebarModel::Row> SidebarModel::buildRows() const
{
    std::vector<Row> rows;
    for (const GroupFamily family : families) {
        const GroupList &groups = list(family);
        rows.push_back(Row{Row::headerLine, family, -1, 0, {}, RowKey{'h', family, {}, {}, 0}});
        for (const GroupList::Shown &shown : groups.shown()) {
            const BrowserGroup &group = groups.groups()[size_t(shown.group)];
            rows.push_back(Row{Row::groupLine,
                               family,
                               shown.group,
                               shown.count,
                               {},
                               RowKey{'g', family, group.name, {}, 0}});
            if (!groups.isExpanded(group.name)) {
                continue;
            }
            // A tag given twice lists its article twice; each line needs its own key.
            QHash<const ArticleEntry *, int> repeats;
            for (size_t i = 0; i < group.places.size(); ++i) {
                const int slot = group.places[i];
                if (m_filtered && (slot < 0 || m_kept[size_t(slot)] == 0)) {
                    continue;
                }
                const ArticleEntryRef &entry = group.articles[qsizetype(i)];
                const int repeat = family == GroupFamily::tag ? repeats[entry.get()]++ : 0;
                rows.push_back(Row{Row::articleLine, family, shown.group, 0, entry,
                                   RowKey{'a', family, group.name, entry->url, repeat}});
            }
        }
    }
    return rows;
}

void SidebarModel::replaceRows(std::vector<Row> next)
{
    QSet<RowKey> nextKeys;
    nextKeys.reserve(qsizetype(next.size()));
    for (const Row &row : next) {
        nextKeys.insert(row.key);
    }
    // Lines that are gone, in runs from the end.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (nextKeys.contains(m_rows[size_t(last)].key)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !nextKeys.contains(m_rows[size_t(first - 1)].key)) {
            --first;
        }
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    QSet<RowKey> currentKeys;
    currentKeys.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows) {
        currentKeys.insert(row.key);
    }
    // The lines left keep their place; new ones come in runs, reordered ones (tags) are moved.
    for (size_t at = 0; at < next.size();) {
        if (at < m_rows.size() && m_rows[at].key == next[at].key) {
            m_rows[at] = next[at];
            ++at;
            continue;
        }
        if (!currentKeys.contains(next[at].key)) {
            size_t end = at;
            while (end < next.size() && !currentKeys.contains(next[end].key)) {
                ++end;
            }
            beginInsertRows({}, int(at), int(end) - 1);
            m_rows.insert(m_rows.begin() + qsizetype(at), next.begin() + qsizetype(at),
                          next.begin() + qsizetype(end));
            endInsertRows();
            at = end;
            continue;
        }
        size_t from = at + 1;
        while (m_rows[from].key != next[at].key) {
            ++from;
        }
        beginMoveRows({}, int(from), int(from), {}, int(at));
        Row moved = std::move(m_rows[from]);
        m_rows.erase(m_rows.begin() + qsizetype(from));
        m_rows.insert(m_rows.begin() + qsizetype(at), std::move(moved));
        endMoveRows();
        m_rows[at] = next[at];
        ++at;
    }
    if (!m_rows.empty()) {
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
}

} // namespace brevora
