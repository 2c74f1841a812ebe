/*
 * Splits UTF-8 CSV text into records by walking one byte offset through it and counting lines as
 * line feeds pass, those inside quoted fields included. next skips blank lines, then reads fields
 * one by one, choosing the quoted or plain reader by the first byte, until a line end or the end
 * of the text; a fault set by the quoted reader ends the record at once.
 */
#include "exchange/CsvReader.h"

namespace brevora {

bool CsvReader::atLineEnd() const
{
    if (m_at >= m_text.size() || m_text.at(m_at) == '\n') {
        return true;
    }
    // A carriage return counts as a line end only before a line feed or as the last byte, so a
    // lone CR inside a line stays in a plain field.
    return m_text.at(m_at) == '\r' && (m_at + 1 == m_text.size() || m_text.at(m_at + 1) == '\n');
}

void CsvReader::skipLineEnd()
{
    if (m_at < m_text.size() && m_text.at(m_at) == '\r') {
        ++m_at;
    }
    if (m_at < m_text.size() && m_text.at(m_at) == '\n') {
        ++m_at;
        ++m_line;
    }
}

std::optional<CsvRecord> CsvReader::next()
{
    while (m_at < m_text.size() && atLineEnd()) {
        skipLineEnd();
    }
    if (m_at >= m_text.size()) {
        return std::nullopt;
    }
    CsvRecord record;
    record.line = m_line;
    while (true) {
        const bool quoted = m_text.at(m_at) == '"';
        record.fields.append(quoted ? quotedField(record) : plainField());
        if (!record.fault.isEmpty()) {
            return record;
        }
        if (m_at < m_text.size() && m_text.at(m_at) == ',') {
            ++m_at;
            // A comma as the last byte of the text means one more empty field, so "a," yields two
            // fields.
            if (m_at == m_text.size()) {
                record.fields.append(QString());
                return record;
            }
            continue;
        }
        skipLineEnd();
        return record;
    }
}

QString CsvReader::plainField()
{
    const qsizetype start = m_at;
    while (m_at < m_text.size() && m_text.at(m_at) != ',' && !atLineEnd()) {
        ++m_at;
    }
    return QString::fromUtf8(m_text.sliced(start, m_at - start));
}

QString CsvReader::quotedField(CsvRecord &record)
{
    const qsizetype openedOn = m_line;
    QByteArray field;
    ++m_at;
    while (true) {
        const qsizetype quote = m_text.indexOf('"', m_at);
        const qsizetype end = quote < 0 ? m_text.size() : quote;
        const QByteArrayView piece = m_text.sliced(m_at, end - m_at);
        field.append(piece);
        m_line += piece.count('\n');
        m_at = end;
        if (quote < 0) {
            // A final line feed does not start a line of its own, so the last line number counts
            // back one.
            const qsizetype lastLine = m_text.endsWith('\n') ? m_line - 1 : m_line;
            record.fault =
                QStringLiteral("a quoted field opened on line %1 is never closed, so the rest of the "
                               "file (to line %2) was not read")
                    .arg(openedOn)
                    .arg(lastLine);
            return QString::fromUtf8(field);
        }
        ++m_at;
        // A doubled quote puts one quote into the field and reading goes on to the next quote.
        if (m_at < m_text.size() && m_text.at(m_at) == '"') {
            field.append('"');
            ++m_at;
            continue;
        }
        break;
    }
    if (m_at < m_text.size() && m_text.at(m_at) != ',' && !atLineEnd()) {
        record.fault =
            QStringLiteral("text after the closing quote of field %1").arg(record.fields.size() + 1);
        while (m_at < m_text.size() && m_text.at(m_at) != '\n') {
            ++m_at;
        }
        skipLineEnd();
    }
    return QString::fromUtf8(field);
}

QHash<QString, qsizetype> CsvReader::columnsOf(const QStringList &header)
{
    QHash<QString, qsizetype> columns;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString name = header.at(i).trimmed().toLower();
        if (!columns.contains(name)) {
            columns.insert(name, i);
        }
    }
    return columns;
}

} // namespace brevora
