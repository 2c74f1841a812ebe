/*
 * Owns a gumbo parse tree and walks it with explicit stacks instead of recursion, so deep nesting
 * in a page cannot exhaust the call stack. parse and destroy share one GumboOptions whose
 * allocator is malloc and free, and that is what lets destroy rebuild the document's child array
 * itself before it hands the tree to gumbo_destroy_output. firstElement and forEachElement walk
 * elements in document order. normalisedText gathers the text with white space collapsed and a
 * space at block boundaries. A moved-from instance holds no tree.
 */
#include "text/GumboDocument.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace brevora {

namespace {

// gumbo frees a tree by recursing into every child; past this depth the tree is flattened first.
constexpr std::size_t deepestTreeFreedAsIs = 256;

// Gumbo's allocator hook; the userdata is ignored. Using malloc here is what makes the std::malloc
// and std::free in flattenIntoDocument match gumbo's own frees.
void *allocate(void * /*userdata*/, size_t size)
{
    return std::malloc(size);
}

void deallocate(void * /*userdata*/, void *pointer)
{
    std::free(pointer);
}

GumboOptions makeOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = deallocate;
    options.userdata = nullptr;
    // Zero caps at none the parse errors that gumbo records.
    options.max_errors = 0;
    return options;
}

// Only document, element and template nodes carry a child list, and template nodes use the element
// layout; text-like nodes give null.
GumboVector *childrenOf(GumboNode &node)
{
    switch (node.type) {
    case GUMBO_NODE_DOCUMENT:
        return &node.v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node.v.element.children;
    default:
        return nullptr;
    }
}

// Gumbo stores children as void pointers; the index must be below children.length.
GumboNode &childAt(const GumboVector &children, unsigned index)
{
    return *static_cast<GumboNode *>(children.data[index]);
}

// Indexed by GumboTag and built at compile time; any tag not listed, unknown ones included, reads
// false and counts as inline.
constexpr std::array<bool, GUMBO_TAG_LAST + 1> blockTags = [] {
    std::array<bool, GUMBO_TAG_LAST + 1> table{};
    for (GumboTag tag : {GUMBO_TAG_HTML,     GUMBO_TAG_HEAD,       GUMBO_TAG_TITLE,    GUMBO_TAG_BODY,
                         GUMBO_TAG_ARTICLE,  GUMBO_TAG_SECTION,    GUMBO_TAG_NAV,      GUMBO_TAG_ASIDE,
                         GUMBO_TAG_H1,       GUMBO_TAG_H2,         GUMBO_TAG_H3,       GUMBO_TAG_H4,
                         GUMBO_TAG_H5,       GUMBO_TAG_H6,         GUMBO_TAG_HGROUP,   GUMBO_TAG_HEADER,
                         GUMBO_TAG_FOOTER,   GUMBO_TAG_ADDRESS,    GUMBO_TAG_P,        GUMBO_TAG_HR,
                         GUMBO_TAG_PRE,      GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_OL,       GUMBO_TAG_UL,
                         GUMBO_TAG_LI,       GUMBO_TAG_DL,         GUMBO_TAG_DT,       GUMBO_TAG_DD,
                         GUMBO_TAG_FIGURE,   GUMBO_TAG_FIGCAPTION, GUMBO_TAG_MAIN,     GUMBO_TAG_DIV,
                         GUMBO_TAG_TABLE,    GUMBO_TAG_CAPTION,    GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
                         GUMBO_TAG_THEAD,    GUMBO_TAG_TFOOT,      GUMBO_TAG_TR,       GUMBO_TAG_TD,
                         GUMBO_TAG_TH,       GUMBO_TAG_FORM,       GUMBO_TAG_FIELDSET, GUMBO_TAG_LEGEND,
                         GUMBO_TAG_OPTGROUP, GUMBO_TAG_OPTION,     GUMBO_TAG_DETAILS,  GUMBO_TAG_SUMMARY,
                         GUMBO_TAG_MENU,     GUMBO_TAG_DIR,        GUMBO_TAG_FRAMESET, GUMBO_TAG_NOFRAMES,
                         GUMBO_TAG_NOSCRIPT, GUMBO_TAG_LISTING,    GUMBO_TAG_XMP,      GUMBO_TAG_PLAINTEXT,
                         GUMBO_TAG_CENTER,   GUMBO_TAG_TEMPLATE}) {
        table[tag] = true;
    }
    return table;
}();

// HTML's ASCII white space; bytes of multi-byte UTF-8 sequences are never white space, so a
// no-break space stays part of a word.
constexpr std::array<bool, 256> asciiWhitespace = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\f', '\r'}) {
        table[c] = true;
    }
    return table;
}();

// The cast keeps bytes above 0x7F from giving a negative index where char is signed.
bool isSpace(char c)
{
    return asciiWhitespace[static_cast<unsigned char>(c)];
}

// Collects text with every whitespace run written as one space and no leading space.
class TextWriter
{
public:
    // Adds at most one space and none at the start, so repeated calls from nested blocks leave a
    // single space.
    void separate()
    {
        if (!m_text.empty() && m_text.back() != ' ') {
            m_text.push_back(' ');
        }
    }

    // Each run of white space becomes one separate call and every other run is copied unchanged;
    // for example "  a\n\tb " appended to empty text gives "a b ".
    void append(const char *text)
    {
        const char *position = text;
        while (*position != '\0') {
            if (isSpace(*position)) {
                separate();
                while (isSpace(*position)) {
                    ++position;
                }
                continue;
            }
            const char *runStart = position;
            while (*position != '\0' && !isSpace(*position)) {
                ++position;
            }
            m_text.append(runStart, static_cast<std::size_t>(position - runStart));
        }
    }

    // Callable only on an rvalue, because it moves the text out; drops the single trailing space
    // that separate may have left.
    std::string finish() &&
    {
        if (!m_text.empty() && m_text.back() == ' ') {
            m_text.pop_back();
        }
        return std::move(m_text);
    }

private:
    std::string m_text;
};

// One open child list in normalisedText: the next child to enter, and whether closing the list
// ends a block and so adds a space.
struct Frame
{
    const GumboVector *children;
    unsigned next;
    bool block;
};

// A depth-first walk that counts the open child lists on its stack and stops as soon as more than
// limit are open, without walking the rest of the tree. Every element pushes a list, even an empty
// one.
bool isDeeperThan(GumboNode &root, std::size_t limit)
{
    std::vector<std::pair<const GumboVector *, unsigned>> stack;
    if (GumboVector *children = childrenOf(root)) {
        stack.emplace_back(children, 0);
    }
    while (!stack.empty()) {
        if (stack.size() > limit) {
            return true;
        }
        auto &[children, next] = stack.back();
        if (next == children->length) {
            stack.pop_back();
            continue;
        }
        if (GumboVector *grandChildren = childrenOf(childAt(*children, next++))) {
            stack.emplace_back(grandChildren, 0);
        }
    }
    return false;
}

// Makes every node a direct child of the document, with the elements' own child lists emptied,
// so that gumbo's recursive free goes no deeper than two levels. False when out of memory.
bool flattenIntoDocument(GumboNode &document)
{
    std::vector<GumboNode *> nodes;
    std::vector<std::pair<const GumboVector *, unsigned>> stack;
    stack.emplace_back(&document.v.document.children, 0);
    while (!stack.empty()) {
        auto &[children, next] = stack.back();
        if (next == children->length) {
            stack.pop_back();
            continue;
        }
        GumboNode &node = childAt(*children, next++);
        nodes.push_back(&node);
        if (GumboVector *grandChildren = childrenOf(node)) {
            stack.emplace_back(grandChildren, 0);
        }
    }
    // At least one slot is allocated, so a document with no nodes still gets a real allocation
    // rather than a malloc(0) result.
    auto **flat = static_cast<void **>(std::malloc(sizeof(void *) * std::max<std::size_t>(nodes.size(), 1)));
    if (flat == nullptr) {
        return false;
    }
    // All nodes were collected in pre-order before any list was emptied, so setting lengths to
    // zero now cannot hide a node from the walk.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        flat[i] = nodes[i];
        if (GumboVector *children = childrenOf(*nodes[i])) {
            children->length = 0; // the list itself is still freed with its node
        }
    }
    GumboVector &documentChildren = document.v.document.children;
    // The old array came from the malloc-based allocator, so free matches it; gumbo later frees
    // the new array through the same allocator.
    std::free(documentChildren.data);
    documentChildren.data = flat;
    documentChildren.length = static_cast<unsigned>(nodes.size());
    documentChildren.capacity = documentChildren.length;
    return true;
}

} // namespace

const GumboOptions &GumboDocument::options()
{
    // Built once; parse and destroy must pass the same options so that gumbo frees with the
    // allocator it allocated with.
    static const GumboOptions shared = makeOptions();
    return shared;
}

std::optional<GumboDocument> GumboDocument::parse(std::string_view utf8)
{
    // The size is passed, so the input need not end in a NUL.
    GumboOutput *output = gumbo_parse_with_options(&options(), utf8.data(), utf8.size());
    if (output == nullptr || output->document == nullptr) {
        return std::nullopt;
    }
    return GumboDocument(output);
}

// Leaves other without output, so its destructor frees nothing.
GumboDocument::GumboDocument(GumboDocument &&other) noexcept
    : m_output(std::exchange(other.m_output, nullptr))
{}

GumboDocument &GumboDocument::operator=(GumboDocument &&other) noexcept
{
    if (this != &other) {
        // The current tree is freed before the other's is taken.
        destroy();
        m_output = std::exchange(other.m_output, nullptr);
    }
    return *this;
}

GumboDocument::~GumboDocument()
{
    destroy();
}

void GumboDocument::destroy()
{
    // Returns at once when there is no output, so moved-from objects and repeated calls free
    // nothing.
    if (m_output == nullptr) {
        return;
    }
    GumboNode &document = *m_output->document;
    // Only trees deeper than deepestTreeFreedAsIs are flattened; shallower trees go straight to
    // gumbo's recursive free.
    if (isDeeperThan(document, deepestTreeFreedAsIs) && !flattenIntoDocument(document)) {
        m_output = nullptr; // leaking beats overflowing the stack
        return;
    }
    gumbo_destroy_output(&options(), m_output);
    m_output = nullptr;
}

// A pre-order search from the document, so the first match in document order wins; the object must
// still hold its output, since m_output is dereferenced without a check.
const GumboNode *GumboDocument::firstElement(GumboTag tag) const
{
    std::vector<std::pair<const GumboVector *, unsigned>> stack;
    stack.emplace_back(&m_output->document->v.document.children, 0);
    while (!stack.empty()) {
        auto &[children, next] = stack.back();
        if (next == children->length) {
            stack.pop_back();
            continue;
        }
        GumboNode &node = childAt(*children, next++);
        if ((node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) &&
            node.v.element.tag == tag) {
            return &node;
        }
        if (GumboVector *grandChildren = childrenOf(node)) {
            stack.emplace_back(grandChildren, 0);
        }
    }
    return nullptr;
}

// Calls visit on root and on every element or template below it, in document order; when visit
// returns false, that element's children are skipped but its siblings still follow. Other nodes
// are passed over without a visit.
void GumboDocument::forEachElement(const GumboNode &root, const std::function<bool(const GumboNode &)> &visit)
{
    std::vector<std::pair<const GumboVector *, unsigned>> stack;
    auto enter = [&](GumboNode &node) {
        const bool element = node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
        if (element && !visit(node)) {
            return;
        }
        if (const GumboVector *children = childrenOf(node)) {
            stack.emplace_back(children, 0);
        }
    };
    // childrenOf takes a non-const node; the walk itself changes nothing.
    enter(const_cast<GumboNode &>(root));
    while (!stack.empty()) {
        auto &[children, next] = stack.back();
        if (next == children->length) {
            stack.pop_back();
            continue;
        }
        enter(childAt(*children, next++));
    }
}

// Gathers the text below node with white space collapsed: script, style and comments contribute
// nothing, and a space separates content at the start and end of block elements and at br. For
// example "<p>a</p>b<i>c</i>" gives "a bc".
std::string GumboDocument::normalisedText(const GumboNode &node)
{
    TextWriter writer;
    std::vector<Frame> stack;
    auto enter = [&](const GumboNode &current) {
        switch (current.type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            writer.append(current.v.text.text);
            return;
        case GUMBO_NODE_COMMENT:
            return;
        case GUMBO_NODE_DOCUMENT:
            stack.push_back({&current.v.document.children, 0, false});
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboTag tag = current.v.element.tag;
            // Their children are never pushed, so no script or style text reaches the writer.
            if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) {
                return;
            }
            const bool block = blockTags[tag];
            if (block || tag == GUMBO_TAG_BR) {
                writer.separate();
            }
            stack.push_back({&current.v.element.children, 0, block});
            return;
        }
        }
    };
    enter(node);
    while (!stack.empty()) {
        // top is not used after enter, because enter may push onto the stack and move its
        // elements.
        Frame &top = stack.back();
        if (top.next < top.children->length) {
            const GumboNode &child = childAt(*top.children, top.next++);
            enter(child);
            continue;
        }
        // Text after a block (its parent's tail) starts a new run too.
        if (top.block) {
            writer.separate();
        }
        stack.pop_back();
    }
    return std::move(writer).finish();
}

} // namespace brevora
