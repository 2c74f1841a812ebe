/*
 * Backs the sidebar fixture. Articles are saved into an ArticleCache in a temporary folder. The
 * SidebarModel is built on first use, with a QAbstractItemModelTester watching it. Helpers render
 * the model's rows as indented text so tests can compare whole layouts. Each helper goes through
 * sidebar(), which first lets pending events and background searches finish.
 */
#include "SidebarFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

namespace brevora::test {

// m_folder is declared before m_store, so the folder exists when the cache is built on its path.
SidebarFixture::SidebarFixture() : m_store(std::make_unique<ArticleCache>(m_folder.path(), nullptr)) {}

SidebarFixture::~SidebarFixture()
{
    // Background work is waited for before anything is torn down. The tester goes before the model
    // it watches.
    if (m_sidebar) {
        m_sidebar->waitForBackgroundWork();
    }
    m_tester.reset();
    m_sidebar.reset();
}

void SidebarFixture::add(const QString &url, const QString &title, const QString &category,
                         const QStringList &tags, const QString &summary, bool isFavorite,
                         const QString &subcategory)
{
    Article article = Article::placeholder(url);
    // The host comes from the URL, and the other fields overwrite the placeholder's.
    article.host = QUrl(url).host();
    article.title = title;
    article.category = category;
    article.subcategory = subcategory;
    article.tags = tags;
    article.summary = summary;
    article.isFavorite = isFavorite;
    m_store->saveArticle(url, article);
}

void SidebarFixture::settle()
{
    // Searches answer on worker threads: the lines are settled once none runs.
    QElapsedTimer waited;
    waited.start();
    // Events run in bursts of four between checks. After 10 s it returns without failing, so a
    // later assertion shows the problem.
    for (;;) {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::processEvents();
        }
        // Before the sidebar exists there is nothing to wait for, so one burst of events is
        // enough.
        if (!m_sidebar || m_sidebar->searchIsSettled() || waited.elapsed() > 10000) {
            return;
        }
        QThread::msleep(2);
    }
}

bool SidebarFixture::readSummaries()
{
    SidebarModel &model = sidebar();
    // If the index is already complete, the signal would never come, so it returns at once.
    if (model.searchIndexIsComplete()) {
        return true;
    }
    QSignalSpy completed(&model, &SidebarModel::searchIndexCompleted);
    return completed.wait(10000);
}

SidebarModel &SidebarFixture::sidebar()
{
    if (!m_sidebar) {
        settle();
        // In Fatal mode, the tester aborts the test on any inconsistency in the model's signals or
        // data.
        m_sidebar = std::make_unique<SidebarModel>(*m_store, m_appData);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_sidebar.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    settle();
    return *m_sidebar;
}

QStringList SidebarFixture::lines()
{
    SidebarModel &model = sidebar();
    QStringList result;
    // For example: "Categories" for a heading, "  Science 2+#" for an expanded group holding the
    // selection, and "    Title *" for a selected article.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        const QString kind = at.data(SidebarModel::KindRole).toString();
        if (kind == u"header") {
            result.append(at.data(SidebarModel::NameRole).toString());
        } else if (kind == u"group") {
            QString marks;
            marks += at.data(SidebarModel::ExpandedRole).toBool() ? QStringLiteral("+") : QString();
            marks += at.data(SidebarModel::HoldsSelectionRole).toBool() ? QStringLiteral("#") : QString();
            result.append(QStringLiteral("  %1 %2%3")
                              .arg(at.data(SidebarModel::NameRole).toString())
                              .arg(at.data(SidebarModel::CountRole).toInt())
                              .arg(marks));
        } else {
            result.append(
                QStringLiteral("    ") + at.data(SidebarModel::TitleRole).toString() +
                (at.data(SidebarModel::IsSelectedRole).toBool() ? QStringLiteral(" *") : QString()));
        }
    }
    return result;
}

QStringList SidebarFixture::groupsOf(const QString &section)
{
    const QStringList all = lines();
    QStringList groups;
    // Scans the indented lines under the heading and stops at the next unindented one. If the
    // heading is missing, indexOf gives -1 and the scan starts at row 0. Article lines are
    // skipped. Trimming removes the indent but keeps the count and marks.
    for (qsizetype at = all.indexOf(section) + 1; at < all.size() && all.at(at).startsWith(u' '); ++at) {
        if (!all.at(at).startsWith(QStringLiteral("    "))) {
            groups.append(all.at(at).trimmed());
        }
    }
    return groups;
}

int SidebarFixture::rowOf(const QString &line)
{
    return int(lines().indexOf(line));
}

void SidebarFixture::toggle(const QString &groupLine)
{
    const int row = rowOf(groupLine);
    // The line must match exactly, including its count and marks.
    EXPECT_GE(row, 0) << groupLine.toStdString();
    sidebar().toggleExpanded(row);
}

} // namespace brevora::test
