/*
 * Writes articles as CSV rows to the device given at construction: begin writes the header, each
 * write turns an article into seven texts, passes each through field, and writes the row ending in
 * CR LF.
 */
#include "exchange/CsvExportWriter.h"

namespace brevora {

Status<> CsvExportWriter::begin()
{
    return writeAll(m_device, "url,title,category,tags,added,favourite,summary\r\n");
}

Status<> CsvExportWriter::write(const Article &article)
{
    const QString added =
        article.modifiedDate ? article.modifiedDate->toUTC().toString(Qt::ISODate) : QString();
    const QString fields[] = {
        article.url,
        article.title,
        article.category,
        joinTags(article.tags),
        added,
        article.isFavorite ? QStringLiteral("true") : QStringLiteral("false"),
        article.summary,
    };
    QByteArray row;
    for (const QString &text : fields) {
        if (!row.isEmpty()) {
            row.append(',');
        }
        row.append(field(text));
    }
    row.append("\r\n");
    return writeAll(m_device, row);
}

QByteArray CsvExportWriter::field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Only text holding a comma, quote, CR or LF is quoted, so say "hi" becomes "say ""hi""" with
    // its quotes doubled.
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r')) {
        return bytes;
    }
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

} // namespace brevora
