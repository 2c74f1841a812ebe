/*
 * Builds a whole PDF in memory: the objects are gathered as text in a list whose order gives their
 * numbers from 1, then written out with each one's byte offset recorded, followed by the
 * cross-reference table and trailer made from those offsets. Page and content numbers are worked
 * out in advance from the same fixed order, so the appends must keep it.
 */
#include "tests/support/TinyPdf.h"

namespace brevora::test {

namespace {

// A PDF literal string in WinAnsi: Latin-1 bytes, with the delimiters escaped.
QByteArray literal(const QString &text)
{
    QByteArray out = "(";
    for (const char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ')';
}

QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    // /Length counts the data bytes alone, not the newlines that frame them.
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

QByteArray textContent(const QStringList &lines)
{
    // 11 point Helvetica, 14 points of leading, starting 72 points from the left and 760 up; T*
    // after each line moves down one line.
    QByteArray content = "BT /F1 11 Tf 14 TL 72 760 Td\n";
    for (const QString &line : lines) {
        content += literal(line) + " Tj T*\n";
    }
    return content + "ET";
}

} // namespace

QByteArray TinyPdf::bytes() const
{
    // Objects 1 catalog, 2 page tree, 3 font, 4 image, 5 info; then a page and its content per page.
    QList<QByteArray> objects;
    QByteArray kids;
    const int firstPage = 6;
    for (int index = 0; index < pages.size(); ++index) {
        // Page index i is object 6 + 2i and its content 7 + 2i: two pages give kids 6 and 8,
        // contents 7 and 9.
        kids += QByteArray::number(firstPage + 2 * index) + " 0 R ";
    }
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.append(stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 8",
                          QByteArray("\x00\xff\xff\x00", 4)));
    objects.append("<< /Producer (TinyPdf)" + (title.isEmpty() ? QByteArray() : " /Title " + literal(title)) +
                   " >>");
    for (int index = 0; index < pages.size(); ++index) {
        objects.append(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
            ">> /XObject << /Im1 4 0 R >> >> /Contents " +
            QByteArray::number(firstPage + 2 * index + 1) + " 0 R >>");
        const QByteArray content =
            imageOnly ? QByteArray("q 400 0 0 500 100 150 cm /Im1 Do Q") : textContent(pages.at(index));
        objects.append(stream(QByteArray(), content));
    }
    if (encrypted) {
        objects.append("<< /Filter /Standard /V 1 /R 2 /P -44 /O <" + QByteArray(64, 'a') + "> /U <" +
                       QByteArray(64, 'b') + "> >>");
    }

    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < objects.size(); ++index) {
        offsets.append(out.size());
        out += QByteArray::number(index + 1) + " 0 obj\n" + objects.at(index) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the free head of the table, so two pages (9 objects) give the subsection 0 10 and
    // a trailer /Size of 10.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) {
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 5 0 R";
    if (encrypted) {
        // The encryption dictionary was appended last, so its number is the object count, 10 for
        // two encrypted pages.
        out += " /Encrypt " + QByteArray::number(objects.size()) + " 0 R /ID [<" + QByteArray(32, 'c') +
               "> <" + QByteArray(32, 'c') + ">]";
    }
    out += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace brevora::test
