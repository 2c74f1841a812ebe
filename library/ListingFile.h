#pragma once

#include "base/Result.h"
#include "library/ArticleEntry.h"
#include "library/LibraryStamp.h"
#include "library/NameTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace brevora {

// A copy of a library's live articles as the groupings list them, kept in the caches folder so that a start
// can file them without reading the table. Never the source of truth: the copy names the library file and
// the stamp of the state it was taken from, and is only used while the file still has that stamp. Names are
// stored once and referred to by number, texts as UTF-16 ready to use; a checksum covers everything after the
// fixed header, so a damaged, truncated or foreign file is recognised and ignored.
class ListingFile
{
public:
    // The file for the library at libraryPath inside folder: named from a hash of the library's absolute
    // path, so it is always a plain name inside folder.
    static QString pathFor(const QString &folder, const QString &libraryPath);

    // The file's bytes for these live articles (any order; they are stored in insertion order).
    static QByteArray encode(const QString &libraryPath, const LibraryStamp &stamp,
                             std::vector<ArticleEntryRef> entries);
    // The articles in insertion order, with their names shared through names; none unless the bytes are an
    // intact listing of exactly this library in exactly this state.
    static std::optional<std::vector<ArticleEntryRef>>
    decode(QByteArrayView bytes, const QString &libraryPath, const LibraryStamp &stamp, NameTable &names);

    // Reads and decodes the file; none when it is missing, unreadable or does not match.
    static std::optional<std::vector<ArticleEntryRef>> read(const QString &file, const QString &libraryPath,
                                                            const LibraryStamp &stamp, NameTable &names);
    // Replaces the file as a whole (a new file renamed over the old one), creating its folder when missing.
    static Status<> write(const QString &file, const QByteArray &bytes);
};

} // namespace brevora
