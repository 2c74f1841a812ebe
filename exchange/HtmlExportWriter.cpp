#include "exchange/HtmlExportWriter.h"

namespace brevora {

Status<> HtmlExportWriter::begin()
{
    return writeAll(m_device, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                              "<!-- This is an automatically generated file.\n"
                              "     It will be read and overwritten.\n"
                              "     DO NOT EDIT! -->\n"
                              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                              "<TITLE>Bookmarks</TITLE>\n"
                              "<H1>Bookmarks</H1>\n"
                              "<DL><p>\n");
}

Status<> HtmlExportWriter::write(const Article &article)
{
    QString line = QStringLiteral("    <DT><A HREF=\"%1\"").arg(escaped(article.url));
    if (article.modifiedDate) {
        line += QStringLiteral(" ADD_DATE=\"%1\"").arg(article.modifiedDate->toSecsSinceEpoch());
    }
    if (!article.tags.isEmpty()) {
        line += QStringLiteral(" TAGS=\"%1\"").arg(escaped(joinTags(article.tags)));
    }
    const QString title = escaped(article.title);
    line += QStringLiteral(">%1</A>\n").arg(title.isEmpty() ? escaped(article.url) : title);
    return writeAll(m_device, line.toUtf8());
}

Status<> HtmlExportWriter::finish()
{
    return writeAll(m_device, "</DL><p>\n");
}

QString HtmlExportWriter::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'\'':
            result += QLatin1String("&#39;");
            break;
        default:
            if (c.isSpace()) {
                result += u' ';
            } else if (c.category() != QChar::Other_Control) {
                result += c;
            }
        }
    }
    return result;
}

} // namespace brevora
