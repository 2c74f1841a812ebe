#pragma once

#include "library/Article.h"
#include "library/GroupRecords.h"

#include <QHashFunctions>
#include <QString>

#include <variant>

namespace brevora {

// What the sidebar has selected and the detail column shows: a site, an article, a category or a tag.
class Panel
{
public:
    enum class Case
    {
        site,
        article,
        category,
        tag
    };

    static Panel site(Site group) { return Panel(std::move(group)); }
    static Panel article(Article article) { return Panel(std::move(article)); }
    static Panel category(Category group) { return Panel(std::move(group)); }
    static Panel tag(Tag group) { return Panel(std::move(group)); }

    Case kind() const { return static_cast<Case>(m_value.index()); }
    // The article of the article case; null for the group cases.
    const Article *articleValue() const { return std::get_if<Article>(&m_value); }
    // The identifying text of the case: the site's host, the article's url, the category's or the tag's name.
    QString key() const;

    // Same case, and payloads equal as whole values: every article field, or the group's id, name and
    // articles element by element.
    friend bool operator==(const Panel &left, const Panel &right);

private:
    using Value = std::variant<Site, Article, Category, Tag>;
    explicit Panel(Value value) : m_value(std::move(value)) {}

    Value m_value;
};

// Hashing uses the key alone, so panels that differ only in their payload's other fields share a bucket.
inline size_t qHash(const Panel &panel, size_t seed = 0)
{
    return qHash(panel.key(), seed);
}

} // namespace brevora
