/*
 * Tests diffRows, which turns one row list into the next as remove, insert and move steps, and
 * SidebarLines::replaceInOrder, which announces such changes to a view. carryOut applies the steps
 * the way a list model would and checks their ranges. Each case therefore checks both the exact
 * steps and that they rebuild the next list. The SidebarLines test replays fifty random
 * replacements on a mirrored QStringList through the announcement callbacks, checking at each
 * callback that model and mirror agree.
 */
#include "ui/browser/RowDiff.h"
#include "ui/browser/SidebarLines.h"

#include <QRandomGenerator>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace brevora;

namespace {

std::vector<QString> rows(const QString &spaced)
{
    // Splitting skips empty parts, so an empty string gives no rows.
    std::vector<QString> result;
    for (const QString &row : spaced.split(u' ', Qt::SkipEmptyParts)) {
        result.push_back(row);
    }
    return result;
}

// A step as text: "-2..3" removes rows 2 to 3, "+1..2" inserts rows 1 to 2, "4>1" moves row 4 before row 1.
QString describe(const RowStep &step)
{
    switch (step.kind) {
    case RowStep::remove:
        return QStringLiteral("-%1..%2").arg(step.first).arg(step.last);
    case RowStep::insert:
        return QStringLiteral("+%1..%2").arg(step.first).arg(step.last);
    case RowStep::move:
        return QStringLiteral("%1>%2").arg(step.first).arg(step.to);
    }
    return {};
}

// Carries the steps out on current the way a list model does, checking each step's numbers as it goes.
std::vector<QString> carryOut(std::vector<QString> current, const std::vector<QString> &next,
                              const std::vector<RowStep> &steps)
{
    for (const RowStep &step : steps) {
        EXPECT_LE(0, step.first);
        EXPECT_LE(step.first, step.last);
        switch (step.kind) {
        case RowStep::remove:
            // A removal range must lie inside the list as it stands after the earlier steps.
            EXPECT_LT(step.last, int(current.size()));
            current.erase(current.begin() + step.first, current.begin() + step.last + 1);
            break;
        case RowStep::insert:
            EXPECT_LE(step.first, int(current.size()));
            // Inserted rows are copied from next at the same indices. So by the time an insert
            // runs, every row before it must already match next.
            current.insert(current.begin() + step.first, next.begin() + step.first,
                           next.begin() + step.last + 1);
            break;
        case RowStep::move: {
            EXPECT_EQ(step.first, step.last);
            EXPECT_LT(step.to, step.first) << "rows only move up";
            // The row is copied before erasing. Since the target is above the source, erasing
            // leaves that target index unchanged.
            const QString moved = current[size_t(step.first)];
            current.erase(current.begin() + step.first);
            current.insert(current.begin() + step.to, moved);
            break;
        }
        }
    }
    return current;
}

TEST(RowDiffTest, StepsTurnTheCurrentRowsIntoTheNextOnes)
{
    struct Case
    {
        const char *what;
        const char *current;
        const char *next;
        std::vector<const char *> steps;
    };
    // Headings are capitals, groups lower case, articles digits (under the group before them).
    const Case cases[] = {
        {"identical lists", "C sci 1 2 S", "C sci 1 2 S", {}},
        {"both empty", "", "", {}},
        {"empty to full", "", "C sci 1 S", {"+0..3"}},
        {"full to empty", "C sci 1 S", "", {"-0..3"}},
        {"a group expands", "C sci biz S", "C sci 1 2 biz S", {"+2..3"}},
        {"a group collapses", "C sci 1 2 biz S", "C sci biz S", {"-2..3"}},
        {"one group collapses as another expands", "C sci 1 2 biz S", "C sci biz 3 S", {"-2..3", "+3..3"}},
        {"insertions in several places", "C b d S", "C a b c d e S", {"+1..1", "+3..3", "+5..5"}},
        {"removals in several places, from the end", "C a b c d e S", "C b d S", {"-5..5", "-3..3", "-1..1"}},
        {"a tag overtakes two others", "T a b c", "T c a b", {"3>1"}},
        {"the order reversed", "T a b c d", "T d c b a", {"4>1", "4>2", "4>3"}},
        {"removal, insertion and move together",
         "C a 1 b S x y",
         "C b 2 a S y x",
         {"-2..2", "2>1", "+2..2", "6>5"}},
    };
    for (const Case &c : cases) {
        const std::vector<QString> current = rows(QString::fromUtf8(c.current));
        const std::vector<QString> next = rows(QString::fromUtf8(c.next));
        // Trace of the mixed case from "C a 1 b S x y": -2..2 gives "C a b S x y"; 2>1 gives "C b
        // a S x y"; +2..2 takes next[2] = "2" for "C b 2 a S x y"; 6>5 gives "C b 2 a S y x".
        // Removals run from the end so earlier indices stay valid.
        const std::vector<RowStep> steps = diffRows(current, next);
        QStringList described;
        for (const RowStep &step : steps) {
            described.append(describe(step));
        }
        QStringList expected;
        for (const char *step : c.steps) {
            expected.append(QString::fromUtf8(step));
        }
        EXPECT_EQ(described, expected) << c.what;
        // Besides matching the expected text, the steps must rebuild next exactly when applied in
        // order.
        EXPECT_EQ(carryOut(current, next, steps), next) << c.what;
    }
}

TEST(RowDiffTest, RowsAreToldApartByTheirKeyAlone)
{
    struct Row
    {
        int key;
        QString shown;
    };
    const std::vector<Row> current{{1, QStringLiteral("Alpha")}, {2, QStringLiteral("Beta")}};
    const std::vector<Row> next{{1, QStringLiteral("Alpha, retitled")}, {2, QStringLiteral("Beta")}};
    // Rows are matched only by the projected key, so a changed title alone needs no step.
    EXPECT_TRUE(diffRows(current, next, &Row::key).empty()) << "a retitled row is the same row";
    const std::vector<Row> swapped{{2, QStringLiteral("Beta")}, {1, QStringLiteral("Alpha")}};
    // Swapping two rows is a single move: row 1 moves to place 0.
    EXPECT_EQ(diffRows(current, swapped, &Row::key), (std::vector<RowStep>{{RowStep::move, 1, 1, 0}}));
}

// Lines of one layout, each named by its place in the tree: family, group, article (-1 for a group line).
SidebarRow line(int family, int group, int article)
{
    // The row is value-initialised, so fields not set here start at zero.
    SidebarRow row{};
    row.family = GroupFamily(family);
    row.group = group;
    row.article = article;
    return row;
}

QString name(const SidebarRow &row)
{
    return QStringLiteral("%1.%2.%3").arg(int(row.family)).arg(row.group).arg(row.article);
}

// The list a view keeps by following the announcements, and what it reads at each place after every one.
TEST(SidebarLines, ReplacingInTheTreesOrderAnnouncesRunsAViewCanFollowLineByLine)
{
    // 3 families × 4 groups × 6 lines gives 72 lines in tree order; each group line (-1) comes
    // before its articles.
    std::vector<SidebarRow> every;
    for (int family = 0; family < 3; ++family) {
        for (int group = 0; group < 4; ++group) {
            for (int article = -1; article < 5; ++article) {
                every.push_back(line(family, group, article));
            }
        }
    }
    // A fixed seed makes every run draw the same lists.
    QRandomGenerator random(7);
    const auto someOf = [&] {
        std::vector<SidebarRow> some;
        // Each call picks a share from 1 to 3. Each line is then kept with chance share/4, and the
        // lines stay in tree order.
        const int share = random.bounded(1, 4);
        for (const SidebarRow &row : every) {
            if (random.bounded(4) < share) {
                some.push_back(row);
            }
        }
        return some;
    };
    SidebarLines lines;
    QStringList view;
    bool consistent = true;
    // Compares the model's lines with the mirror. Once consistent is false, it stays false.
    const auto check = [&] {
        consistent = consistent && lines.size() == int(view.size());
        for (int at = 0; consistent && at < lines.size(); ++at) {
            consistent = name(lines.at(at)) == view.at(at);
        }
    };
    int pendingFirst = -1;
    int pendingLast = -1;
    // The callbacks are given by position. Before a removal, the old lines are checked and then
    // dropped from the mirror. After a removal, the lines are checked. Before an insertion, the
    // range is recorded. After it, the new lines are read from the model. The last two
    // announcements must never come.
    const SidebarLines::Announcements follow{[&](int first, int last) {
                                                 check();
                                                 view.remove(first, last - first + 1);
                                             },
                                             [&] { check(); },
                                             [&](int first, int last) {
                                                 check();
                                                 pendingFirst = first;
                                                 pendingLast = last;
                                             },
                                             [&] {
                                                 // The view reads the inserted lines from the model once they
                                                 // are in.
                                                 for (int at = pendingFirst; at <= pendingLast; ++at) {
                                                     view.insert(at, name(lines.at(at)));
                                                 }
                                                 check();
                                             },
                                             [&](int, int) { consistent = false; },
                                             [&] { consistent = false; }};
    for (int round = 0; round < 50; ++round) {
        // Every tenth round empties the list, to cover removing every line.
        const std::vector<SidebarRow> next = round % 10 == 9 ? std::vector<SidebarRow>{} : someOf();
        lines.replaceInOrder(next, follow);
        QStringList expected;
        for (const SidebarRow &row : next) {
            expected.append(name(row));
        }
        // The mirror must match throughout, and must end equal to next.
        ASSERT_TRUE(consistent) << round;
        ASSERT_EQ(view, expected) << round;
        ASSERT_EQ(lines.rows().size(), next.size());
    }
}

} // namespace
