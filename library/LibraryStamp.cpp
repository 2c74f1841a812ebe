#include "library/LibraryStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace brevora {

namespace {

// Offsets in the 100-byte header every SQLite database file starts with.
constexpr int headerSize = 100;
constexpr int writeVersionOffset = 18;
constexpr int readVersionOffset = 19;
constexpr int changeCounterOffset = 24;
constexpr char writeAheadLogVersion = 2;

quint32 bigEndian32(const QByteArray &bytes, int offset)
{
    const auto byteAt = [&](int at) { return quint32(quint8(bytes.at(offset + at))); };
    return (byteAt(0) << 24) | (byteAt(1) << 16) | (byteAt(2) << 8) | byteAt(3);
}

} // namespace

std::optional<LibraryStamp> currentStamp(const SqliteConnection &db)
{
    const Result<QByteArray> header = db.fileHeader(headerSize);
    if (!header || !header.value().startsWith("SQLite format 3")) {
        return std::nullopt;
    }
    const QByteArray &bytes = header.value();
    if (bytes.at(writeVersionOffset) == writeAheadLogVersion ||
        bytes.at(readVersionOffset) == writeAheadLogVersion) {
        return std::nullopt;
    }
    // stat() only looks the path up; unlike opening and closing the file it leaves SQLite's locks alone.
    struct stat status = {};
    if (::stat(QFile::encodeName(db.path()).constData(), &status) != 0) {
        return std::nullopt;
    }
    LibraryStamp stamp;
    stamp.changeCounter = bigEndian32(bytes, changeCounterOffset);
    stamp.size = qint64(status.st_size);
    stamp.modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec);
    stamp.inode = quint64(status.st_ino);
    stamp.device = quint64(status.st_dev);
    return stamp;
}

} // namespace brevora
