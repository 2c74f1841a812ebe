#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brevora {

// What a person typed into a search, understood: words that must all be found (a trailing * makes one a
// prefix, quotes make a phrase), words that must not be found (a leading -), and narrowing by site:, tag:,
// category: and is:favorite. Anything else is searched as the words it holds: parsing never fails. The words
// reach the index only as quoted strings, so no text of a query can change the shape of the match.
struct SearchQuery
{
    struct Term
    {
        QString text;
        bool isPrefix = false;

        friend bool operator==(const Term &, const Term &) = default;
    };

    std::vector<Term> required;
    std::vector<Term> excluded;
    // Lower case; an address's www. is dropped from a site.
    QStringList sites;
    QStringList tags;
    QStringList categories;
    bool favoritesOnly = false;

    static SearchQuery parse(const QString &typed);

    // Whether the query asks for nothing (no word and no narrowing): it finds nothing.
    bool isEmpty() const;
    // The index's match expression for the required words; none when there are none.
    std::optional<QString> requiredExpression() const;
    // The expression that any one of the required words matches; none when there are none.
    std::optional<QString> anyRequiredExpression() const;
    // The expression that any excluded word matches; none when there are none.
    std::optional<QString> excludedExpression() const;

    friend bool operator==(const SearchQuery &, const SearchQuery &) = default;
};

} // namespace brevora
