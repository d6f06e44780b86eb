#include "qorin_api/top_level_api/src/xpath_document_nodes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace xpath_document_nodes {

// A count is noted with what holds the document, so that a document gone, and another made where
// it lay, is counted afresh.
struct Note {
    std::weak_ptr<const void> holder;
    const void* document = nullptr;
    size_t nodes = 0;
    // Counted to its end, or only past what was asked then.
    bool whole = false;
    uint64_t stamp = 0;
};

// Every board's documents, a few each, and the enclosures'.
constexpr size_t kNotes = 64;

std::atomic<uint64_t> documentStamp {1};
std::mutex notesLock;
std::array<Note, kNotes> notes;   // guarded by notesLock
size_t nextReplaced = 0;          // guarded by notesLock

bool sameHolder(const std::weak_ptr<const void>& noted, const std::shared_ptr<const void>& holder)
{
    return !noted.owner_before(holder) && !holder.owner_before(noted);
}

// Nodes and attributes in document order, no further than `most` and one: pugixml's traversal
// keeps its own position, so no level costs a stack frame.
size_t counted(const pugi::xml_node& root, size_t most)
{
    struct Count : pugi::xml_tree_walker {
        size_t most;
        size_t nodes = 1; // the document node, which holds no attributes
        explicit Count(size_t bound) : most(bound) {}
        bool for_each(pugi::xml_node& node) override
        {
            if (++nodes > most)
                return false;
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
                if (++nodes > most)
                    return false;
            return true;
        }
    } count(most);
    pugi::xml_node start = root;
    if (count.nodes <= most)
        start.traverse(count);
    return count.nodes;
}

} // namespace xpath_document_nodes

std::optional<size_t> clientDocumentNodes(const pugi::xml_node& context, const std::shared_ptr<const void>& holder,
                                          size_t most, size_t& walked)
{
    using namespace xpath_document_nodes;
    walked = 0;
    const pugi::xml_node root = context.root();
    const void* document = root.internal_object();
    const uint64_t stamp = documentStamp.load(std::memory_order_acquire);
    const auto within = [most](size_t nodes) { return nodes <= most ? std::optional<size_t>(nodes) : std::nullopt; };
    std::unique_lock lock(notesLock, std::defer_lock);
    Note* noted = nullptr;
    if (holder) {
        lock.lock();
        for (Note& note : notes)
            if (note.document == document && note.stamp == stamp && sameHolder(note.holder, holder))
                noted = &note;
        if (noted != nullptr && (noted->whole || noted->nodes > most))
            return within(noted->nodes);
        if (noted == nullptr) {
            noted = &notes[nextReplaced];
            nextReplaced = (nextReplaced + 1) % kNotes;
        }
    }
    const size_t nodes = counted(root, most);
    walked = nodes;
    if (noted != nullptr)
        *noted = {holder, document, nodes, nodes <= most, stamp};
    return within(nodes);
}

void clientDocumentsMayChange()
{
    xpath_document_nodes::documentStamp.fetch_add(1, std::memory_order_acq_rel);
}
