#pragma once

#include <gumbo.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brevora {

// An HTML document parsed by gumbo (tolerant HTML5 tree building; a fragment lands in a body).
// Nothing here recurses over the tree, so documents nested arbitrarily deep are safe to read
// and to free on any thread.
class GumboDocument
{
public:
    // Parses UTF-8 text (invalid sequences become U+FFFD); none when the parser gives no tree.
    static std::optional<GumboDocument> parse(std::string_view utf8);

    GumboDocument(GumboDocument &&other) noexcept;
    GumboDocument &operator=(GumboDocument &&other) noexcept;
    GumboDocument(const GumboDocument &) = delete;
    GumboDocument &operator=(const GumboDocument &) = delete;
    ~GumboDocument();

    const GumboNode &root() const { return *m_output->document; }
    // The first element with the tag in document order, or nullptr.
    const GumboNode *firstElement(GumboTag tag) const;

    // Visits every element below root (root included when it is one) in document order, without
    // recursion; visit answers whether to descend into the element's children.
    static void forEachElement(const GumboNode &root, const std::function<bool(const GumboNode &)> &visit);

    // The text below a node on one line: every whitespace run becomes one space, one space
    // separates block-level elements and line breaks from their neighbours, script and style
    // are left out, and the ends are trimmed. UTF-8.
    static std::string normalisedText(const GumboNode &node);

    // The parser settings used for every document: errors are not recorded (a deeply nested
    // page would otherwise keep a copy of the open-element stack per error).
    static const GumboOptions &options();

private:
    explicit GumboDocument(GumboOutput *output) : m_output(output) {}
    void destroy();

    GumboOutput *m_output = nullptr;
};

} // namespace brevora
