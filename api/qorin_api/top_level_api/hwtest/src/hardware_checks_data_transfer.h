#pragma once

// The data-transfer check: every selected board counts acquisition clocks on board counter 0
// alone, and the samples in its acquisition buffer must grow by exactly 1 from scan to scan.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hwtest {

struct CommandTest;

// Which channels a board's scan holds, by slot kind: 1 AI, 2 counter, 3 sub-counter, 4 board
// counter, 5 board sub-counter, 6 digital group; 0 for a channel not in the scan.
struct TransferScanLayout {
    std::vector<int> aiUsed;
    std::vector<int> cntUsed;
    std::vector<int> cntSubUsed;
    std::vector<int> boardCntUsed;
    std::vector<int> boardCntSubUsed;
    std::vector<int> discretUsed;
    const uint8_t* bufferEnd = nullptr;
    int bufferMemSize = 0;
    int scanSize = 0;

    // AI entries, then counter and sub-counter pairs, board-counter pairs, digital groups.
    std::vector<int> scanSlots() const;
};

extern std::array<TransferScanLayout, 129> transferScanLayouts;

// The progress of one board through the samples of an execute phase.
struct TransferProgress {
    uint64_t verifiedSamples = 0;
    double previousValue = 0.0;
    bool skipNextCompare = false; // the counter restarted with the acquisition
};

// Examines `available` scans from `readPosition` in place, wrapping at the buffer's end, and
// answers the test's new state: 4 at a sample that is not its predecessor plus 1, 3 once
// `needed` samples passed, else `state`.
int verifyTransferSamples(const TransferScanLayout& layout, const std::vector<int>& slots,
                          const uint8_t* readPosition, int available, uint64_t needed, TransferProgress& progress,
                          int state);

void prepareTransferScanLayout(int boardNo);
uint32_t getTransferSize(const CommandTest& test);

} // namespace hwtest

// Val: "ConfigBrds", "ExecuteBrds" or "TransferCheck" (both).
int SetDataTransferCheck(int BrdNo, int TargetNo, const std::string& Target, const std::string& Val);
int GetDataTransferCheckResult(int BrdNo, int TargetNo, const std::string& Target, std::string& out);
int GenerateResultXML_DataTrans(int BrdNo, int TargetNo, int kind);
