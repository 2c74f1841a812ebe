/*
 * Walks the decoded text line by line, numbering every line from 1 with blanks and "#" comments
 * counted, and adds each valid address as a placeholder article or skips the line with the address
 * check's reason.
 */
#include "exchange/UrlListImport.h"

#include "exchange/ImportAddress.h"
#include "exchange/ImportText.h"

namespace brevora {

Result<ImportResult> parseUrlList(QByteArrayView bytes)
{
    const QByteArray text = importText(bytes);
    ImportResult result(ImportFormat::urls);
    qsizetype lineNumber = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        // Trimming also drops the "\r" of Windows line ends.
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        // Moves past the newline; when there is none, this moves past the end, which ends the
        // loop.
        start = end + 1;
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const Result<QString> address = importAddress(QString::fromUtf8(line));
        if (!address) {
            result.skip(ImportPlace::line(lineNumber), address.error().description);
            continue;
        }
        result.add({Article::placeholder(address.value()), ImportPlace::line(lineNumber)});
    }
    return std::move(result).finished();
}

} // namespace brevora
