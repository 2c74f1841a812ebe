/*
 * Checks CsvReader against a table of inputs. Each input is pulled through next() until it returns
 * an empty optional, and the records that come out are compared with the expected start line,
 * fields and fault text. A separate test checks how columnsOf maps header names to column indexes.
 */
#include "exchange/CsvReader.h"

#include <gtest/gtest.h>

namespace brevora {
namespace {

struct Record
{
    qsizetype line;
    QStringList fields;
    const char *fault; // a part of the fault, or "" for none
};

QStringList fields(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts) {
        list.append(QString::fromUtf8(text));
    }
    return list;
}

TEST(CsvReader, ReadsRecordsAsRfc4180WritesThemAndFaultsBadQuoting)
{
    // Each case has a trace name, the raw bytes and the records expected in order. The "nothing"
    // case expects next() to give no record at all.
    const struct
    {
        const char *name;
        QByteArray text;
        QList<Record> records;
    } cases[] = {
        {"plain", "a,b\nc,d", {{1, fields({"a", "b"}), ""}, {2, fields({"c", "d"}), ""}}},
        {"crlf and blank lines",
         "a,b\r\n\r\n\nc,d\r\n",
         {{1, fields({"a", "b"}), ""}, {4, fields({"c", "d"}), ""}}},
        {"empty fields", ",\n,,x,\n", {{1, fields({"", ""}), ""}, {2, fields({"", "", "x", ""}), ""}}},
        {"a trailing comma at the very end", "a,", {{1, fields({"a", ""}), ""}}},
        {"quoted comma, quote, line break",
         "\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\nnext",
         {{1, fields({"a,b", "say \"hi\"", "two\r\nlines"}), ""}, {3, fields({"next"}), ""}}},
        {"empty quoted field", "\"\",x", {{1, fields({"", "x"}), ""}}},
        {"a quote inside a plain field is text", "ab\"c,d", {{1, fields({"ab\"c", "d"}), ""}}},
        {"text after a closing quote ends the record at its line's end",
         "\"a\"b,c\nnext",
         {{1, fields({"a"}), "text after the closing quote of field 1"}, {2, fields({"next"}), ""}}},
        {"a quote never closed takes the rest",
         "ok\n\"open,\nmore\nlast",
         {{1, fields({"ok"}), ""},
          {2, fields({"open,\nmore\nlast"}),
           "opened on line 2 is never closed, so the rest of the file (to line 4)"}}},
        {"a carriage return alone is text", "a\rb,c", {{1, fields({"a\rb", "c"}), ""}}},
        {"utf-8 is kept", "caf\xC3\xA9,\"\xE2\x80\x94\"", {{1, fields({"caf\u00e9", "\u2014"}), ""}}},
        {"nothing", "", {}},
    };
    for (const auto &[name, text, expected] : cases) {
        SCOPED_TRACE(name);
        CsvReader reader(text);
        QList<CsvRecord> read;
        // Reads until next() returns an empty optional, so a reader that never ran out of records
        // would hang here.
        while (std::optional<CsvRecord> record = reader.next()) {
            read.append(*record);
        }
        // A fatal check, so the index loop below never reads past either list.
        ASSERT_EQ(read.size(), expected.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read.at(i).line, expected.at(i).line);
            EXPECT_EQ(read.at(i).fields, expected.at(i).fields);
            const QString fault = QString::fromUtf8(expected.at(i).fault);
            // An empty needle is contained in every string, so this check alone tells "no fault"
            // apart from "some fault". The contains check that follows then matches the expected
            // part.
            EXPECT_EQ(read.at(i).fault.isEmpty(), fault.isEmpty()) << read.at(i).fault.toStdString();
            EXPECT_TRUE(read.at(i).fault.contains(fault)) << read.at(i).fault.toStdString();
        }
    }
}

TEST(CsvReader, ColumnsAreFoundWithoutCaseOrSpacesAndTheFirstOfARepeatWins)
{
    // " URL " is trimmed and lowercased to "url" at index 0, and the later "url" at index 2 leaves
    // it unchanged. That gives two keys, not three.
    const QHash<QString, qsizetype> columns = CsvReader::columnsOf(fields({" URL ", "Title", "url"}));
    EXPECT_EQ(columns.value(QStringLiteral("url")), 0);
    EXPECT_EQ(columns.value(QStringLiteral("title")), 1);
    EXPECT_EQ(columns.size(), 2);
}

} // namespace
} // namespace brevora
