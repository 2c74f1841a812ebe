/*
 * Turns HTML into one-line plain text. The string is encoded as UTF-8, parsed by gumbo through
 * GumboDocument, and the root is flattened with normalisedText; a failed parse is logged to the
 * console and gives none.
 */
#include "text/PlainText.h"

#include "base/ConsoleSink.h"
#include "text/GumboDocument.h"

#include <QByteArray>

namespace brevora {

std::optional<QString> htmlToPlainText(const QString &html)
{
    const QByteArray utf8 = html.toUtf8();
    const auto document = GumboDocument::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!document) {
        ConsoleSink::log(
            QStringLiteral("Error converting HTML to plain text: the HTML parser built no document"));
        return std::nullopt;
    }
    const std::string text = GumboDocument::normalisedText(document->root());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace brevora
