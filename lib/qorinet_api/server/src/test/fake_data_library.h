#pragma once

// In-process stand-in for the library's data path, bound into hxcorEntryPoints while it
// exists: per board a sample ring that always has data, scripted CAN reads, UART reads and
// sampler waits, and the acquisition properties the data server reads.

#include "qorinet_api/server/src/data_server_library.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qn_datafake {

inline constexpr int kErrBoardNotOpen = 0x0105;
inline constexpr int kErrSetValue = 0x0308;
inline constexpr int kErrorDmaNotAssigned = 100301;

// A board's sample buffer lies on its own pages, as the driver's DMA buffers do.
template <class T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t {4096})); }
    void deallocate(T* p, size_t) noexcept { ::operator delete(p, std::align_val_t {4096}); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept
    {
        return true;
    }
};

struct FakeBoard {
    int scanSize = 8;
    // What the scan and buffer size queries answer: ERROR_DMA_NOT_ASSIGNED for a board without
    // a sample stream.
    int bufferQueryResult = 0;
    int adcDelay = 0;
    std::vector<uint8_t, PageAllocator<uint8_t>> ring;  // the sample buffer; byte i holds (i * 7 + board) & 0xFF
    int readOffset = 0;         // bytes
    int available = 0;          // reported by every availability query
    // Samples the acquisition has still to deliver, lowered by each release; below 0 the
    // ring never runs dry. Lets a producer keep pace with its reader.
    int64_t samplesToCome = -1;
    int availableResult = 0;
    int acqState = 0x11;
    int64_t actSampleCount = 0;
    // What an open board answers; a closed one answers ERR_BOARD_NOT_OPEN.
    int actSampleCountResult = 0;
    int actSampleCountQueries = 0;
    std::string operationMode = "Slave";
    bool open = true;
    std::string sampleRate;  // empty: the item cannot be read
    std::vector<int> released;
    // Scripted reads; empty scripts deliver nothing.
    std::deque<std::pair<int, std::vector<uint8_t>>> canReads;
    std::deque<std::pair<int, std::vector<uint8_t>>> uartReads;
    // Every read asked, scripted or not.
    int canReadCalls = 0;
    int uartReadCalls = 0;
    std::vector<uint8_t> uartHeld;
    std::vector<int> uartFreed;
    std::deque<std::pair<int, int>> waits;  // (result, count) of the sampler's wait
    // The ring's geometry as the buffer commands tell it; blocks of 0 scans: no ring is set up.
    int blockScans = 0;
    int blockCount = 32;
    int largestBlockCount = 1024;  // a larger count is refused with ERR_SET_VALUE
    int bufferUpdateResult = 0;
    std::vector<int> bufferUpdates;  // the block count at each buffer update
};

// Counts a read from its call to its return.
struct BusReadUnderWay {
    explicit BusReadUnderWay(std::atomic<int>& count) : count(count) { ++count; }
    ~BusReadUnderWay() { --count; }
    BusReadUnderWay(const BusReadUnderWay&) = delete;
    BusReadUnderWay& operator=(const BusReadUnderWay&) = delete;
    std::atomic<int>& count;
};

class FakeDataLibrary {
public:
    explicit FakeDataLibrary(size_t boardCount = 1)
    {
        boards_.resize(boardCount);
        for (size_t b = 0; b < boardCount; ++b)
            setRing(b, 8, 1024);
        current() = this;
        auto& e = hxcorEntryPoints;
        e.KaLoGetParam_i32 = &getI32;
        e.KaLoSetParam_i32 = &setI32;
        e.KaLoGetParam_i64 = &getI64;
        e.KaLoGetParamStruct_strLEN = &structLength;
        e.KaLoGetParamStruct_str = &structText;
        e.KaLoReadCANNg = &readCan;
        e.KaLoReadDmaUartRawFrame = &readUart;
        e.KaLoFreeDmaUartRawFrame = &freeUart;
    }
    ~FakeDataLibrary()
    {
        hxcorEntryPoints = HxcorEntryPoints {};
        current() = nullptr;
    }
    FakeDataLibrary(const FakeDataLibrary&) = delete;
    FakeDataLibrary& operator=(const FakeDataLibrary&) = delete;

    // Changes under the library's lock, as the data server's threads read concurrently.
    template <class F>
    auto with(F&& f)
    {
        std::lock_guard lock(mutex_);
        return f(boards_);
    }
    void setRing(size_t board, int scanSize, int bytes)
    {
        with([&](auto& boards) {
            boards[board].scanSize = scanSize;
            boards[board].ring.resize(static_cast<size_t>(bytes));
            for (int i = 0; i < bytes; ++i)
                boards[board].ring[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + static_cast<int>(board)) & 0xFF);
            boards[board].readOffset = 0;
            return 0;
        });
    }
    // The ring's bytes from offset on, wrapping at its end.
    std::vector<uint8_t> ringBytes(size_t board, size_t offset, size_t count)
    {
        return with([&](auto& boards) {
            const auto& ring = boards[board].ring;
            std::vector<uint8_t> bytes(count);
            for (size_t i = 0; i < count; ++i)
                bytes[i] = ring[(offset + i) % ring.size()];
            return bytes;
        });
    }
    void wakeWaiters() { waitSignal_.notify_all(); }
    // Integer queries under way, also those still waiting for the library's lock.
    int integerQueriesUnderWay() const { return integerQueries_.load(); }
    // CAN and UART reads under way, also those still waiting for the library's lock.
    int busReadsUnderWay() const { return busReads_.load(); }
    // Availability queries begun, of every board: a polling server asks once a pass per board.
    int availabilityQueries() const { return availabilityQueries_.load(); }

private:
    static FakeDataLibrary*& current()
    {
        static FakeDataLibrary* instance = nullptr;
        return instance;
    }
    static FakeBoard* board(int b)
    {
        auto* self = current();
        return self != nullptr && b >= 0 && static_cast<size_t>(b) < self->boards_.size() ? &self->boards_[b] : nullptr;
    }
    static int boardOf(const char* target)
    {
        int b = -1;
        return std::sscanf(target, "BoardID%d/AcqProp", &b) == 1 ? b : -1;
    }

    static int getI32(int b, int command, int* value)
    {
        auto* self = current();
        ++self->integerQueries_;
        if (command == qorinet_api::datalib::kBufferAvailNoSample)
            ++self->availabilityQueries_;
        struct Leave {
            std::atomic<int>& count;
            ~Leave() { --count; }
        } leave {self->integerQueries_};
        std::unique_lock lock(self->mutex_);
        FakeBoard* fake = board(b);
        if (fake == nullptr)
            return 1;
        namespace d = qorinet_api::datalib;
        switch (command) {
        case d::kOpenBoard:
            *value = fake->open ? 1 : 0;
            return 0;
        case d::kBoardAdcDelay:
            *value = fake->adcDelay;
            return 0;
        case d::kBufferOneScanSize:
            *value = fake->scanSize;
            return fake->bufferQueryResult;
        case d::kBufferTotalMemSize:
            *value = static_cast<int>(fake->ring.size());
            return fake->bufferQueryResult;
        case d::kAcqState:
            *value = fake->acqState;
            return 0;
        case d::kBufferAvailNoSample:
            *value = fake->samplesToCome < 0
                         ? fake->available
                         : static_cast<int>(std::min<int64_t>(fake->available, fake->samplesToCome));
            return fake->availableResult;
        case d::kBuffer0BlockSize:
        case d::kBuffer0BlockCount:
            *value = 4;
            return 0;
        case d::kBufferBlockSize:
            *value = fake->blockScans;
            return fake->blockScans > 0 ? 0 : kErrorDmaNotAssigned;
        case d::kBufferBlockCount:
            *value = fake->blockCount;
            return fake->blockScans > 0 ? 0 : kErrorDmaNotAssigned;
        case d::kBufferWaitAvailNoSample: {
            // The library's wait: returns what the script says, or nothing after a short while.
            if (fake->waits.empty()) {
                self->waitSignal_.wait_for(lock, std::chrono::milliseconds(2));
                fake = board(b);
                if (fake == nullptr || fake->waits.empty()) {
                    *value = 0;
                    return 0;
                }
            }
            const auto [result, count] = fake->waits.front();
            fake->waits.pop_front();
            *value = count;
            return result;
        }
        default:
            return 1;
        }
    }
    static int setI32(int b, int command, int value)
    {
        std::lock_guard lock(current()->mutex_);
        FakeBoard* fake = board(b);
        if (fake == nullptr)
            return 1;
        if (command == qorinet_api::datalib::kBufferBlockCount) {
            if (value < 2 || value > fake->largestBlockCount)
                return kErrSetValue;
            fake->blockCount = value;
            return 0;
        }
        if (command == qorinet_api::datalib::kUpdateParamAcqBuffer) {
            fake->bufferUpdates.push_back(fake->blockCount);
            return fake->bufferUpdateResult;
        }
        if (command != qorinet_api::datalib::kBufferFreeNoSample)
            return 1;
        fake->released.push_back(value);
        if (fake->samplesToCome >= 0)
            fake->samplesToCome = std::max<int64_t>(0, fake->samplesToCome - value);
        if (!fake->ring.empty())
            fake->readOffset = static_cast<int>((fake->readOffset + int64_t {value} * fake->scanSize) % static_cast<int64_t>(fake->ring.size()));
        return 0;
    }
    static int getI64(int b, int command, int64_t* value)
    {
        std::lock_guard lock(current()->mutex_);
        FakeBoard* fake = board(b);
        if (fake == nullptr)
            return 1;
        const auto base = reinterpret_cast<int64_t>(fake->ring.data());
        switch (command) {
        case qorinet_api::datalib::kBufferEndPointer:
            *value = base + static_cast<int64_t>(fake->ring.size());
            return 0;
        case qorinet_api::datalib::kBufferActSamplePos:
            *value = base + fake->readOffset;
            return 0;
        case qorinet_api::datalib::kBoardActSampleCount:
            ++fake->actSampleCountQueries;
            if (!fake->open)
                return kErrBoardNotOpen;
            *value = fake->actSampleCount;
            return fake->actSampleCountResult;
        default:
            return 1;
        }
    }
    static const std::string* item(int b, const char* name)
    {
        FakeBoard* fake = board(b);
        if (fake == nullptr)
            return nullptr;
        const std::string* text = std::strcmp(name, "OperationMode") == 0 ? &fake->operationMode
                                  : std::strcmp(name, "SampleRate") == 0  ? &fake->sampleRate
                                                                          : nullptr;
        return text != nullptr && !text->empty() ? text : nullptr;
    }
    static int structLength(const char* target, const char* name, int* length)
    {
        std::lock_guard lock(current()->mutex_);
        const std::string* text = item(boardOf(target), name);
        if (text == nullptr)
            return 1;
        *length = static_cast<int>(text->size());
        return 0;
    }
    static int structText(const char* target, const char* name, char* buffer, uint32_t size)
    {
        std::lock_guard lock(current()->mutex_);
        const std::string* text = item(boardOf(target), name);
        if (text == nullptr || size < text->size() + 1)
            return 1;
        std::memcpy(buffer, text->c_str(), text->size() + 1);
        return 0;
    }
    static int readCan(int b, PBOARD_CAN_FD_FRAME_NG frames, int maximum, int* count)
    {
        const BusReadUnderWay underWay {current()->busReads_};
        std::lock_guard lock(current()->mutex_);
        FakeBoard* fake = board(b);
        *count = 0;
        if (fake != nullptr)
            ++fake->canReadCalls;
        if (fake == nullptr || fake->canReads.empty())
            return 0;
        auto [result, bytes] = std::move(fake->canReads.front());
        fake->canReads.pop_front();
        const int n = std::min(static_cast<int>(bytes.size() / 104), maximum);
        if (n > 0)
            std::memcpy(static_cast<void*>(frames), bytes.data(), static_cast<size_t>(n) * 104);
        *count = n;
        return result;
    }
    static int readUart(int b, void** items, int* count)
    {
        const BusReadUnderWay underWay {current()->busReads_};
        std::lock_guard lock(current()->mutex_);
        FakeBoard* fake = board(b);
        *count = 0;
        if (fake != nullptr)
            ++fake->uartReadCalls;
        if (fake == nullptr || fake->uartReads.empty())
            return 0;
        auto [result, bytes] = std::move(fake->uartReads.front());
        fake->uartReads.pop_front();
        fake->uartHeld = std::move(bytes);
        *items = fake->uartHeld.data();
        *count = static_cast<int>(fake->uartHeld.size() / 8);
        return result;
    }
    static int freeUart(int b, int count)
    {
        std::lock_guard lock(current()->mutex_);
        if (FakeBoard* fake = board(b))
            fake->uartFreed.push_back(count);
        return 0;
    }

    std::mutex mutex_;
    std::condition_variable waitSignal_;
    std::atomic<int> integerQueries_{0};
    std::atomic<int> availabilityQueries_{0};
    std::atomic<int> busReads_{0};
    std::vector<FakeBoard> boards_;
};

// The library's lock held by a thread of its own until release: a server thread stops at its
// next library call, between two events.
class LibraryHold {
public:
    explicit LibraryHold(FakeDataLibrary& library)
    {
        holder_ = std::thread([this, &library] {
            library.with([this](auto&) {
                held_ = true;
                std::unique_lock wait(lock_);
                opened_.wait(wait, [&] { return open_; });
                return 0;
            });
        });
        while (!held_)
            std::this_thread::yield();
    }
    ~LibraryHold() { release(); }
    LibraryHold(const LibraryHold&) = delete;
    LibraryHold& operator=(const LibraryHold&) = delete;

    void release()
    {
        {
            std::lock_guard opening(lock_);
            open_ = true;
        }
        opened_.notify_all();
        if (holder_.joinable())
            holder_.join();
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<bool> held_ {false};
    std::thread holder_;
};

} // namespace qn_datafake
