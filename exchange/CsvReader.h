#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevora {

// One record of a CSV file.
struct CsvRecord
{
    qsizetype line = 0; // the line it starts on, from 1
    QStringList fields;
    QString fault; // why the record cannot be read as CSV; its fields are then not all there
};

// Reads CSV as RFC 4180 writes it, from UTF-8 text: fields separated by commas, records by line feeds
// with or without a carriage return, a field in double quotes holding commas, line breaks and doubled
// quotes. A quote inside an unquoted field is taken as it is. Text after a closing quote faults the
// record, which then ends at its line's end; a quote never closed faults the record and ends the file.
class CsvReader
{
public:
    explicit CsvReader(QByteArrayView text) : m_text(text) {}

    // The next record; none at the end. Blank lines are passed over.
    std::optional<CsvRecord> next();

    // The column of each name in a header record, the names compared without case and white space
    // around them; the first column of a repeated name wins.
    static QHash<QString, qsizetype> columnsOf(const QStringList &header);

private:
    bool atLineEnd() const;
    void skipLineEnd();
    QString quotedField(CsvRecord &record);
    QString plainField();

    QByteArrayView m_text;
    qsizetype m_at = 0;
    qsizetype m_line = 1;
};

} // namespace brevora
