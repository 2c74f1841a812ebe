/*
 * Unit tests for Panel's equality, hash and key, and for how AppData signals selection changes.
 * The helpers build an Article with an optional title and an ArticleList of shared entries that
 * carry only an address.
 */
#include "ui/common/Panel.h"
#include "ui/common/AppData.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

// Two calls with the same address and different titles give articles that differ only in the
// title.
Article article(const QString &url, const QString &title = QString())
{
    Article value = Article::placeholder(url);
    value.title = title;
    return value;
}

// Each call makes new shared entries, so two calls with the same addresses give equal entries
// behind different pointers.
ArticleList entries(std::initializer_list<const char *> urls)
{
    ArticleList list;
    for (const char *url : urls) {
        ArticleEntry entry;
        entry.url = QString::fromLatin1(url);
        list.append(std::make_shared<const ArticleEntry>(std::move(entry)));
    }
    return list;
}

TEST(Panel, EqualityComparesCaseAndWholePayload)
{
    const QString url = QStringLiteral("https://example.org/a");
    EXPECT_EQ(Panel::article(article(url)), Panel::article(article(url)));
    EXPECT_NE(Panel::article(article(url)), Panel::article(article(url, QStringLiteral("Titled"))));

    const QUuid id = QUuid::createUuid();
    const Category science{id, QStringLiteral("Science"), entries({"https://example.org/a"})};
    // Equal entries behind different pointers are equal; a different id, name or article is not.
    EXPECT_EQ(Panel::category(science),
              Panel::category({id, QStringLiteral("Science"), entries({"https://example.org/a"})}));
    // Same name and the very same article list, but a new id, so the panels differ.
    EXPECT_NE(Panel::category(science),
              Panel::category({QUuid::createUuid(), QStringLiteral("Science"), science.articles}));
    // Same id and name, but the article's address differs.
    EXPECT_NE(Panel::category(science),
              Panel::category({id, QStringLiteral("Science"), entries({"https://example.org/b"})}));
    // The same name in another case is another panel.
    EXPECT_NE(Panel::category(science), Panel::tag({id, QStringLiteral("Science"), science.articles}));
}

TEST(Panel, HashAndKeyUseTheIdentifyingTextOnly)
{
    const QString url = QStringLiteral("https://example.org/a");
    EXPECT_EQ(Panel::article(article(url)).key(), url);
    // The hash ignores the title, so a record that gains a title stays in the same hash bucket.
    EXPECT_EQ(qHash(Panel::article(article(url))),
              qHash(Panel::article(article(url, QStringLiteral("Other")))));
    EXPECT_EQ(Panel::site({QUuid::createUuid(), QStringLiteral("example.org"), {}}).key(),
              QStringLiteral("example.org"));
    EXPECT_EQ(Panel::tag({QUuid::createUuid(), QStringLiteral("ai"), {}}).kind(), Panel::Case::tag);
}

TEST(AppData, DetailFollowsTheSelectedAddressNotTheWholeRecord)
{
    AppData data(nullptr);
    // The spies count emissions: selection changes on every new panel, the address only when the
    // selected address changes.
    QSignalSpy selection(&data, &AppData::selectionChanged);
    QSignalSpy address(&data, &AppData::selectedArticleUrlChanged);
    const QString url = QStringLiteral("https://example.org/a");

    data.setSelection(Panel::article(article(url)));
    EXPECT_EQ(data.selectedArticleUrl(), url);
    // The title arrives: the selection changes, the address (and with it the detail view) does not.
    data.setSelection(Panel::article(article(url, QStringLiteral("Written"))));
    // Two selections and one address change: the second panel differs only in its title.
    EXPECT_EQ(selection.size(), 2);
    EXPECT_EQ(address.size(), 1);

    // A group case shows no article; clearing does the same.
    data.setSelection(Panel::category({QUuid::createUuid(), QStringLiteral("Science"), {}}));
    EXPECT_FALSE(data.hasArticleSelection());
    data.clearSelection();
    EXPECT_FALSE(data.selection().has_value());
    // Across the category selection and the clearing, the address signal fires once more in total,
    // since both leave no article selected.
    EXPECT_EQ(address.size(), 2);
}

} // namespace
