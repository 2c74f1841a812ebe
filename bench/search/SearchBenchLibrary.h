#pragma once

#include <QString>
#include <QStringList>

namespace brevora::bench {

// The vocabulary of the search bench library, most frequent word first: made-up words of two to four
// syllables, drawn with Zipf's law as words are in real text.
const QStringList &searchVocabulary();

// A documents folder holding db.sqlite3 with count live articles of realistic size and wording (8 KB page
// text and 1.5 KB summary of varied words, a title of its own, 500 hosts, 300 tags, six categories, one in
// ten a favourite), written in one transaction once and kept under the build's bench-data folder between
// runs.
QString searchBenchLibrary(int count);

} // namespace brevora::bench
