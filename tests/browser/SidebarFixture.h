#pragma once

#include "library/ArticleCache.h"
#include "ui/browser/SidebarModel.h"
#include "ui/common/AppData.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace brevora::test {

// A real store in a temporary folder, an application state of its own, and the sidebar over both, checked
// by QAbstractItemModelTester on every change.
class SidebarFixture : public ::testing::Test
{
protected:
    SidebarFixture();
    ~SidebarFixture() override;

    void add(const QString &url, const QString &title, const QString &category, const QStringList &tags,
             const QString &summary = {}, bool isFavorite = false, const QString &subcategory = {});
    // Lets the store's deliveries and the sidebar's taking them in run.
    void settle();
    // Settles, then waits until the summaries the deliveries call for have been read; false when they never
    // are.
    bool readSummaries();
    SidebarModel &sidebar();

    // The lines as text: "Categories" for a heading, "  Science 2" for a group with its count ("+" when
    // expanded, "#" when it shows that it holds the selection), "    Title" for an article ("*" selected).
    QStringList lines();
    QStringList groupsOf(const QString &section);
    int rowOf(const QString &line);
    void toggle(const QString &groupLine);

    QTemporaryDir m_folder;
    std::unique_ptr<ArticleCache> m_store;
    AppData m_appData{nullptr};
    std::unique_ptr<SidebarModel> m_sidebar;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

} // namespace brevora::test
