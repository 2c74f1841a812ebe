/*
 * Carries groupings from any thread to the main thread: hand stores the chosen families under the
 * mutex and queues publishPending, which takes and clears them, then replaces each taken view and
 * emits its signal.
 */
#include "library/GroupingsPublisher.h"

#include <QCoreApplication>

namespace brevora {

// Views start as empty groupings, so the accessors can dereference them before the first publish.
GroupingsPublisher::GroupingsPublisher(QObject *parent)
    : QObject(parent), m_byCategory(std::make_shared<const ArticleGrouping>()),
      m_bySite(std::make_shared<const ArticleGrouping>()), m_byTag(std::make_shared<const ArticleGrouping>())
{}

void GroupingsPublisher::hand(const Groupings &snapshot, int families)
{
    {
        std::lock_guard lock(m_mutex);
        if ((families & sites) != 0) {
            m_pending.bySite = snapshot.bySite;
        }
        if ((families & categories) != 0) {
            m_pending.byCategory = snapshot.byCategory;
        }
        if ((families & tags) != 0) {
            m_pending.byTag = snapshot.byTag;
        }
        // Families accumulate across hands; the queued publishes that come after the first find
        // nothing pending and do nothing.
        m_pendingFamilies |= families;
    }
    // Without an application there is no event loop to run a queued call.
    if (QCoreApplication::instance() == nullptr) {
        publishPending();
        return;
    }
    QMetaObject::invokeMethod(this, &GroupingsPublisher::publishPending, Qt::QueuedConnection);
}

void GroupingsPublisher::publishPending()
{
    Groupings published;
    int families = 0;
    {
        std::lock_guard lock(m_mutex);
        // Emptying the pending state under the lock lets signals run unlocked; a hand during them
        // queues its own publish.
        published = std::exchange(m_pending, Groupings{});
        families = std::exchange(m_pendingFamilies, 0);
    }
    if ((families & sites) != 0) {
        m_bySite = published.bySite;
        emit bySiteChanged();
    }
    if ((families & categories) != 0) {
        m_byCategory = published.byCategory;
        emit byCategoryChanged();
    }
    if ((families & tags) != 0) {
        m_byTag = published.byTag;
        emit byTagChanged();
    }
}

} // namespace brevora
