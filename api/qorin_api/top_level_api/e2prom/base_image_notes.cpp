#include "qorin_api/top_level_api/e2prom/base_image_notes.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/e2prom/word_digest.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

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
    Shape baseShape;   // but for the serial number's content
    Shape serialShape; // the serial number's content
    std::weak_ptr<pugi::xml_document> selfCal;
    Shape selfCalShape;
    uint64_t bytes = 0;
};

// A board's notes of one stream: that of the documents it holds, and the last one taken, which a
// change checked before it is published takes, so that a change refused leaves the board's own.
using StreamNotes = std::vector<Note>;

struct Notes {
    std::mutex mutex;
    std::map<int, std::array<StreamNotes, kSelfCalStream + 1>> byBoard;
};

Notes& notes()
{
    static Notes all;
    return all;
}

// Every node below `top` in document order with its depth, but for the subtrees left out: the
// root's "Source" elements (a document's `top`, where `withoutSource`), and the content of
// `skipped`. No recursion.
Shape shapeOf(const pugi::xml_node& top, const pugi::xml_node& skipped, bool withoutSource)
{
    Shape shape;
    pugi::xml_node node = top.first_child();
    uint64_t depth = 1; // a document's root element's children lie at 2
    while (node) {
        const char* name = node.name();
        const bool leftOut = withoutSource && depth == 2 && std::strcmp(name, "Source") == 0;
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
        if (const pugi::xml_node child = leftOut || node == skipped ? pugi::xml_node() : node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node == top ? pugi::xml_node() : node.next_sibling();
    }
    return shape;
}

pugi::xml_node serialNumberOf(const xpugi::DocumentPtr& base)
{
    return base ? base->document_element().child("BoardInfo").child("SerialNumber") : pugi::xml_node();
}

Shape baseShapeOf(const xpugi::DocumentPtr& base)
{
    return base ? shapeOf(*base, serialNumberOf(base), true) : Shape();
}

Shape serialShapeOf(const xpugi::DocumentPtr& base)
{
    const pugi::xml_node serial = serialNumberOf(base);
    return serial ? shapeOf(serial, pugi::xml_node(), false) : Shape();
}

Shape selfCalShapeOf(const xpugi::DocumentPtr& selfCal)
{
    return selfCal ? shapeOf(*selfCal, pugi::xml_node(), true) : Shape();
}

// The very object noted (or none when none was), never one made at its place since.
bool sameObject(const std::weak_ptr<pugi::xml_document>& noted, const xpugi::DocumentPtr& document)
{
    return !noted.owner_before(document) && !document.owner_before(noted);
}

// A note of the stream taken of these very documents, whatever they hold now.
bool takenOf(const Note& note, size_t stream, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal)
{
    return sameObject(note.selfCal, selfCal) && (stream != kDescriptionStream || sameObject(note.base, base));
}

std::optional<Note> noteOf(int board, size_t stream, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal)
{
    Notes& all = notes();
    const std::lock_guard lock(all.mutex);
    const auto found = all.byBoard.find(board);
    if (found == all.byBoard.end())
        return std::nullopt;
    for (const Note& note : found->second[stream])
        if (takenOf(note, stream, base, selfCal))
            return note;
    return std::nullopt;
}

} // namespace base_image_notes

void noteImageStream(const QorinBoard& board, size_t stream, const xpugi::DocumentPtr& base,
                     const xpugi::DocumentPtr& selfCal, uint64_t bytes)
{
    using namespace base_image_notes;
    if (stream > kSelfCalStream)
        return;
    Note note {{}, {}, {}, selfCal, selfCalShapeOf(selfCal), bytes};
    if (stream == kDescriptionStream) {
        note.base = base;
        note.baseShape = baseShapeOf(base);
        note.serialShape = serialShapeOf(base);
    }
    const xpugi::DocumentPtr heldBase = board.getBaseEepromXml();
    const xpugi::DocumentPtr heldSelfCal = board.getSelfCalEepromXml();
    Notes& all = notes();
    const std::lock_guard lock(all.mutex);
    StreamNotes& taken = all.byBoard[board.getBoardNo()][stream];
    std::erase_if(taken, [&](const Note& old) {
        return takenOf(old, stream, base, selfCal) || !takenOf(old, stream, heldBase, heldSelfCal);
    });
    taken.push_back(std::move(note));
}

std::optional<uint64_t> notedImageStream(const QorinBoard& board, size_t stream, const xpugi::DocumentPtr& base,
                                         const xpugi::DocumentPtr& selfCal, bool anySerialNumber)
{
    using namespace base_image_notes;
    if (stream > kSelfCalStream || (stream == kDescriptionStream && !base))
        return std::nullopt;
    const std::optional<Note> note = noteOf(board.getBoardNo(), stream, base, selfCal);
    if (!note || note->selfCalShape != selfCalShapeOf(selfCal))
        return std::nullopt;
    if (stream == kDescriptionStream &&
        (note->baseShape != baseShapeOf(base) || (!anySerialNumber && note->serialShape != serialShapeOf(base))))
        return std::nullopt;
    return note->bytes;
}

void carryBaseImageNote(const QorinBoard& board, const xpugi::DocumentPtr& from, const xpugi::DocumentPtr& to)
{
    using namespace base_image_notes;
    if (!from || !to)
        return;
    Notes& all = notes();
    const std::lock_guard lock(all.mutex);
    const auto found = all.byBoard.find(board.getBoardNo());
    if (found == all.byBoard.end())
        return;
    StreamNotes& taken = found->second[kDescriptionStream];
    // One taken of `to` itself (its check made it) is the exact one.
    const auto own = [&](const Note& note) { return sameObject(note.base, to); };
    if (std::any_of(taken.begin(), taken.end(), own))
        return;
    for (Note& note : taken) {
        if (!sameObject(note.base, from))
            continue;
        note.base = to;
        // `to` is `from` but for its serial number: only a text counted by where it lies moved.
        if (note.baseShape.placed)
            note.baseShape = baseShapeOf(to);
        return;
    }
}
