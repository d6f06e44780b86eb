/*
 * Keeps an EEPROM document and the code of its origin in step by recording the origin as a
 * "Source" element below the document's root. E2PromXML::set() strips old elements, stores
 * document and code, then writes the new element; copies meant for outside are cloned first and
 * stripped afterwards. The text comes from a small code table. The remaining functions name DMA
 * buffer groups and report or empty the slot tables of self-test and balance results.
 */
#include "qorin_api/low_level_api/board/board_records.h"

#include "xml_wrapper/xpugi_document.h"

#include <cstring>
#include <vector>

namespace board_records {

struct SourceText {
    int32_t code;
    const char* text;
};

constexpr SourceText kSourceTexts[] = {
    {E2PromSourceSafeDefault, "SafeDefault"},
    {E2PromSourceDefault, "Default"},
    {E2PromSourceSimulation, "Simulation"},
    {E2PromSourceE2Prom, "E2PROM"},
};

bool isSourceElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), "Source") == 0;
}

} // namespace board_records

std::string dmaBufferGroupName(int buffer)
{
    switch (buffer) {
    case 0:
        return "DMABuffer0";
    case 1:
        return "DMABuffer1";
    default:
        return {};
    }
}

const char* e2promSourceText(int32_t source)
{
    // A code missing from the table, such as the 0 left by E2PromXML::clear(), falls through to
    // "UNKNOWN".
    for (const auto& entry : board_records::kSourceTexts) {
        if (entry.code == source)
            return entry.text;
    }
    return "UNKNOWN";
}

size_t e2promSourceTextCount()
{
    return std::size(board_records::kSourceTexts);
}

void E2PromXML::set(XmlDocumentPtr document, int32_t source)
{
    // Stripping first keeps a document that is set again from gathering several "Source" elements.
    // A null document is accepted: the code is stored and no element is written.
    if (document)
        removeSourceElements(*document);
    document_ = std::move(document);
    source_ = source;
    writeSourceElement();
}

XmlDocumentPtr E2PromXML::getDocumentWithoutSource() const
{
    return document_ ? copyWithoutSource(*document_) : nullptr;
}

XmlDocumentPtr E2PromXML::copyWithoutSource(const pugi::xml_document& document)
{
    // The clone is what gets stripped, so the document passed in keeps its element.
    XmlDocumentPtr copy = xpugi::cloneDocument(document);
    removeSourceElements(*copy);
    return copy;
}

void E2PromXML::writeSourceElement()
{
    if (!document_)
        return;
    pugi::xml_node root = document_->document_element();
    if (!root)
        return;
    root.append_child("Source").text().set(e2promSourceText(source_));
}

void E2PromXML::removeSourceElements(pugi::xml_document& document)
{
    pugi::xml_node root = document.document_element();
    if (!root)
        return;
    // Collected first and removed afterwards, because removing a child during the loop would break
    // the iteration.
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node& child : root.children())
        if (board_records::isSourceElement(child))
            found.push_back(child);
    for (pugi::xml_node node : found)
        root.remove_child(node);
}

// Compares the elements as serialised text, so attributes and content count as well. Other
// children are skipped, and two documents without any "Source" element are the same.
bool E2PromXML::holdSameSource(const pugi::xml_document& document, const pugi::xml_document& other)
{
    std::vector<std::string> held;
    for (const pugi::xml_node& child : document.document_element().children())
        if (board_records::isSourceElement(child))
            held.push_back(xpugi::toString(child, false));
    size_t matched = 0;
    for (const pugi::xml_node& child : other.document_element().children()) {
        if (!board_records::isSourceElement(child))
            continue;
        // The length test must come first: it guards the index when the other document holds more
        // elements.
        if (matched == held.size() || xpugi::toString(child, false) != held[matched])
            return false;
        ++matched;
    }
    return matched == held.size();
}

std::array<size_t, 13> SelfTestContext::slotCounts() const
{
    // The sizes are taken from the member types, so a changed table shows up here without further
    // edits.
    return {decltype(hardwareCheckBase_)::size, decltype(i2cCheckBase_)::size,
            decltype(dataTransferCheck_)::size, decltype(hardwareCheckConnector_)::size,
            decltype(i2cCheckConPanel_)::size, decltype(canCheck_)::size,
            decltype(channelNodes_)::size, decltype(further1_)::size,
            decltype(further16_)::size, decltype(further64_)::size,
            decltype(further1b_)::size, decltype(further4_)::size,
            decltype(further4b_)::size};
}

void SelfTestContext::clear()
{
    hardwareCheckBase_.clear();
    i2cCheckBase_.clear();
    dataTransferCheck_.clear();
    hardwareCheckConnector_.clear();
    i2cCheckConPanel_.clear();
    canCheck_.clear();
    channelNodes_.clear();
    further1_.clear();
    further16_.clear();
    further64_.clear();
    further1b_.clear();
    further4_.clear();
    further4b_.clear();
}

// A channel of 32 or more is ignored by the slot table.
void BalanceSlotBlock::clearResult(int checkType, size_t channel)
{
    if (checkType == 3)
        first_.set(channel, nullptr);
    else if (checkType == 4)
        second_.set(channel, nullptr);
}
