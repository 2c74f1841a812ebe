#pragma once

#include "library/ArticleEntry.h"

#include <QList>
#include <QUuid>

namespace brevora {

// One group of a grouping, made fresh (with a new id) each time a grouping is turned into records.
struct Site
{
    QUuid id;
    QString host;
    ArticleList articles;
};

struct Category
{
    QUuid id;
    QString category;
    ArticleList articles;
};

struct Tag
{
    QUuid id;
    QString tag;
    ArticleList articles;
};

template <typename Record>
QList<Record> groupRecords(const ArticleGrouping &grouping)
{
    QList<Record> records;
    records.reserve(qsizetype(grouping.size()));
    for (const auto &[name, articles] : grouping) {
        records.append(Record{QUuid::createUuid(), name, articles});
    }
    return records;
}

} // namespace brevora
