/*
 * Writes one Markdown note file per article into a folder. begin makes the folder and reserves
 * every name already in it with NoteFileNames. Each write then takes a fresh name from the title
 * and creates the file with NewOnly, so an existing file is never replaced.
 */
#include "exchange/MarkdownExportWriter.h"

#include "exchange/MarkdownNote.h"
#include "library/UrlHost.h"

#include <QDir>
#include <QFile>

namespace brevora {

Status<> MarkdownExportWriter::begin()
{
    QDir folder(m_folder);
    if (!folder.mkpath(QStringLiteral("."))) {
        return Error{QStringLiteral("the folder %1 cannot be made").arg(m_folder)};
    }
    // Hidden and system entries are listed too, so a note never takes the name of any existing
    // entry.
    const QStringList present =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : present) {
        m_names.reserve(name);
    }
    return Done{};
}

Status<> MarkdownExportWriter::write(const Article &article)
{
    // An untitled article is named after its url's host; if that is empty as well, safeStem falls
    // back to "Untitled".
    const QString title = article.title.isEmpty() ? urlHost(article.url) : article.title;
    m_lastFileName = m_names.take(title);
    QFile file(QDir(m_folder).filePath(m_lastFileName));
    // NewOnly makes open fail rather than overwrite when a file has appeared under this name since
    // begin listed the folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return Error{
            QStringLiteral("the note %1 cannot be written (%2)").arg(m_lastFileName, file.errorString())};
    }
    if (const Status<> written = writeAll(file, markdownNote(article)); !written) {
        return written;
    }
    // close flushes buffered data, so a write error can first show up only here.
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return Error{
            QStringLiteral("the note %1 cannot be written (%2)").arg(m_lastFileName, file.errorString())};
    }
    return Done{};
}

} // namespace brevora
