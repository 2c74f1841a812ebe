#include "exchange/JsonExportWriter.h"

#include "exchange/LibraryJsonFormat.h"

#include <QJsonDocument>

namespace brevora {

Status<> JsonExportWriter::begin()
{
    m_first = true;
    const QString opening = QStringLiteral("{\"%1\":\"%2\",\"%3\":%4,\"%5\":[")
                                .arg(libraryJson::formatKey, libraryJson::formatName, libraryJson::versionKey)
                                .arg(libraryJson::version)
                                .arg(libraryJson::articlesKey);
    return writeAll(m_device, opening.toUtf8());
}

Status<> JsonExportWriter::write(const Article &article)
{
    QByteArray line = m_first ? QByteArray("\n") : QByteArray(",\n");
    m_first = false;
    // A JSON object keeps its keys sorted, so its compact text is the same for the same article.
    line.append(QJsonDocument(article.toJson()).toJson(QJsonDocument::Compact));
    return writeAll(m_device, line);
}

Status<> JsonExportWriter::finish()
{
    return writeAll(m_device, "\n]}\n");
}

} // namespace brevora
