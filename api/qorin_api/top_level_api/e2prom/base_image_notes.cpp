#include "qorin_api/top_level_api/e2prom/base_image_notes.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/e2prom/word_digest.h"

#include <cstring>
#include <map>
#include <memory>
#include <string_view>

namespace base_image_notes {

// A text longer than this counts by where it lies and its first bytes, so that a note of a large
// document is looked up at a cost that does not grow with it. A text set anew lies elsewhere, or
// begins anew where it lay; texts that long come with a document a client set, of which a note is
// taken anew.
constexpr size_t kTextRead = 1024;

// A document's content folded into a word; `placed` when a text counted by where it lies, which a
// copy of the document does not share.
struct Shape {
    WordDigest digest;
    bool placed = false;

    bool operator==(const Shape&) const = default;
    void add(uint64_t number) { digest.add(number); }
    void add(const char* text)
    {
        if (*text == '\0') {
            add(uint64_t {0});
            return;
        }
        const std::string_view read(text, strnlen(text, kTextRead + 1));
        if (read.size() > kTextRead) {
            add(reinterpret_cast<uintptr_t>(text));
            placed = true;
        }
        digest.add(read);
    }
};

struct Note {
    std::weak_ptr<pugi::xml_document> base;
    std::weak_ptr<pugi::xml_document> selfCal;
    Shape baseShape;
    Shape selfCalShape;
    uint64_t bytes = 0;
};

std::map<int, Note>& notes()
{
    static std::map<int, Note> byBoard;
    return byBoard;
}

// Every node in document order with its depth, but for the subtrees left out: the root's
// "Source" elements, and the content of `serial`. No recursion.
Shape shapeOf(const xpugi::DocumentPtr& document, const pugi::xml_node& serial)
{
    Shape shape;
    if (!document)
        return shape;
    pugi::xml_node node = document->first_child();
    uint64_t depth = 1; // the root element's children lie at 2
    while (node) {
        const char* name = node.name();
        const bool leftOut = depth == 2 && std::strcmp(name, "Source") == 0;
        if (!leftOut) {
            shape.add(depth);
            shape.add(static_cast<uint64_t>(node.type()));
            shape.add(name);
            shape.add(node.value());
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                shape.add(attribute.name());
                shape.add(attribute.value());
            }
        }
        if (const pugi::xml_node child = leftOut || node == serial ? pugi::xml_node() : node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        for (; node; node = node.parent(), --depth)
            if (const pugi::xml_node next = node.next_sibling()) {
                node = next;
                break;
            }
    }
    return shape;
}

Shape baseShapeOf(const xpugi::DocumentPtr& base)
{
    return shapeOf(base, base ? base->document_element().child("BoardInfo").child("SerialNumber") : pugi::xml_node());
}

// The very object noted (or none when none was), never one made at its place since.
bool sameObject(const std::weak_ptr<pugi::xml_document>& noted, const xpugi::DocumentPtr& document)
{
    return !noted.owner_before(document) && !document.owner_before(noted);
}

} // namespace base_image_notes

void noteBaseImage(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                   uint64_t bytes)
{
    using namespace base_image_notes;
    notes()[board.getBoardNo()] = Note {base, selfCal, baseShapeOf(base), shapeOf(selfCal, pugi::xml_node()), bytes};
}

std::optional<uint64_t> notedBaseImage(const QorinBoard& board, const xpugi::DocumentPtr& base,
                                       const xpugi::DocumentPtr& selfCal)
{
    using namespace base_image_notes;
    const auto found = notes().find(board.getBoardNo());
    if (found == notes().end() || !base)
        return std::nullopt;
    const Note& note = found->second;
    if (!sameObject(note.base, base) || !sameObject(note.selfCal, selfCal) || note.baseShape != baseShapeOf(base) ||
        note.selfCalShape != shapeOf(selfCal, pugi::xml_node()))
        return std::nullopt;
    return note.bytes;
}

void carryBaseImageNote(const QorinBoard& board, const xpugi::DocumentPtr& from, const xpugi::DocumentPtr& to)
{
    using namespace base_image_notes;
    const auto found = notes().find(board.getBoardNo());
    if (found == notes().end() || !from || !sameObject(found->second.base, from))
        return;
    Note& note = found->second;
    note.base = to;
    if (note.baseShape.placed)
        note.baseShape = baseShapeOf(to);
}
