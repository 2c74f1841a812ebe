#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <unordered_map>
#include <vector>

namespace brevora {

// The summaries the sidebar's search looks in, lower-cased as the search folds them, read straight from the
// library's database file by row position (the listings carry no summaries). Each read opens a connection of
// its own and reads in short transactions, so writers of the file never wait long. Any thread but the GUI
// thread: the sidebar runs these on a worker.
class FoldedSummaries
{
public:
    using ByPosition = std::unordered_map<qint64, QByteArray>;

    // Every live row's summary.
    static Result<ByPosition> readAll(const QString &databasePath);
    // The summaries of the live rows among positions; a position without a live row is left out.
    static Result<ByPosition> read(const QString &databasePath, const std::vector<qint64> &positions);
};

} // namespace brevora
