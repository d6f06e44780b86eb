#pragma once

// Records the board stores for other modules; their layout follows those modules.

#include "qorin_api/units/scalar.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One point of a linearisation table: the physical value (a temperature) and the electrical
// value (a voltage or a resistance), each with its unit.
struct LinTablePoint {
    Scalar phys;
    Scalar val;
};

// A linearisation table: its points in table order and the text attributes of its table node.
struct lintable_t {
    std::vector<LinTablePoint> points;
    std::map<std::string, std::string> attributes;

    void setAttribute(const std::string& name, const std::string& text) { attributes[name] = text; }
    // False, and an empty text, when the table has no attribute of that exact name.
    bool getAttribute(const std::string& name, std::string& text) const
    {
        const auto found = attributes.find(name);
        text = found != attributes.end() ? found->second : std::string {};
        return found != attributes.end();
    }
    size_t size() const { return points.size(); }
    // The smallest and largest electrical value, compared in the unit of the current candidate;
    // the invalid Scalar for an empty table.
    Scalar minVal() const
    {
        if (points.empty())
            return {};
        Scalar best = points.front().val;
        for (const LinTablePoint& point : points)
            if (point.val < best)
                best = point.val;
        return best;
    }
    Scalar maxVal() const
    {
        if (points.empty())
            return {};
        Scalar best = points.back().val;
        for (const LinTablePoint& point : points)
            if (point.val > best)
                best = point.val;
        return best;
    }
};

// The background processing of a board: free-sample callbacks and background self tests.
struct BackgroundTaskRecord {
    using FreeSamplesHandler = int (*)(int64_t count, void* context);
    using CompletionCallback = void (*)(void* data, int board, int error);
    using FinishingFunction = int (*)(void* data, int, void* context, FreeSamplesHandler handler,
                                      CompletionCallback completion, void* completionData);

    FinishingFunction finishing = nullptr;
    void* finishingData = nullptr;
    CompletionCallback completion = nullptr;
    void* completionData = nullptr;
    int32_t error = 0;
    void* handlerContext = nullptr;

    // The writers keep the two flags that the API lock gate reads without a lock; readers of the
    // handler and the list themselves hold the global API mutex.
    FreeSamplesHandler freeSamplesHandler() const { return freeSamplesHandler_; }
    void setFreeSamplesHandler(FreeSamplesHandler handler)
    {
        freeSamplesHandler_ = handler;
        handlerSet_.store(handler != nullptr, std::memory_order_release);
    }
    const std::vector<int>& otherBoards() const { return otherBoards_; }
    void setOtherBoards(std::vector<int> boards)
    {
        otherBoards_ = std::move(boards);
        listNotEmpty_.store(!otherBoards_.empty(), std::memory_order_release);
    }
    // True when a free-samples callback is set or further boards are listed; any thread.
    bool hasPendingWork() const
    {
        return handlerSet_.load(std::memory_order_acquire) || listNotEmpty_.load(std::memory_order_acquire);
    }

private:
    FreeSamplesHandler freeSamplesHandler_ = nullptr;
    std::vector<int> otherBoards_; // further boards to pump
    std::atomic<bool> handlerSet_{false};
    std::atomic<bool> listNotEmpty_{false};
};

// One entry of a board's initialisation list.
struct InitFunctionEntry {
    std::string name;
    int32_t boardNo = 0;
    std::function<int32_t(int)> function; // empty when the name is not a known function
};

// Six {count, element size} entries of the scan layout.
class ScanStateBlock {
public:
    struct Entry {
        uint32_t count = 0;
        uint32_t elementSize = 0;
        bool operator==(const Entry&) const = default;
    };
    static constexpr size_t kEntries = 6;

    std::array<Entry, kEntries> entries {};

    bool hasEntries() const { return totalCount() != 0; }
    uint64_t totalCount() const
    {
        uint64_t sum = 0;
        for (const Entry& e : entries)
            sum += e.count;
        return sum;
    }
    uint64_t totalBytes() const
    {
        uint64_t sum = 0;
        for (size_t i = 0; i < kEntries; ++i)
            sum += entryBytes(i);
        return sum;
    }
    // 0 for an index past the end.
    uint64_t entryBytes(size_t index) const
    {
        return index < kEntries ? uint64_t {entries[index].count} * entries[index].elementSize : 0;
    }
};

// The scan configuration of one channel kind: values per scan and bytes per value.
using BOARD_CHANNEL_CONFIG = ScanStateBlock::Entry;
