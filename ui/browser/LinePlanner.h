#pragma once

#include "ui/browser/SidebarLines.h"
#include "ui/browser/SidebarSearch.h"
#include "ui/browser/SidebarTree.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <vector>

namespace brevora {

// Makes the sidebar's lines under a new filter off the GUI thread: on a copy of the tree, a worker applies
// the filter, flattens the tree and finds the runs from the current lines to the new ones, so the GUI thread
// only announces the runs. One plan runs at a time; a filter wanted meanwhile is planned when it ends, and a
// plan made from lines or for a filter that are no longer current is not handed out.
class LinePlanner : public QObject
{
    Q_OBJECT

public:
    struct Filter
    {
        SidebarSearch::Marks kept;
        // Unset while the search's answer is still awaited: the tree searches or not as it did.
        std::optional<bool> searching;
    };
    struct Plan
    {
        // The tree under the filter.
        SidebarTree tree;
        // The lines the runs start from, and the lines they lead to.
        SidebarLines::Rows base;
        SidebarLines::Rows rows;
        std::vector<SidebarLines::Run> runs;
        quint64 filter = 0;
    };

    explicit LinePlanner(QObject *parent = nullptr);
    ~LinePlanner() override;

    // The filter the lines are to follow next.
    void want(Filter filter);
    // The lines followed a filter some other way: none is wanted any more.
    void forget() { m_wanted.reset(); }
    // Plans the wanted filter over tree and its lines, unless a plan runs (planned is emitted when it ends).
    void start(const SidebarTree &tree, const SidebarLines::Rows &lines);
    // The plan that ended, when it was made from lines and for the filter wanted now; the filter is then
    // no longer wanted.
    std::optional<Plan> take(const SidebarLines::Rows &lines);
    bool isRunning() const { return m_running; }
    void waitForWork();

signals:
    void planned();

private:
    std::optional<Filter> m_wanted;
    quint64 m_version = 0;
    QFutureWatcher<Plan> m_plan;
    bool m_running = false;
};

} // namespace brevora
