#include "exchange/NoteFileNames.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace brevora {
namespace {

// What every name must be, whatever the title: safe on Linux, macOS and Windows file systems.
void expectSafe(const QString &name)
{
    SCOPED_TRACE(name.toStdString());
    EXPECT_LE(name.toUtf8().size(), NoteFileNames::maxBytes);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".md")));
    EXPECT_GT(name.size(), 3);
    EXPECT_FALSE(name.contains(QStringLiteral("..")));
    EXPECT_FALSE(name.startsWith(u'.') || name.startsWith(u' '));
    const QString stem = name.chopped(3);
    EXPECT_FALSE(stem.endsWith(u'.') || stem.endsWith(u' '));
    EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f\\x7f-\\x9f]"))));
    EXPECT_EQ(name, name.normalized(QString::NormalizationForm_C));
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // no lone surrogate
    for (const QChar c : name) {
        EXPECT_TRUE(c.category() != QChar::Other_Format || c == QChar(0x200D) || c == QChar(0x200C))
            << int(c.unicode());
    }
}

TEST(NoteFileNames, TitlesBecomeSafeNames)
{
    const QString a97 = QString(97, u'a');
    const struct
    {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("Hello world"), QStringLiteral("Hello world.md")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a b c d e f g h i j.md")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("\u2026 \u2026 etc passwd.md")},
        {QStringLiteral(".."), QStringLiteral("\u2026.md")},
        {QStringLiteral("Wait... what?"), QStringLiteral("Wait\u2026 what.md")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden.md")},
        {QStringLiteral("Ends with a dot."), QStringLiteral("Ends with a dot.md")},
        {QStringLiteral("  spaced \t out \n "), QStringLiteral("spaced out.md")},
        {QStringLiteral("\u0007bell\u001b[31mred\u007f"), QStringLiteral("bell [31mred.md")},
        {QStringLiteral("\u202Egnp.exe"), QStringLiteral("gnp.exe.md")},
        {QStringLiteral("zero\u200Bwidth"), QStringLiteral("zero width.md")},
        {QStringLiteral("line\u2028separator"), QStringLiteral("line separator.md")},
        {QStringLiteral("CON"), QStringLiteral("_CON.md")},
        {QStringLiteral("nul.txt"), QStringLiteral("_nul.txt.md")},
        {QStringLiteral("com1"), QStringLiteral("_com1.md")},
        {QStringLiteral("Console"), QStringLiteral("Console.md")},
        {QString(), QStringLiteral("Untitled.md")},
        {QStringLiteral("///"), QStringLiteral("Untitled.md")},
        {QStringLiteral(". . ."), QStringLiteral("Untitled.md")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("Caf\u00e9.md")},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QStringLiteral("a\uFFFDb.md")},
        // At most 100 bytes with the extension, cut between characters as a reader sees them.
        {QString(200, u'a'), a97 + QStringLiteral(".md")},
        {QString(100, QChar(0x00e9)), QString(48, QChar(0x00e9)) + QStringLiteral(".md")},
        {QStringLiteral("\U0001F44D").repeated(50),
         QStringLiteral("\U0001F44D").repeated(24) + QStringLiteral(".md")},
        {QStringLiteral("q\u0307").repeated(40),
         QStringLiteral("q\u0307").repeated(32) + QStringLiteral(".md")},
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(10),
         QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(5) + QStringLiteral(".md")},
        {QString(96, u'a') + QStringLiteral(" b"), QString(96, u'a') + QStringLiteral(".md")},
        // Unassigned code points beyond the first plane, which the grapheme finder would cut in half.
        {QStringLiteral("\U000AEB00").repeated(30),
         QStringLiteral("\U000AEB00").repeated(24) + QStringLiteral(".md")},
        // One character of sixty combining marks is longer than a name may be: it is cut between them.
        {QString(60, QChar(0x0303)), QString(48, QChar(0x0303)) + QStringLiteral(".md")},
        {QString(95, u'a') + QStringLiteral(".\u00e9"), QString(95, u'a') + QStringLiteral(".md")},
    };
    for (const auto &[title, name] : cases) {
        NoteFileNames names;
        const QString taken = names.take(title);
        EXPECT_EQ(taken, name) << title.toStdString();
        expectSafe(taken);
    }
}

TEST(NoteFileNames, RepeatsAreNumberedAcrossCaseAndCompositionWithinTheLimit)
{
    NoteFileNames names;
    names.reserve(QStringLiteral("Existing.md"));
    const QString long97 = QString(97, u'x');
    const QStringList titles = {QStringLiteral("Existing"),
                                QStringLiteral("Same"),
                                QStringLiteral("SAME"),
                                QStringLiteral("Caf\u00e9"),
                                QStringLiteral("Cafe\u0301"),
                                long97,
                                long97,
                                QStringLiteral("Same (2)"),
                                QString(47, QChar(0x0303)),
                                QString(47, QChar(0x0303))};
    QStringList taken;
    for (const QString &title : titles) {
        taken.append(names.take(title));
        expectSafe(taken.last());
    }
    EXPECT_EQ(taken,
              QStringList({QStringLiteral("Existing (2).md"), QStringLiteral("Same.md"),
                           QStringLiteral("SAME (2).md"), QStringLiteral("Caf\u00e9.md"),
                           QStringLiteral("Caf\u00e9 (2).md"), long97 + QStringLiteral(".md"),
                           QString(93, u'x') + QStringLiteral(" (2).md"), QStringLiteral("Same (2) (2).md"),
                           QString(47, QChar(0x0303)) + QStringLiteral(".md"),
                           QString(46, QChar(0x0303)) + QStringLiteral(" (2).md")}));
}

} // namespace
} // namespace brevora
