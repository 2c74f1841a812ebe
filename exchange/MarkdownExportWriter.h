#pragma once

#include "exchange/ExportWriter.h"
#include "exchange/NoteFileNames.h"

namespace brevora {

// A folder of notes, one Markdown file per article (see markdownNote), named after its title (see
// NoteFileNames; an article without a title is named after its site). The folder is made when missing;
// a file already in it is never overwritten, a new note taking the next free name instead.
class MarkdownExportWriter : public ExportWriter
{
public:
    explicit MarkdownExportWriter(QString folder) : m_folder(std::move(folder)) {}

    Status<> begin() override;
    Status<> write(const Article &article) override;
    Status<> finish() override { return Done{}; }

    // The name of the last note written.
    const QString &lastFileName() const { return m_lastFileName; }

private:
    QString m_folder;
    NoteFileNames m_names;
    QString m_lastFileName;
};

} // namespace brevora
