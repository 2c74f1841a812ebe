/*
 * Wraps libzip to list an archive's files and unpack one by name within a read budget. Both
 * factories pass a libzip source to openSource, and the constructor then maps each file entry's
 * name to its index. read streams one entry in 64 KiB pieces and refuses it as soon as its total
 * passes the budget.
 */
#include "exchange/ZipArchive.h"

#include <QFile>

#include <zip.h>

#include <array>

namespace brevora {

namespace {

// zip_error_t keeps a message it allocates; this frees it whatever way the function returns.
struct ZipError
{
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    ZipError(const ZipError &) = delete;
    ZipError &operator=(const ZipError &) = delete;

    QString text() { return QString::fromUtf8(zip_error_strerror(&error)); }

    zip_error_t error;
};

// A null source means creating it failed, and error already holds why. A failed open frees the
// source here because the archive takes it only on success.
Result<zip *> openSource(zip_source_t *source, ZipError &error)
{
    if (!source) {
        return Error{QStringLiteral("it cannot be opened (%1)").arg(error.text())};
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error.error);
    if (!archive) {
        zip_source_free(source);
        return Error{QStringLiteral("it is not a complete zip archive (%1)").arg(error.text())};
    }
    return archive;
}

} // namespace

Result<std::unique_ptr<ZipArchive>> ZipArchive::openFile(const QString &path, ReadBudget budget)
{
    ZipError error;
    const QByteArray fileName = QFile::encodeName(path);
    Result<zip *> archive =
        openSource(zip_source_file_create(fileName.constData(), 0, -1, &error.error), error);
    if (!archive) {
        return archive.error();
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive.value(), {}, budget));
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::fromBytes(QByteArray bytes, ReadBudget budget)
{
    ZipError error;
    Result<zip *> archive = openSource(
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error.error), error);
    if (!archive) {
        return archive.error();
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive.value(), std::move(bytes), budget));
}

ZipArchive::ZipArchive(zip *archive, QByteArray bytes, ReadBudget budget)
    : m_archive(archive), m_bytes(std::move(bytes)), m_budget(budget)
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString text = name ? QString::fromUtf8(name) : QString();
        // Skips nameless entries and folders, which end in "/". When two entries share a name,
        // both are listed, but read opens the later one.
        if (!text.isEmpty() && !text.endsWith(u'/')) {
            m_names.append(text);
            m_indexes.insert(text, quint64(i));
        }
    }
}

ZipArchive::~ZipArchive()
{
    zip_discard(m_archive);
}

Result<QByteArray> ZipArchive::read(const QString &name)
{
    const auto index = m_indexes.constFind(name);
    if (index == m_indexes.cend()) {
        return Error{QStringLiteral("it is not in the archive")};
    }
    zip_file_t *file = zip_fopen_index(m_archive, *index, 0);
    if (!file) {
        return Error{
            QStringLiteral("it cannot be unpacked (%1)").arg(QString::fromUtf8(zip_strerror(m_archive)))};
    }
    // The allowance is taken once, so the whole entry must fit in what is left for one file and
    // for the export.
    const qsizetype allowance = m_budget.allowance();
    QByteArray bytes;
    std::array<char, 64 * 1024> buffer{};
    while (true) {
        const zip_int64_t count = zip_fread(file, buffer.data(), buffer.size());
        if (count < 0) {
            const QString reason = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            return Error{QStringLiteral("it cannot be unpacked (%1)").arg(reason)};
        }
        if (count == 0) {
            break;
        }
        // This is checked before appending, so memory never passes the allowance; with 100 bytes
        // allowed, reading 60 and then 64 more is refused as 124.
        if (bytes.size() + count > allowance) {
            zip_fclose(file);
            return m_budget.refusal(bytes.size() + count);
        }
        bytes.append(buffer.data(), qsizetype(count));
    }
    zip_fclose(file);
    // Only a fully read entry is charged to the budget.
    m_budget.spend(bytes.size());
    return bytes;
}

} // namespace brevora
