#pragma once

#include "base/Result.h"
#include "library/ReadQueueRows.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevora {

class ArticleCache;

// The reading queue's state in the library file (ReadQueueRows) through the store's connection and lock.
// Synchronous, any thread; each call answers its error, naming the library file.
class ReadQueueStore
{
public:
    // The store must outlive this object.
    explicit ReadQueueStore(ArticleCache &store) : m_store(&store) {}

    Result<QList<QueueEntry>> entries() const;
    Result<std::optional<QueueEntry>> claimNext(qint64 now, const QString &reader,
                                                const QStringList &passedOver = {}) const;
    Result<std::optional<qint64>> nextReadyTime() const;
    Status<> release(const QString &url, const QString &reader) const;
    Status<> releaseClaims(const std::function<bool(const QString &reader)> &isGone) const;
    Status<> recordFailure(const QueueEntry &entry) const;
    Status<> finish(const QString &url) const;
    Result<int> retryFailed(const std::optional<QString> &url = std::nullopt) const;

private:
    // Creates the table first when the work writes.
    Status<> use(bool writes, const std::function<Status<>(ReadQueueRows &)> &work) const;

    ArticleCache *m_store;
};

} // namespace brevora
