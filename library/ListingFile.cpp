/*
 * Saves the library's article listing as a binary file and reads it back, one file per library
 * path. encode sorts the entries by position and numbers each distinct name once. It then sizes
 * the buffer exactly and writes the body, and only after it the header with the body's length and
 * checksum. decode checks the header, the checksum, the stamp and the path before rebuilding any
 * entry. Any malformed or mismatched byte yields nullopt rather than a partial listing. read and
 * write move these bytes to and from disk.
 */
#include "library/ListingFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace brevora {

namespace {

constexpr std::array<char, 8> magic = {'B', 'r', 'v', 'L', 'i', 's', 't', '\n'};
constexpr quint32 formatVersion = 2;
// Written in the machine's own byte order: a file from a machine of the other order reads back differently.
constexpr quint32 byteOrderMark = 0x01020304;
// Magic (8), format version (4), byte-order mark (4), body size (8) and checksum (8).
constexpr qsizetype fixedHeaderSize = 32;
// Far above any real library's listing; a larger file is not ours.
constexpr qint64 largestFile = qint64(1) << 31;
// The smallest an entry can be: position, time added, four names, mark, tag count, two empty texts.
constexpr size_t smallestEntry = 8 + 8 + 4 * 4 + 1 + 4 + 4 + 4;

// A fast checksum over 64-bit words in four independent lanes: it catches damaged and truncated bytes, not
// deliberate forgeries (the file lives in the user's own caches folder).
quint64 checksum(QByteArrayView bytes)
{
    constexpr quint64 multiplier = 0x9E3779B97F4A7C15ULL;
    std::array<quint64, 4> lanes = {0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL,
                                    0x082EFA98EC4E6C89ULL};
    const auto mix = [](quint64 lane, quint64 word) {
        lane = (lane ^ word) * multiplier;
        return lane ^ (lane >> 29);
    };
    const char *at = bytes.data();
    const char *end = at + bytes.size();
    // Each round takes 32 bytes, one 8-byte word per lane.
    while (end - at >= 32) {
        for (quint64 &lane : lanes) {
            quint64 word = 0;
            std::memcpy(&word, at, sizeof word);
            lane = mix(lane, word);
            at += sizeof word;
        }
    }
    // The last 0 to 31 bytes go in 8-byte pieces to the lanes in turn, the final piece
    // zero-padded. For 45 bytes: one full round, then 8 bytes into lane 0 and 5 into lane 1.
    quint64 tail = 0;
    // Seeding with the length makes inputs that differ only by trailing zero bytes give different
    // sums.
    quint64 result = quint64(bytes.size());
    for (int lane = 0; at < end; ++lane) {
        const size_t count = std::min<size_t>(sizeof tail, size_t(end - at));
        tail = 0;
        std::memcpy(&tail, at, count);
        lanes[size_t(lane % 4)] = mix(lanes[size_t(lane % 4)], tail);
        at += count;
    }
    for (const quint64 lane : lanes) {
        result = mix(result, lane);
    }
    return result;
}

// Writes values into bytes sized beforehand.
class ByteWriter
{
public:
    explicit ByteWriter(char *at) : m_at(at) {}

    template <typename T>
    void put(T value)
    {
        std::memcpy(m_at, &value, sizeof value);
        m_at += sizeof value;
    }
    void putText(const QString &text)
    {
        put(quint32(text.size()));
        const size_t bytes = size_t(text.size()) * sizeof(char16_t);
        std::memcpy(m_at, text.utf16(), bytes);
        m_at += bytes;
    }
    // A 32-bit length followed by two bytes per UTF-16 unit, as putText writes it.
    static qsizetype textSize(const QString &text)
    {
        return qsizetype(sizeof(quint32)) + text.size() * qsizetype(sizeof(char16_t));
    }

private:
    char *m_at;
};

// Reads values off a byte range; any read past its end fails the reader for good and yields empty values.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    template <typename T>
    T get()
    {
        T value{};
        if (remaining() < sizeof value) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    QString text()
    {
        const quint32 length = get<quint32>();
        // Dividing the remaining bytes, rather than multiplying the length, keeps a huge length
        // from overflowing the check.
        if (!m_ok || remaining() / sizeof(char16_t) < length) {
            m_ok = false;
            return {};
        }
        // Copies the units into the string, in the machine's byte order as written.
        QString result(reinterpret_cast<const QChar *>(m_at), qsizetype(length));
        m_at += length * sizeof(char16_t);
        return result;
    }
    size_t remaining() const { return size_t(m_end - m_at); }
    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

private:
    const char *m_at;
    const char *m_end;
    bool m_ok = true;
};

void putStamp(ByteWriter &writer, const LibraryStamp &stamp)
{
    writer.put(stamp.changeCounter);
    // Padding that makes the stamp 8 + 8 + 8 + 8 + 8 = 40 bytes, the 40 that encode counts.
    writer.put(quint32(0));
    writer.put(stamp.size);
    writer.put(stamp.modifiedNanoseconds);
    writer.put(stamp.inode);
    writer.put(stamp.device);
}

LibraryStamp getStamp(ByteReader &reader)
{
    LibraryStamp stamp;
    stamp.changeCounter = reader.get<quint32>();
    // Skips the padding.
    reader.get<quint32>();
    stamp.size = reader.get<qint64>();
    stamp.modifiedNanoseconds = reader.get<qint64>();
    stamp.inode = reader.get<quint64>();
    stamp.device = reader.get<quint64>();
    return stamp;
}

QString absolutePath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QString ListingFile::pathFor(const QString &folder, const QString &libraryPath)
{
    // Hashing the absolute path gives a relative and an absolute spelling of one library the same
    // listing file; the first 32 hex digits name it.
    const QByteArray hash =
        QCryptographicHash::hash(absolutePath(libraryPath).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(folder).filePath(QStringLiteral("library-") + QString::fromLatin1(hash.left(32)) +
                                 QStringLiteral(".listing"));
}

QByteArray ListingFile::encode(const QString &libraryPath, const LibraryStamp &stamp,
                               std::vector<ArticleEntryRef> entries)
{
    // Sorted by position so that decode can require strictly rising positions and refile the
    // entries in insertion order.
    std::sort(entries.begin(), entries.end(),
              [](const ArticleEntryRef &a, const ArticleEntryRef &b) { return a->position < b->position; });

    // Number 0 is the empty name, which most absent fields use. A name shared by many articles is recognised
    // by its shared text before its content is hashed.
    QStringList names = {QString()};
    QHash<QString, quint32> numberByName = {{QString(), 0}};
    QHash<const QChar *, quint32> numberByText;
    const auto numberOf = [&](const QString &name) {
        auto known = numberByText.constFind(name.constData());
        if (known == numberByText.constEnd()) {
            auto byName = numberByName.constFind(name);
            if (byName == numberByName.constEnd()) {
                byName = numberByName.insert(name, quint32(names.size()));
                names.append(name);
            }
            // Strings that share data are found again by their data's address alone, which saves
            // hashing their content.
            known = numberByText.insert(name.constData(), *byName);
        }
        return *known;
    };
    std::vector<quint32> numbers;
    // Four names per entry plus its tags; the reserve is an estimate only.
    numbers.reserve(entries.size() * 8);
    const QString path = absolutePath(libraryPath);
    // 40 for the stamp, then the path, then the name count and entry count of 4 bytes each.
    qsizetype bodySize = 40 + ByteWriter::textSize(path) + 4 + 4;
    for (const ArticleEntryRef &entry : entries) {
        numbers.push_back(numberOf(entry->host));
        numbers.push_back(numberOf(entry->site));
        numbers.push_back(numberOf(entry->category));
        numbers.push_back(numberOf(entry->subcategory));
        for (const QString &tag : entry->tags) {
            numbers.push_back(numberOf(tag));
        }
        // An entry with 2 tags, a 20-unit address and a 10-unit title takes 45 + 8 + 60 = 113
        // bytes.
        bodySize += qsizetype(smallestEntry) + entry->tags.size() * 4 +
                    (entry->url.size() + entry->title.size()) * qsizetype(sizeof(char16_t));
    }
    for (const QString &name : std::as_const(names)) {
        bodySize += ByteWriter::textSize(name);
    }

    // The header is left unwritten until the body exists, because it holds the body's checksum.
    QByteArray file(fixedHeaderSize + bodySize, Qt::Uninitialized);
    ByteWriter body(file.data() + fixedHeaderSize);
    putStamp(body, stamp);
    body.putText(path);
    body.put(quint32(names.size()));
    for (const QString &name : std::as_const(names)) {
        body.putText(name);
    }
    body.put(quint32(entries.size()));
    // Read back in the same order the numbers were collected: four names, then that entry's tags.
    auto number = numbers.cbegin();
    for (const ArticleEntryRef &entry : entries) {
        body.put(entry->position);
        body.put(entry->addedAt);
        for (int field = 0; field < 4; ++field) {
            body.put(*number++);
        }
        body.put(quint8(entry->isFavorite ? 1 : 0));
        body.put(quint32(entry->tags.size()));
        for (qsizetype tag = 0; tag < entry->tags.size(); ++tag) {
            body.put(*number++);
        }
        body.putText(entry->url);
        body.putText(entry->title);
    }

    ByteWriter header(file.data());
    for (const char c : magic) {
        header.put(c);
    }
    header.put(formatVersion);
    header.put(byteOrderMark);
    header.put(quint64(bodySize));
    // Covers the body only; the header's own fields are checked against fixed values and the file
    // size.
    header.put(checksum(QByteArrayView(file).sliced(fixedHeaderSize)));
    return file;
}

std::optional<std::vector<ArticleEntryRef>> ListingFile::decode(QByteArrayView bytes,
                                                                const QString &libraryPath,
                                                                const LibraryStamp &stamp, NameTable &names)
{
    // At most the first 32 bytes, so a short file fails the header read rather than running into
    // the body.
    ByteReader header(bytes.first(std::min(bytes.size(), fixedHeaderSize)));
    std::array<char, 8> foundMagic{};
    for (char &c : foundMagic) {
        c = header.get<char>();
    }
    const auto version = header.get<quint32>();
    const auto order = header.get<quint32>();
    const auto bodySize = header.get<quint64>();
    const auto bodyChecksum = header.get<quint64>();
    if (!header.ok() || foundMagic != magic || version != formatVersion || order != byteOrderMark ||
        bodySize != quint64(bytes.size() - fixedHeaderSize)) {
        return std::nullopt;
    }
    const QByteArrayView body = bytes.sliced(fixedHeaderSize);
    if (checksum(body) != bodyChecksum) {
        return std::nullopt;
    }

    ByteReader reader(body);
    // A listing saved for another file or another state of it is refused. The stamp is compared
    // before the read is known to be good, but a failed read is caught by the last test anyway.
    if (getStamp(reader) != stamp || reader.text() != absolutePath(libraryPath) || !reader.ok()) {
        return std::nullopt;
    }
    const auto nameCount = reader.get<quint32>();
    // Zero names is refused, since number 0 must be the empty name. Each name takes at least 4
    // bytes, which bounds the count before the reserve.
    if (!reader.ok() || nameCount == 0 || nameCount > reader.remaining() / sizeof(quint32)) {
        return std::nullopt;
    }
    QStringList table;
    table.reserve(qsizetype(nameCount));
    for (quint32 i = 0; i < nameCount && reader.ok(); ++i) {
        const QString name = reader.text();
        // Names are shared through the table, so entries from the listing hold the same strings as
        // the rest of the library. The empty name stays a null string.
        table.append(name.isEmpty() ? QString() : names.intern(name.toUtf8()));
    }
    const auto nameAt = [&](quint32 number) {
        // An out-of-range number fails the reader, which ends the entry loop and makes the final
        // check return nullopt.
        if (number >= nameCount) {
            reader.fail();
            return QString();
        }
        return table.at(qsizetype(number));
    };

    const auto entryCount = reader.get<quint32>();
    if (!reader.ok() || entryCount > reader.remaining() / smallestEntry) {
        return std::nullopt;
    }
    std::vector<ArticleEntryRef> entries;
    entries.reserve(entryCount);
    for (quint32 i = 0; i < entryCount && reader.ok(); ++i) {
        auto entry = std::make_shared<ArticleEntry>();
        entry->position = reader.get<qint64>();
        entry->addedAt = reader.get<qint64>();
        entry->host = nameAt(reader.get<quint32>());
        entry->site = nameAt(reader.get<quint32>());
        entry->category = nameAt(reader.get<quint32>());
        entry->subcategory = nameAt(reader.get<quint32>());
        entry->isFavorite = reader.get<quint8>() != 0;
        const auto tagCount = reader.get<quint32>();
        // Each tag takes 4 bytes, so a count above what remains cannot be real and is rejected
        // before reserving.
        if (!reader.ok() || tagCount > reader.remaining() / sizeof(quint32)) {
            return std::nullopt;
        }
        entry->tags.reserve(qsizetype(tagCount));
        for (quint32 tag = 0; tag < tagCount; ++tag) {
            entry->tags.append(nameAt(reader.get<quint32>()));
        }
        entry->url = reader.text();
        entry->title = reader.text();
        // Positions only grow: the groupings file entries in this order.
        if (!entries.empty() && entries.back()->position >= entry->position) {
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    // Leftover bytes mean the counts did not describe the body, so the listing is refused.
    if (!reader.ok() || reader.remaining() != 0) {
        return std::nullopt;
    }
    return entries;
}

std::optional<std::vector<ArticleEntryRef>> ListingFile::read(const QString &file, const QString &libraryPath,
                                                              const LibraryStamp &stamp, NameTable &names)
{
    QFile input(file);
    // The size is checked before reading, so an oversized file is never loaded whole.
    if (!input.open(QIODevice::ReadOnly) || input.size() > largestFile) {
        return std::nullopt;
    }
    const QByteArray bytes = input.readAll();
    return decode(bytes, libraryPath, stamp, names);
}

Status<> ListingFile::write(const QString &file, const QByteArray &bytes)
{
    const QString folder = QFileInfo(file).path();
    if (!QDir().mkpath(folder)) {
        return Error{QStringLiteral("cannot create the folder %1").arg(folder)};
    }
    QSaveFile output(file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous listing whole.
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit()) {
        return Error{QStringLiteral("cannot write %1: %2").arg(file, output.errorString())};
    }
    return Done{};
}

} // namespace brevora
