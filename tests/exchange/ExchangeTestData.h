#pragma once

#include "exchange/ImportResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace brevora::test {

// A sample file under tests/exchange/data.
QString exchangeData(const QString &name);
QByteArray readExchangeData(const QString &name);

// A link as a test expects it: the date is ISO 8601 in UTC, or empty for none.
struct ExpectedLink
{
    const char *url;
    const char *title;
    const char *date;
    QStringList tags;
    bool favourite;
    const char *place;
};

// Compares every link of a result, field by field, in order.
void expectLinks(const ImportResult &result, const QList<ExpectedLink> &expected);
// Compares the skipped entries in order: the place exactly, the reason by a part of it.
void expectSkipped(const ImportResult &result, const QList<std::pair<const char *, const char *>> &expected);

// A zip archive holding these files, written by libzip.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files);

} // namespace brevora::test
