#pragma once

#include <QRandomGenerator>
#include <QString>

namespace brevora::bench {

// Text of about the given length from a small vocabulary.
QString words(QRandomGenerator &random, int bytes);

// The address of article number in a bench library.
QString benchArticleUrl(int number);

// A documents folder holding db.sqlite3 with count live articles of realistic size (8 KB page text, a
// 1.5 KB summary of its own per article, 500 hosts, 300 tags, six categories, one in ten a favourite),
// made once under the build's bench-data folder and kept between runs.
QString benchLibrary(const QString &name, int count);

} // namespace brevora::bench
