#include "library/LibraryIndex.h"

#include "library/Taxonomy.h"

#include "library/UrlHost.h"

namespace brevora {

namespace {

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

void LibraryIndex::append(const ArticleEntryRef &entry)
{
    m_live.insert(entry->url, entry);
    m_sites.append(entry);
    m_categories.append(entry);
    m_tags.append(entry);
}

void LibraryIndex::appendAll(std::span<const ArticleEntryRef> entries)
{
    m_live.reserve(m_live.size() + qsizetype(entries.size()));
    for (const ArticleEntryRef &entry : entries) {
        m_live.insert(entry->url, entry);
    }
    m_sites.appendAll(entries);
    m_categories.appendAll(entries);
    m_tags.appendAll(entries);
}

void LibraryIndex::apply(const QString &url, const ArticleEntryRef &entry)
{
    const ArticleEntryRef previous = m_live.value(url);
    if (previous == entry || (previous && entry && *previous == *entry)) {
        return;
    }
    if (previous) {
        m_sites.remove(previous);
        m_categories.remove(previous);
        m_tags.remove(previous);
        m_live.remove(url);
    }
    if (entry) {
        m_sites.insert(entry);
        m_categories.insert(entry);
        m_tags.insert(entry);
        m_live.insert(url, entry);
    }
}

std::vector<ArticleEntryRef> LibraryIndex::entries() const
{
    std::vector<ArticleEntryRef> result;
    result.reserve(size_t(m_live.size()));
    for (const ArticleEntryRef &entry : m_live) {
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
