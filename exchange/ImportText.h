#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace brevora {

// The file's text as UTF-8 without a byte order mark: a UTF-8 mark is dropped, and a file that starts
// with a UTF-16 mark is converted. Any other bytes are taken as UTF-8 as they are.
QByteArray importText(QByteArrayView bytes);

// A title as one line: control characters dropped, every run of white space one space, the ends trimmed.
// A title that only repeats the address is no title.
QString cleanTitle(const QString &title, const QString &address);

// Tags as the library keeps them: the pieces of each tag between commas (the library joins tags with
// commas), each on one trimmed line, empty ones and repeats dropped, the first spelling kept.
QStringList cleanTags(const QStringList &tags);

} // namespace brevora
