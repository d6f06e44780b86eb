// The scan lists of a simulated board, built from the board's scan descriptions.
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/model/scandescriptor/make_scan_entry.h"

#include <algorithm>
#include <map>

namespace sim {

namespace {
using acq_common::ScanEntry;

// Bits of the data word that holds digital inputs, by description type; 0: none.
uint32_t digitalWordBits(int descriptorType)
{
    switch (descriptorType) {
    case 0:
        return 32;
    case 1:
    case 3:
    case 4:
        return 8;
    default:
        return 0;
    }
}

// Every digital input becomes part of one combined entry per data word; the words are
// numbered in offset order, which the digital generators rely on.
void addDigitalWords(const std::vector<const ScanDescriptorData*>& digital, uint32_t wordBits,
                     std::vector<ScanEntry>& entries)
{
    if (wordBits == 0)
        return;
    std::map<uint32_t, std::vector<const ScanDescriptorData*>> byWord;
    for (const ScanDescriptorData* node : digital)
        byWord[node->getOffset() / wordBits].push_back(node);
    uint32_t wordIndex = 0;
    for (const auto& [word, members] : byWord) {
        ScanEntry combined;
        for (const ScanDescriptorData* member : members)
            combined.merge(acq_common::makeScanEntry(*member), wordIndex, word * wordBits, wordBits);
        entries.push_back(combined);
        ++wordIndex;
    }
}
} // namespace

void QorinBoardSim::updateScanDescriptor(uint32_t n)
{
    scanDescriptors_[n] = acq_common::ScanDescriptor();
    const auto description = boardAccess().getScanDescriptor(board(), static_cast<int>(n));
    if (!description)
        return;
    std::vector<ScanEntry> entries;
    std::vector<const ScanDescriptorData*> digital;
    for (const auto& [name, nodes] : description->getEntries()) {
        for (const ScanDescriptorData& node : nodes) {
            if (node.getKind() == Discret)
                digital.push_back(&node);
            else
                entries.push_back(acq_common::makeScanEntry(node));
            for (const ScanDescriptorData& child : node.getChildren())
                entries.push_back(acq_common::makeScanEntry(child));
        }
    }
    addDigitalWords(digital, digitalWordBits(description->getDescriptorType()), entries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScanEntry& a, const ScanEntry& b) { return a.Offset < b.Offset; });
    scanDescriptors_[n].setEntries(entries);
    scanDescriptors_[n].setScanSize(static_cast<int32_t>(description->getScanSize()));
}

bool QorinBoardSim::updateScanDescriptors()
{
    updateScanDescriptor(0);
    updateScanDescriptor(1);
    return true;
}

} // namespace sim
