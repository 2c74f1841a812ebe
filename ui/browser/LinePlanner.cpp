/*
 * Runs one plan at a time on a QFutureWatcher. want records a filter and raises a version. start
 * copies the tree, that filter, the shared current lines and the version into a worker. take hands
 * the result out only while that same filter is still wanted and the lines it started from are
 * still the list shown.
 */
#include "ui/browser/LinePlanner.h"

#include <QtConcurrent>

namespace brevora {

LinePlanner::LinePlanner(QObject *parent) : QObject(parent)
{
    // Cleared before planned is emitted, because take and start both refuse while m_running is
    // set, and adoptPlan calls them from that signal.
    connect(&m_plan, &QFutureWatcherBase::finished, this, [this] {
        m_running = false;
        emit planned();
    });
}

LinePlanner::~LinePlanner()
{
    waitForWork();
}

void LinePlanner::waitForWork()
{
    if (m_plan.isRunning()) {
        m_plan.waitForFinished();
    }
}

void LinePlanner::want(Filter filter)
{
    m_wanted = std::move(filter);
    ++m_version;
}

void LinePlanner::start(const SidebarTree &tree, const SidebarLines::Rows &lines)
{
    if (m_running || !m_wanted) {
        return;
    }
    m_running = true;
    m_plan.setFuture(QtConcurrent::run(
        [tree = SidebarTree(tree), filter = *m_wanted, base = lines, version = m_version]() mutable {
            if (filter.searching) {
                tree.setSearching(*filter.searching);
            }
            tree.applyFilter(std::move(filter.kept));
            auto rows = std::make_shared<const std::vector<SidebarRow>>(tree.rows());
            std::vector<SidebarLines::Run> runs = SidebarLines::plan(*base, *rows);
            return Plan{std::move(tree), std::move(base), std::move(rows), std::move(runs), version};
        }));
}

std::optional<LinePlanner::Plan> LinePlanner::take(const SidebarLines::Rows &lines)
{
    if (m_running || m_plan.future().resultCount() == 0) {
        return std::nullopt;
    }
    Plan plan = m_plan.future().takeResult();
    // base is compared as a shared pointer, so equal lines in a different list still count as
    // changed.
    if (!m_wanted || plan.base != lines || plan.filter != m_version) {
        return std::nullopt;
    }
    m_wanted.reset();
    return plan;
}

} // namespace brevora
