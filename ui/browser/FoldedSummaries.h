#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace brevora {

// The summaries the sidebar's search looks in, lower-cased as the search folds them, read straight from the
// library's database file by row position (the listings carry no summaries). Each read opens a connection of
// its own and reads in short transactions, so writers of the file never wait long. Any thread but the GUI
// thread: the sidebar runs these on a worker. Each summary goes to the sink as soon as it is read, so the
// whole library's summaries are never in memory at once.
class FoldedSummaries
{
public:
    using Sink = std::function<void(qint64 position, QByteArray foldedSummary)>;

    // Every live row's summary.
    static Status<> readAll(const QString &databasePath, const Sink &sink);
    // The summaries of the live rows among positions; a position without a live row is left out.
    static Status<> read(const QString &databasePath, const std::vector<qint64> &positions, const Sink &sink);
};

} // namespace brevora
