/*
 * Builds the sidebar's groups from an article grouping and tracks which of them show under a
 * filter. groupsOf copies each group's articles and maps each one to its slot in the filter's kept
 * vector through slotOf. Tag groups with fewer than two articles are dropped, and both tag and
 * site groups are sorted. setGroups replaces the shared list and clears what is shown. applyFilter
 * then counts the kept articles of each group.
 */
#include "ui/browser/GroupList.h"

#include <algorithm>

namespace brevora {

namespace {

// A tag carried by only one article gets no group.
constexpr qsizetype minimumTagArticles = 2;

} // namespace

std::vector<BrowserGroup> GroupList::groupsOf(GroupFamily family, const ArticleGrouping &grouping,
                                              const QHash<const ArticleEntry *, int> &slotOf)
{
    std::vector<BrowserGroup> groups;
    groups.reserve(grouping.size());
    for (const auto &[name, articles] : grouping) {
        if (family == GroupFamily::tag && articles.size() < minimumTagArticles) {
            continue;
        }
        // A fresh UUID is made on every build, so a group's id changes whenever the groups are
        // rebuilt.
        BrowserGroup group{QUuid::createUuid(), name, articles, {}};
        group.places.reserve(size_t(articles.size()));
        for (const ArticleEntryRef &entry : articles) {
            // An article missing from slotOf gets -1, which applyFilter never counts.
            group.places.push_back(slotOf.value(entry.get(), -1));
        }
        groups.push_back(std::move(group));
    }
    if (family == GroupFamily::tag) {
        // By the counts of the whole library, so the order stays while the person narrows the list.
        std::stable_sort(groups.begin(), groups.end(), [](const BrowserGroup &a, const BrowserGroup &b) {
            if (a.articles.size() != b.articles.size()) {
                // Bigger groups come first, and ties go by name: a group of 5 precedes one of 3.
                return a.articles.size() > b.articles.size();
            }
            return a.name < b.name;
        });
    }
    if (family == GroupFamily::site) {
        std::stable_sort(groups.begin(), groups.end(), [](const BrowserGroup &a, const BrowserGroup &b) {
            const int order = QString::compare(a.name, b.name, Qt::CaseInsensitive);
            // Names are compared ignoring case, with a case-sensitive tie-break so "Blog" and
            // "blog" keep a fixed order ("Blog" first).
            return order != 0 ? order < 0 : a.name < b.name;
        });
    }
    return groups;
}

void GroupList::setGroups(std::vector<BrowserGroup> groups)
{
    setGroups(std::make_shared<const std::vector<BrowserGroup>>(std::move(groups)));
}

void GroupList::setGroups(std::shared_ptr<const std::vector<BrowserGroup>> groups)
{
    m_groups = std::move(groups);
    // m_shown holds indexes into the old list, so nothing shows until applyFilter runs on the new
    // one.
    m_shown.clear();
}

void GroupList::setSearching(bool searching)
{
    if (searching != m_searching) {
        m_searching = searching;
        // Expanded states are dropped both when a search starts and when it ends.
        m_searchExpandedStates.clear();
    }
}

void GroupList::applyFilter(const std::vector<uint8_t> *kept)
{
    m_shown.clear();
    const std::vector<BrowserGroup> &groups = *m_groups;
    for (size_t index = 0; index < groups.size(); ++index) {
        const BrowserGroup &group = groups[index];
        int count = 0;
        // A null kept means no filter: every article of the group counts.
        if (kept == nullptr) {
            count = int(group.articles.size());
        } else {
            for (const int slot : group.places) {
                // The kept bytes are summed over the group's slots: places {0, 3, -1} with kept
                // {1, 0, 0, 1} count 2.
                count += slot >= 0 ? (*kept)[size_t(slot)] : 0;
            }
        }
        // Groups with nothing kept are hidden; each shown one records its index in m_groups and
        // its count.
        if (count > 0) {
            m_shown.push_back(Shown{int(index), count});
        }
    }
}

QString GroupList::symbol() const
{
    return m_family == GroupFamily::tag ? QStringLiteral("tag") : QStringLiteral("folder");
}

std::optional<QUrl> siteIconAddress(const QString &host, const ArticleList &articles)
{
    QString address = QStringLiteral("https://") + host;
    if (!articles.isEmpty()) {
        const QUrl first(articles.first()->url);
        if (first.isValid() && !first.scheme().isEmpty() && !first.host().isEmpty()) {
            address = first.scheme() + QStringLiteral("://") + first.host();
        }
    }
    // Strict parsing refuses a malformed address, and one without a host gives no icon address.
    const QUrl icon(address, QUrl::StrictMode);
    if (!icon.isValid() || icon.host().isEmpty()) {
        return std::nullopt;
    }
    return icon;
}

} // namespace brevora
