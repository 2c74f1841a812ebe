#pragma once

#include "base/Result.h"
#include "library/Article.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <compare>

namespace brevora {

// The parts of an article that change independently across machines: the fields a read produces (the
// model's category among them), the favourite mark, the user's re-filing (category and subcategory) and
// the deleted mark. Each has its own clock; the newest change of each wins.
enum class FieldGroup
{
    content = 0,
    favorite = 1,
    filing = 2,
    deleted = 3,
};
inline constexpr int fieldGroupCount = 4;

// When a change was made and by which machine: ordered by time, then by machine id, so that every machine
// picks the same winner. Time 0 stands for a state that was never changed anywhere.
struct Clock
{
    qint64 time = 0;
    QString machine;

    friend bool operator==(const Clock &, const Clock &) = default;
    friend std::strong_ordering operator<=>(const Clock &a, const Clock &b)
    {
        if (const auto byTime = a.time <=> b.time; byTime != 0) {
            return byTime;
        }
        const int byMachine = QString::compare(a.machine, b.machine);
        return byMachine < 0 ? std::strong_ordering::less
                             : (byMachine > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
};

// An article as its row holds it, deleted or not.
struct StoredArticle
{
    Article article;
    bool isDeleted = false;

    friend bool operator==(const StoredArticle &, const StoredArticle &) = default;
};

// One change of one field group of one article, as one line of a change log (JSON). Everything in it is
// data: a reader checks each field and refuses a record it cannot trust.
struct ChangeRecord
{
    static constexpr int formatVersion = 1;

    QString url;
    FieldGroup group = FieldGroup::content;
    Clock clock;
    // The group's values, taken from the article; the other fields are left as they are.
    StoredArticle values;

    // The group's values of stored.
    static ChangeRecord of(const QString &url, FieldGroup group, Clock clock, const StoredArticle &stored);
    QByteArray toLine() const;
    // The record of one line, or why it cannot be used (damaged, from a newer build, out of bounds).
    static Result<ChangeRecord> fromLine(QByteArrayView line);
};

// A fixed digest of the group's values in stored, to tell whether a write changed them. The content's leaves
// out the category and subcategory, which the filing's covers whoever wrote them.
qint64 groupDigest(const StoredArticle &stored, FieldGroup group);

} // namespace brevora
