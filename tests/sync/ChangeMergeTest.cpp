/*
 * Tests the sync layer: merging change records per field group must give the same article in every
 * arrival order, a record must read back from its one-line form, the change log reader must skip
 * the lines it rejects and keep the rest, the value digest must stay fixed and keep values apart,
 * and a machine id must be made once and then loaded. Step, recordOf and merged turn a short table
 * into records for one url and fold them into a fresh article, so each case compares only the four
 * fields of an Outcome.
 */
#include "sync/ChangeMerge.h"
#include "sync/ChangeLogReader.h"
#include "sync/MachineId.h"
#include "sync/ValueDigest.h"
#include "tests/pipeline/OutputCapture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace brevora::test {
namespace {

const QString url = QStringLiteral("https://a.example/story");
const QString machineA = QStringLiteral("aaaaaaaaaaaaaaaa");
// machineB compares higher than machineA as text, which the tie case relies on.
const QString machineB = QStringLiteral("bbbbbbbbbbbbbbbb");

// One change of the table below: a group with its clock and the value it carries (the title for the
// content, the category for content and filing, the flag for the favourite and deleted marks).
struct Step
{
    FieldGroup group;
    qint64 time;
    QString machine;
    QString text;
    bool flag = false;
};

ChangeRecord recordOf(const Step &step)
{
    // The same text fills title and category and the same flag fills favourite and deleted, so one
    // Step can stand for a change of any group.
    StoredArticle values;
    values.article.url = url;
    values.article.title = step.text;
    values.article.category = step.text;
    values.article.isFavorite = step.flag;
    values.isDeleted = step.flag;
    return ChangeRecord::of(url, step.group, Clock{step.time, step.machine}, values);
}

struct Outcome
{
    QString title;
    QString category;
    bool isFavorite;
    bool isDeleted;
};

Outcome merged(const std::vector<Step> &steps)
{
    // Starts as an article never seen: no values, not existing, no clocks; apply's answer is
    // ignored because only the end state is compared.
    StoredArticle stored;
    bool exists = false;
    GroupClocks clocks;
    for (const Step &step : steps) {
        std::ignore = ChangeMerge::apply(stored, exists, clocks, recordOf(step));
    }
    return Outcome{stored.article.title, stored.article.category, stored.article.isFavorite,
                   stored.isDeleted};
}

struct MergeCase
{
    const char *name;
    std::vector<Step> steps;
    Outcome expected;
};

TEST(ChangeMerge, NewestChangePerGroupWinsInAnyOrder)
{
    using enum FieldGroup;
    // In the tie case both reads carry time 10, so machineB's b is expected whichever arrives
    // first; in the revive case the deleted flag set at 20 gives way to the one cleared at 30.
    const std::vector<MergeCase> cases = {
        {"the newer read wins",
         {{content, 10, machineA, u"old"_qs}, {content, 20, machineB, u"new"_qs}},
         {u"new"_qs, u"new"_qs, false, false}},
        {"a tie goes to the higher machine id",
         {{content, 10, machineB, u"b"_qs}, {content, 10, machineA, u"a"_qs}},
         {u"b"_qs, u"b"_qs, false, false}},
        {"a star on one machine and a re-filing on the other are both kept",
         {{content, 10, machineA, u"read"_qs},
          {favorite, 30, machineA, {}, true},
          {filing, 20, machineB, u"Health"_qs}},
         {u"read"_qs, u"Health"_qs, true, false}},
        {"a re-filing older than the read gives way to its category",
         {{filing, 10, machineB, u"Health"_qs}, {content, 20, machineA, u"Science"_qs}},
         {u"Science"_qs, u"Science"_qs, false, false}},
        {"a later add revives a delete",
         {{content, 10, machineA, u"x"_qs},
          {deleted, 20, machineA, {}, true},
          {deleted, 30, machineB, {}, false}},
         {u"x"_qs, u"x"_qs, false, false}},
        {"a later delete wins over an add",
         {{deleted, 10, machineB, {}, false},
          {content, 10, machineB, u"x"_qs},
          {deleted, 40, machineA, {}, true}},
         {u"x"_qs, u"x"_qs, false, true}},
        {"a mark alone makes a live article", {{favorite, 5, machineA, {}, true}}, {{}, {}, true, false}},
    };
    const auto before = [](const Step &a, const Step &b) {
        // Orders by time, then machine, then group, so no two steps of a case compare equal and
        // every order counts as distinct.
        return std::tie(a.time, a.machine, a.group) < std::tie(b.time, b.machine, b.group);
    };
    for (const MergeCase &test : cases) {
        std::vector<Step> steps = test.steps;
        // next_permutation walks forward from the order it is given and stops after the last one,
        // so starting sorted visits all 3! = 6 orders of a three-step case; the do-while checks
        // the sorted order itself too.
        std::sort(steps.begin(), steps.end(), before);
        do {
            const Outcome outcome = merged(steps);
            EXPECT_EQ(outcome.title, test.expected.title) << test.name;
            EXPECT_EQ(outcome.category, test.expected.category) << test.name;
            EXPECT_EQ(outcome.isFavorite, test.expected.isFavorite) << test.name;
            EXPECT_EQ(outcome.isDeleted, test.expected.isDeleted) << test.name;
        } while (std::next_permutation(steps.begin(), steps.end(), before));
    }
}

TEST(ChangeMerge, AnOlderOrEqualChangeIsNotApplied)
{
    StoredArticle stored;
    bool exists = false;
    GroupClocks clocks;
    const ChangeRecord newer = recordOf({FieldGroup::favorite, 20, machineA, {}, true});
    EXPECT_TRUE(ChangeMerge::apply(stored, exists, clocks, newer));
    // The same record again has an equal clock and is refused.
    EXPECT_FALSE(ChangeMerge::apply(stored, exists, clocks, newer));
    // Time 19 is older than 20, and the higher machine id does not outweigh that; the favourite
    // stays set.
    EXPECT_FALSE(ChangeMerge::apply(stored, exists, clocks,
                                    recordOf({FieldGroup::favorite, 19, machineB, {}, false})));
    EXPECT_TRUE(stored.article.isFavorite);
}

TEST(ChangeRecord, EveryGroupReadsBackAsWritten)
{
    StoredArticle stored;
    Article &article = stored.article;
    article.url = url;
    article.host = u"a.example"_qs;
    // Quotes, a newline, a non-ASCII letter and a tag holding a comma exercise the escaping of the
    // one-line form.
    article.title = u"Ein Tag in Zürich \"quoted\"\n"_qs;
    article.article = u"Text"_qs;
    article.summary = u"**Sum**"_qs;
    article.category = u"Technology"_qs;
    article.subcategory = u"AI"_qs;
    article.tags = {u"one"_qs, u"two, three"_qs};
    article.modifiedDate = QDateTime(QDate(2026, 12, 13), QTime(10, 11, 12, 345), Qt::UTC);
    article.isFavorite = true;
    stored.isDeleted = true;
    for (int group = 0; group < fieldGroupCount; ++group) {
        const ChangeRecord record =
            ChangeRecord::of(url, FieldGroup(group), Clock{1765600000123, machineA}, stored);
        const QByteArray line = record.toLine();
        // The log is read line by line, so a record must never contain a line break.
        EXPECT_FALSE(line.contains('\n'));
        Result<ChangeRecord> read = ChangeRecord::fromLine(line);
        ASSERT_TRUE(read) << read.error().description.toStdString();
        EXPECT_EQ(read.value().clock, record.clock);
        EXPECT_EQ(read.value().group, record.group);
        // Digests of the group's fields are compared rather than each field, so only what that
        // group carries has to survive.
        EXPECT_EQ(groupDigest(read.value().values, FieldGroup(group)), groupDigest(stored, FieldGroup(group)))
            << line.toStdString();
    }
}

TEST(ChangeLogReader, SkipsWhatItCannotTrustAndReadsTheRest)
{
    const QByteArray good =
        ChangeRecord::of(url, FieldGroup::favorite, Clock{1000, machineA}, StoredArticle{}).toLine();
    const struct
    {
        const char *why;
        QByteArray line;
    } bad[] = {
        {"cut short", good.left(good.size() / 2)},
        {"not JSON", "\x01\x02garbage"},
        {"a newer format", QByteArray(good).replace("\"v\":1", "\"v\":2")},
        {"a file address", QByteArray(good).replace("https://a.example/story", "file:///etc/passwd")},
        {"a path as machine", QByteArray(good).replace(machineA.toLatin1(), "../../../../etc")},
        {"no time", QByteArray(good).replace("\"t\":1000", "\"t\":\"soon\"")},
        {"an unknown group", QByteArray(good).replace("\"favorite\"", "\"everything\"")},
        {"a flag that is not one", QByteArray(good).replace("\"f\":false", "\"f\":\"yes\"")},
    };
    // The file starts and ends with the good line around the bad ones, so exactly two records show
    // that each bad line is skipped and reading goes on after it.
    QByteArray file = good + '\n';
    for (const auto &line : bad) {
        // Each bad line must also fail on its own; a replace that found nothing would leave a good
        // line and fail here.
        ASSERT_FALSE(ChangeRecord::fromLine(line.line)) << line.why;
        file += line.line + '\n';
    }
    file += good;
    const QList<ChangeRecord> records = ChangeLogReader::parse(file, u"test"_qs);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.first().url, url);
}

TEST(ChangeLogReader, ReadsAFileInPiecesAndSkipsALineTooLongToTrust)
{
    // Long lines that cross the pieces the file is read in, one line far too long among them, and a last
    // line without its line break.
    StoredArticle stored;
    stored.article.article = QString(20'000, u'x');
    QByteArray file;
    for (int i = 0; i < 150; ++i) {
        stored.article.title = QString::number(i);
        file += ChangeRecord::of(url, FieldGroup::content, Clock{1000 + i, machineA}, stored).toLine() + '\n';
        if (i == 100) {
            file += QByteArray(ChangeLogReader::longestLine + 10, 'y') + '\n';
        }
    }
    file.chop(1);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"00000000000001.jsonl"_qs);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(file), file.size());
    out.close();
    file.clear();

    QStringList titles;
    QString output;
    {
        // The reader reports skipped lines on standard output, which this captures for the check
        // below.
        StdoutCapture captured;
        const Status<> read = ChangeLogReader::read(path, 64, [&](QList<ChangeRecord> &&records) -> Status<> {
            for (const ChangeRecord &record : records) {
                titles.append(record.values.article.title);
            }
            return Done{};
        });
        ASSERT_TRUE(read) << read.error().description.toStdString();
        output = captured.text();
    }
    ASSERT_EQ(titles.size(), 150);
    EXPECT_EQ(titles.first(), u"0"_qs);
    EXPECT_EQ(titles.last(), u"149"_qs);
    EXPECT_TRUE(output.contains(u"line 102: the line is too long"_qs)) << output.toStdString();
}

TEST(ValueDigest, StaysTheSameAcrossBuildsAndTellsWhereEachValueEnds)
{
    // Kept beside the library from one run to the next: a changed function would take every value for
    // changed.
    EXPECT_EQ(ValueDigest().add(u"Ein Tag"_qs).add(QStringList{u"a"_qs}).add(true).value(),
              Q_INT64_C(-3952855155508829));
    // Splitting the same characters differently must change the digest, so where a value ends
    // counts, not just the joined text.
    EXPECT_NE(ValueDigest().add(u"ab"_qs).add(u"c"_qs).value(),
              ValueDigest().add(u"a"_qs).add(u"bc"_qs).value());
    // A two-item list must differ from a one-item list followed by a text with the same item.
    EXPECT_NE(ValueDigest().add(QStringList{u"a"_qs, u"b"_qs}).value(),
              ValueDigest().add(QStringList{u"a"_qs}).add(u"b"_qs).value());
    // A change in any character, the last ones of a text included, changes the digest.
    QSet<qint64> seen;
    for (int length = 1; length <= 9; ++length) {
        for (const char16_t last : {u'a', u'b'}) {
            QString text(length, u'x');
            text.back() = QChar(last);
            seen.insert(ValueDigest().add(text).value());
        }
    }
    // Nine lengths times two last letters give 18 texts, and all 18 digests must differ.
    EXPECT_EQ(seen.size(), 18);
}

TEST(MachineId, IsMadeOnceAndKept)
{
    QTemporaryDir folder;
    Result<QString> first = MachineId::load(folder.path());
    ASSERT_TRUE(first);
    EXPECT_TRUE(MachineId::isValid(first.value()));
    // A second load from the same folder answers the first id, so the id is stored there.
    EXPECT_EQ(MachineId::load(folder.path()).value(), first.value());
    // Uppercase letters, a four-character id and one with path separators must all fail.
    for (const QString &id : {u"0123456789ABCDEF"_qs, u"0123"_qs, u"../0123456789abc"_qs}) {
        EXPECT_FALSE(MachineId::isValid(id)) << id.toStdString();
    }
}

} // namespace
} // namespace brevora::test
