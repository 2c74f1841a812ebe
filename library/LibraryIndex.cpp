#include "library/LibraryIndex.h"

#include "llm/Taxonomy.h"

#include <QUrl>

namespace brevora {

LibraryIndex::LibraryIndex()
    : m_sites([](const ArticleEntry &entry) {
          return entry.site.isEmpty() ? QStringList{} : QStringList{entry.site};
      }),
      m_categories(
          [](const ArticleEntry &entry) {
              return entry.category.isEmpty() ? QStringList{} : QStringList{entry.category};
          },
          categoryList()),
      m_tags([](const ArticleEntry &entry) { return entry.tags; })
{}

std::optional<QString> LibraryIndex::siteOf(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    QString host = parsed.host();
    if (host.isEmpty()) {
        return std::nullopt;
    }
    return host;
}

void LibraryIndex::reset(const QList<ArticleEntryRef> &entries)
{
    m_live.clear();
    m_sites.clear();
    m_categories.clear();
    m_tags.clear();
    m_live.reserve(entries.size());
    for (const ArticleEntryRef &entry : entries) {
        m_live.insert(entry->url, entry);
        m_sites.append(entry);
        m_categories.append(entry);
        m_tags.append(entry);
    }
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

Groupings LibraryIndex::snapshot() const
{
    return {std::make_shared<const ArticleGrouping>(m_sites.grouping()),
            std::make_shared<const ArticleGrouping>(m_categories.grouping()),
            std::make_shared<const ArticleGrouping>(m_tags.grouping())};
}

QString LibraryIndex::intern(const QString &text)
{
    auto found = m_names.constFind(text);
    if (found != m_names.constEnd()) {
        return *found;
    }
    m_names.insert(text);
    return text;
}

} // namespace brevora
