#pragma once

#include "library/LibraryIndex.h"

#include <QObject>

#include <mutex>

namespace brevora {

// Takes the groupings from whichever thread refreshed them to the main thread, which publishes them as
// three views: each replaced whole, never edited in place, and announced by its own signal. Lives on the
// main thread; hand may be called from any thread.
class GroupingsPublisher : public QObject
{
    Q_OBJECT

public:
    enum Family
    {
        sites = 1,
        categories = 2,
        tags = 4,
        allFamilies = sites | categories | tags
    };

    explicit GroupingsPublisher(QObject *parent);

    // Takes these families of the snapshot as the next to publish, over any handed before and not yet
    // published, and has them published on the main thread (at once without an application).
    void hand(const Groupings &snapshot, int families);

    // The published views. Main thread only.
    const ArticleGrouping &byCategory() const { return *m_byCategory; }
    const ArticleGrouping &bySite() const { return *m_bySite; }
    const ArticleGrouping &byTag() const { return *m_byTag; }

signals:
    void byCategoryChanged();
    void bySiteChanged();
    void byTagChanged();

private:
    void publishPending();

    // Guards the groupings handed and not yet published.
    std::mutex m_mutex;
    Groupings m_pending;
    int m_pendingFamilies = 0;

    ArticleGroupingRef m_byCategory;
    ArticleGroupingRef m_bySite;
    ArticleGroupingRef m_byTag;
};

} // namespace brevora
