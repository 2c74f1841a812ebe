/*
 * Keeps the search's scratch file behind a file descriptor that no name reaches. create makes the
 * folder and opens the nameless file. append writes each record at the recorded size with pwrite
 * and publishes the new size only once every byte is written. Reads use pread at explicit offsets,
 * so there is no shared file position and readers never move the appender's place. The destructor
 * closes the descriptor.
 */
#include "ui/browser/SummaryFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brevora {

namespace {

QString systemError(const QString &what)
{
    // Must run right after the failing call, before anything else can change errno.
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A file nobody can open by name: O_TMPFILE where the file system has it, else a named file removed at once.
int openNameless(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // O_TMPFILE takes the directory itself and makes a file with no name in it. Mode 0600 limits
    // access to the owner.
    const int descriptor = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        return descriptor;
    }
    QByteArray pattern = path + "/sidebar-search-XXXXXX";
    // mkostemp fills in the six Xs. The name is removed at once, and the file lasts until the
    // descriptor is closed.
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) {
        ::unlink(pattern.constData());
    }
    return named;
}

} // namespace

Result<std::shared_ptr<SummaryFile>> SummaryFile::create(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        return Error(QStringLiteral("Could not make the folder %1 for the search's summaries").arg(folder));
    }
    const int descriptor = openNameless(folder);
    if (descriptor < 0) {
        return Error(
            systemError(QStringLiteral("Could not open a file for the search's summaries in ") + folder));
    }
    return std::shared_ptr<SummaryFile>(new SummaryFile(descriptor));
}

SummaryFile::~SummaryFile()
{
    ::close(m_descriptor);
}

Result<qint64> SummaryFile::append(QByteArrayView bytes)
{
    // Reading the size and storing it later relies on there being only one appender at a time.
    const qint64 start = m_size.load();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::pwrite(m_descriptor, bytes.data() + written, size_t(bytes.size() - written),
                                      off_t(start + written));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as a failure, so a stuck write cannot loop forever.
        if (step <= 0) {
            return Error(systemError(QStringLiteral("Could not write the search's summaries")));
        }
        written += step;
    }
    // Stored only after the whole record is on file, so a reader given an offset below this size
    // never meets a half-written record.
    m_size.store(start + written);
    return start;
}

Status<> SummaryFile::read(qint64 offset, qint64 length, char *into) const
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t step = ::pread(m_descriptor, into + done, size_t(length - done), off_t(offset + done));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step < 0) {
            return Error(systemError(QStringLiteral("Could not read the search's summaries")));
        }
        // End of file before length bytes means the record is not there, so this returns an error
        // instead of looping.
        if (step == 0) {
            return Error(QStringLiteral("The search's summaries end before the record read"));
        }
        done += step;
    }
    return Done{};
}

QByteArray SummaryFile::read(qint64 offset, qint64 length) const
{
    QByteArray bytes(length, Qt::Uninitialized);
    // On failure the caller gets an empty array, the same as a read of length zero.
    if (!read(offset, length, bytes.data())) {
        return {};
    }
    return bytes;
}

} // namespace brevora
