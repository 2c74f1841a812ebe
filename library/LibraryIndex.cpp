#include "library/LibraryIndex.h"

#include "library/Taxonomy.h"

#include "library/UrlHost.h"

#include <thread>

namespace brevora {

namespace {

// Below this many entries a second thread costs more than it saves.
constexpr size_t parallelFrom = 4096;

// A name left empty files the article nowhere.
std::span<const QString> unlessEmpty(const QString &name)
{
    return name.isEmpty() ? std::span<const QString>{} : std::span<const QString>{&name, 1};
}

} // namespace

LibraryIndex::LibraryIndex()
    : m_sites([](const ArticleEntry &entry) { return unlessEmpty(entry.site); }),
      m_categories([](const ArticleEntry &entry) { return unlessEmpty(entry.category); }, categoryList()),
      m_tags([](const ArticleEntry &entry) {
          return std::span<const QString>{entry.tags.constData(), size_t(entry.tags.size())};
      })
{}

QString LibraryIndex::siteOf(QByteArrayView url)
{
    if (const std::optional<QByteArrayView> host = plainUrlHost(url)) {
        return m_names.intern(*host);
    }
    return m_names.intern(urlHost(QString::fromUtf8(url)).toUtf8());
}

void LibraryIndex::clear()
{
    m_live.clear();
    m_sites.clear();
    m_categories.clear();
    m_tags.clear();
}

void LibraryIndex::putLive(const ArticleEntryRef &entry)
{
    // The key views the entry's own address, so an entry that replaces another brings its own key.
    const auto [at, added] = m_live.try_emplace(QStringView(entry->url), entry);
    if (!added) {
        m_live.erase(at);
        m_live.emplace(QStringView(entry->url), entry);
    }
}

void LibraryIndex::append(const ArticleEntryRef &entry)
{
    putLive(entry);
    m_sites.append(entry);
    m_categories.append(entry);
    m_tags.append(entry);
}

void LibraryIndex::appendAll(std::span<const ArticleEntryRef> entries)
{
    const auto fileLive = [this, entries] {
        m_live.reserve(m_live.size() + entries.size());
        // Backwards, so that this thread and the one filing the sites meet the entries' shared counts at
        // different times.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            putLive(*entry);
        }
    };
    if (entries.size() < parallelFrom) {
        fileLive();
        m_categories.appendAll(entries);
    }
    {
        // The four tables share nothing but the entries they read, so a full read of a large library
        // fills them on two threads: the start waits for the slower half only.
        std::jthread helper;
        if (entries.size() >= parallelFrom) {
            helper = std::jthread([&] {
                fileLive();
                m_categories.appendAll(entries);
            });
        }
        m_sites.appendAll(entries);
        m_tags.appendAll(entries);
    }
}

void LibraryIndex::apply(const QString &url, const ArticleEntryRef &entry)
{
    const auto live = m_live.find(url);
    const ArticleEntryRef previous = live != m_live.end() ? live->second : nullptr;
    if (previous == entry || (previous && entry && *previous == *entry)) {
        return;
    }
    if (previous) {
        m_sites.remove(previous);
        m_categories.remove(previous);
        m_tags.remove(previous);
        m_live.erase(live);
    }
    if (entry) {
        m_sites.insert(entry);
        m_categories.insert(entry);
        m_tags.insert(entry);
        putLive(entry);
    }
}

std::vector<ArticleEntryRef> LibraryIndex::entries() const
{
    std::vector<ArticleEntryRef> result;
    result.reserve(size_t(m_live.size()));
    for (const auto &[url, entry] : m_live) {
        result.push_back(entry);
    }
    return result;
}

Groupings LibraryIndex::snapshot() const
{
    return {std::make_shared<const ArticleGrouping>(m_sites.grouping()),
            std::make_shared<const ArticleGrouping>(m_categories.grouping()),
            std::make_shared<const ArticleGrouping>(m_tags.grouping())};
}

} // namespace brevora
