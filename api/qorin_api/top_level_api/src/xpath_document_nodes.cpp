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

// Nodes and attributes in document order, no further than `most` and one.
size_t counted(const pugi::xml_node& root, size_t most)
{
    size_t nodes = 0;
    for (pugi::xml_node current = root; current && nodes <= most;) {
        ++nodes;
        for (pugi::xml_attribute attribute = current.first_attribute(); attribute && nodes <= most;
             attribute = attribute.next_attribute())
            ++nodes;
        if (const pugi::xml_node child = current.first_child()) {
            current = child;
            continue;
        }
        while (current && current != root && !current.next_sibling())
            current = current.parent();
        current = current && current != root ? current.next_sibling() : pugi::xml_node();
    }
    return nodes;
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
