/*
 * Reads browser bookmark HTML. The bytes are first made UTF-8, then parsed by Gumbo, and the
 * elements are walked. Each <a> becomes a placeholder article carrying its cleaned text as the
 * title, its add date and its comma-separated tags. When its href gives no usable address, it
 * becomes a skip at its source line instead. ImportResult drops repeated addresses.
 */
#include "exchange/NetscapeImport.h"

#include "exchange/ImportAddress.h"
#include "exchange/ImportDate.h"
#include "exchange/ImportText.h"
#include "text/GumboDocument.h"

namespace brevora {

namespace {

std::optional<QString> attribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&element.attributes, name);
    // A missing attribute gives nullopt rather than an empty string, so a caller can tell the two
    // apart and fall back to another attribute.
    return found ? std::optional<QString>(QString::fromUtf8(found->value)) : std::nullopt;
}

} // namespace

Result<ImportResult> parseNetscapeBookmarks(QByteArrayView bytes)
{
    const QByteArray text = importText(bytes);
    const std::optional<GumboDocument> document =
        GumboDocument::parse({text.constData(), size_t(text.size())});
    if (!document) {
        return Error{QStringLiteral("it cannot be read as HTML")};
    }
    ImportResult result(ImportFormat::netscape);
    GumboDocument::forEachElement(document->root(), [&](const GumboNode &node) {
        const GumboElement &element = node.v.element;
        if (element.tag != GUMBO_TAG_A) {
            return true;
        }
        // A link left open is copied by the parser into the elements after it; the copies are the same link.
        if (node.parse_flags &
            (GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT | GUMBO_INSERTION_ADOPTION_AGENCY_CLONED)) {
            return false;
        }
        // Gumbo counts lines from 1, so the place is the line number an editor shows.
        const ImportPlace place = ImportPlace::line(element.start_pos.line);
        const Result<QString> address = importAddress(attribute(element, "href").value_or(QString()));
        if (!address) {
            result.skip(place, address.error().description);
            return false;
        }
        Article link = Article::placeholder(address.value());
        link.title = cleanTitle(QString::fromStdString(GumboDocument::normalisedText(node)), link.url);
        const std::optional<QString> added = attribute(element, "add_date");
        // ADD_DATE is used whenever it is present, even when empty; TIME_ADDED is read only when
        // ADD_DATE is missing.
        link.modifiedDate =
            dateFromUnixTime(added.value_or(attribute(element, "time_added").value_or(QString())));
        // The whole TAGS value is passed as one item that cleanTags splits on commas, so tags="a,
        // b,a" gives a and b.
        link.tags = cleanTags({attribute(element, "tags").value_or(QString())});
        result.add({std::move(link), place});
        return false;
    });
    return std::move(result).finished();
}

} // namespace brevora
