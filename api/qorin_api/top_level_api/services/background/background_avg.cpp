/*
 * Turns the scans about to be released into running sums, one averager per channel.
 * BackgroundAvgAcq_v2 walks the record's channels, counts off pre-run values, refreshes scaling
 * and ring geometry, then splits the values to measure into a partial first scan, whole scans and
 * a partial last scan. Each piece goes through feedScans and calcScan to feedEntrySamples, which
 * cuts the walk at the ring's end, and on to the reader for the sample's width. Progress is kept
 * in AvgChannelAcq, the sum and the overload flag in AvgStorageData; the ring is only read.
 */
#include "qorin_api/top_level_api/services/background/background_avg.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/background/background_task.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"

#include <algorithm>
#include <cmath>

namespace background_avg {

constexpr int kBufferStartPointer = 32;
constexpr int kBufferEndPointer = 33;
constexpr int kBufferActSamplePos = 38;
constexpr int kBufferTotalMemSize = 40;

// 0.9 of the largest positive code of each width.
constexpr double kOverload16 = 29490.3;
// 8388607 * 0.9 = 7549746.3, so 7549746 still passes and 7549747 counts as overload.
constexpr double kOverload24 = 7549746.3;
constexpr double kOverload32 = 1932735282.3;

// Assembles the sample byte by byte, so the address needs no alignment and the host's byte order
// does not matter.
template <int Width>
int32_t readRaw(const uint8_t* at)
{
    if constexpr (Width == 16) {
        // Cut to 16 bits first, so that the signed cast finds the sign: bytes 0xCE 0x8C give
        // 0x8CCE, which is -29490.
        return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8));
    } else if constexpr (Width == 24) {
        // The three bytes go to the top of the word so that the sample's sign bit becomes bit 31;
        // the shift back by 8 then extends it. Bytes 00 00 80 give 0x80000000 and end as -8388608.
        const uint32_t bits = static_cast<uint32_t>(at[2]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
                              static_cast<uint32_t>(at[0]) << 8;
        return static_cast<int32_t>(bits) >> 8;
    } else {
        return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                    static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
    }
}

// Adds each sample whether or not it is overloaded. The flag is only raised here, never lowered,
// so one caller's flag can collect over several runs.
template <int Width, class Averager>
void feed(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, Averager& averager)
{
    constexpr double limit = Width == 16 ? kOverload16 : Width == 24 ? kOverload24 : kOverload32;
    bool over = false;
    for (uint64_t i = 0; i < count; ++i, first += stride) {
        const int32_t raw = readRaw<Width>(first);
        // Widened before the negation because -INT32_MIN does not fit in 32 bits; 2147483648 fits
        // in int64_t and is exact in a double.
        const auto magnitude = static_cast<double>(raw < 0 ? -static_cast<int64_t>(raw) : raw);
        over |= magnitude > limit;
        averager.addSample(raw);
    }
    if (over && overload != nullptr)
        *overload = true;
}

// The known averager is fed without a virtual call per sample.
template <int Width>
void feedStorage(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage)
{
    // Without an averager the samples are dropped, yet calcScan still counts them as done.
    if (storage.averager == nullptr || count == 0)
        return;
    // Int64RawSampleAverager is final, so addSample can be bound at compile time through this
    // type.
    if (auto* known = dynamic_cast<Int64RawSampleAverager*>(storage.averager.get()))
        feed<Width>(first, stride, count, overload, *known);
    else
        feed<Width>(first, stride, count, overload, *storage.averager);
}

// Answers false, with nothing added, for a width other than 16, 24 or 32.
bool feedByWidth(uint32_t width, const uint8_t* first, uint64_t stride, uint64_t count, bool* overload,
                 AvgStorageData& storage)
{
    switch (width) {
    case 16: feedSamples16(first, stride, count, overload, storage); return true;
    case 24: feedSamples24(first, stride, count, overload, storage); return true;
    case 32: feedSamples32(first, stride, count, overload, storage); return true;
    default: return false;
    }
}

// count scans on, modulo the ring.
const uint8_t* advanceScans(const uint8_t* p, uint64_t count, int stride, const BufferInfo& info)
{
    // Through uint32_t first, so that a size with its top bit set is not sign-extended to a huge
    // 64-bit value.
    const auto size = static_cast<uint64_t>(static_cast<uint32_t>(info.nSize));
    // Working on the offset from pStart folds any number of laps into one modulo: scan 61 plus 3
    // scans of 64 bytes is 4096, and 4096 % 4096 = 0 is the ring's start. The size must not be
    // zero, which getBoardBufferInfo ensures.
    const auto position = static_cast<uint64_t>(p - info.pStart) + count * static_cast<uint64_t>(stride);
    return info.pStart + position % size;
}

// *out is written even when the query fails, and is null unless the query stored something, so
// callers go by the result.
template <class Scope, class T>
int queryPointer(Scope& qorinTraceScope, int nBoardNo, int command, T** out)
{
    void* value = nullptr;
    const int result = InternalGetParam_Ptr(nBoardNo, command, &value);
    *out = static_cast<T*>(value);
    logNonZero(qorinTraceScope, result);
    return result;
}

} // namespace background_avg

using namespace background_avg;

void feedSamples16(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage)
{
    feedStorage<16>(first, stride, count, overload, storage);
}

void feedSamples24(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage)
{
    feedStorage<24>(first, stride, count, overload, storage);
}

void feedSamples32(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage)
{
    feedStorage<32>(first, stride, count, overload, storage);
}

// Feeds the entry in contiguous runs that each stop at the ring's end at the latest. first must
// point at the entry's sample inside the ring, not at the start of its scan.
void feedEntrySamples(uint64_t count, const BufferInfo& info, const ScanDescriptorData& entry, uint64_t stride,
                      bool* overload, const uint8_t* first, AvgStorageData& storage)
{
    if (count == 0 || stride == 0)
        return;
    const uint32_t offset = entry.getOffset() / 8;
    const uint32_t width = entry.getSize();
    const uint8_t* p = first;
    // p sits offset bytes into its scan, so offset is added back to measure from the scan's start.
    // With 4 scans of 64 bytes left and an offset of 1 this gives 256 / 64 = 4; without it 255 /
    // 64 = 3, then 63 / 64 = 0, and the loop would not end.
    while (count > 0) {
        // The scans that begin before the ring's end.
        const uint64_t fit = static_cast<uint64_t>(info.pEnd - p + offset) / stride;
        if (fit >= count) {
            if (!feedByWidth(width, p, stride, count, overload, storage))
                return;
            p += count * stride;
            count = 0;
        } else {
            feedByWidth(width, p, stride, fit, overload, storage);
            count -= fit;
            p += fit * stride;
        }
        // Subtracting the size keeps the place within the scan: pEnd + offset becomes pStart +
        // offset.
        if (p >= info.pEnd)
            p -= static_cast<uint32_t>(info.nSize);
    }
}

int calcScan(AvgChannelAcq& channel, AvgStorageData& storage, const uint8_t* first, const ScanDescriptorData& entry,
             uint64_t count, int stride, const BufferInfo& info)
{
    QORIN_TRACE_SCOPE(4, "");
    // Starts from the stored flag, so an overload from an earlier block survives a quiet one.
    bool overload = storage.bOverload;
    feedEntrySamples(count, info, entry, static_cast<uint64_t>(stride), &overload, first, storage);
    if (storage.averager != nullptr)
        QORIN_LOG_DEBUG("   Starting AvgData.dAvg {}", storage.averager->getAverage());
    channel.nMeasDone += count;
    storage.bOverload = overload;
    if (storage.averager != nullptr)
        QORIN_LOG_DEBUG("   Running AvgData.dAvg {}", storage.averager->getAverage());
    return 0;
}

RawScaling computeRawScaling(int nBoardNo, int nChannelNo, const ScanDescriptorData& entry)
{
    QorinBoardMgr::instance();
    const QorinDeviceRecord* record = nBoardNo >= 0 && nBoardNo < kDeviceTableSize ? deviceRecord(nBoardNo) : nullptr;
    float hi = 0.0F;
    float lo = 0.0F;
    if (record != nullptr && nChannelNo >= 0 && nChannelNo < kAiChannelBlocks) {
        hi = record->m_ai_channels[static_cast<size_t>(nChannelNo)].RangeMax;
        lo = record->m_ai_channels[static_cast<size_t>(nChannelNo)].RangeMin;
    }
    const uint32_t width = entry.getSize();
    const auto span = static_cast<double>(hi - lo);
    const double half = span * 0.5;
    RawScaling scaling;
    scaling.span = span;
    scaling.offset = half - static_cast<double>(hi);
    // 2^(width - 1) - 1, which is 8388607 for 24 bits. Widths outside 2 to 32 give 0 and thereby a
    // zero scale instead of an undefined shift or division.
    const double fullScale = width >= 2 && width <= 32 ? std::ldexp(1.0, static_cast<int>(width) - 1) - 1.0 : 0.0;
    scaling.scale = fullScale > 0.0 ? half / fullScale : 0.0;
    return scaling;
}

// Stops at the first positive result; zero and negative results let it go on. On an error the
// fields read so far stay filled in, so the structure is usable only after a return of 0.
int getBoardBufferInfo(int nBoardNo, BufferInfo* pBufferInfo, int nScanStride)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, BufferInfo* pBufferInfo = {},,", nBoardNo, fmt::ptr(pBufferInfo));
    if (pBufferInfo == nullptr)
        return ERR_INTERNAL_ERROR;
    BufferInfo& info = *pBufferInfo;
    int result = queryPointer(qorinTraceScope, nBoardNo, kBufferStartPointer, &info.pStart);
    if (result > 0)
        return result;
    int size = 0;
    result = InternalGetParam_i32(nBoardNo, kBufferTotalMemSize, &size);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        return result;
    info.nSize = size;
    result = queryPointer(qorinTraceScope, nBoardNo, kBufferEndPointer, &info.pEnd);
    if (result > 0)
        return result;
    result = queryPointer(qorinTraceScope, nBoardNo, kBufferActSamplePos, &info.pCurrent);
    if (result > 0)
        return result;
    // Checked even though the queries succeeded: a zero size would divide by zero in advanceScans,
    // and a null position has no place in the ring.
    if (info.pCurrent == nullptr || info.nSize == 0 || info.pEnd == nullptr)
        return ERR_INTERNAL_ERROR;
    // The walk assumes that no scan straddles the ring's end.
    if (nScanStride > 0 && static_cast<uint32_t>(info.nSize) % static_cast<uint32_t>(nScanStride) != 0) {
        QORIN_LOG_ERROR("The acquisition buffer of {} bytes holds no whole number of {}-byte scans", info.nSize,
                        nScanStride);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

namespace background_avg {

// scan is the start of a scan; the entry's byte offset is added here because calcScan expects the
// sample's own address. count is in scans, which for a single entry equals values.
void feedScans(int b, AvgChannelAcq& channel, AvgStorageData& storage, const uint8_t* scan, uint64_t entryIndex,
               uint64_t count, const BufferInfo& info)
{
    QORIN_TRACE_SCOPE(4, "");
    const ScanDescriptorData& entry = channel.vEntries[entryIndex];
    QORIN_LOG_DEBUG("Bd: {} adding Meas Samples: {} / {}", b, count,
                    channel.nMeasTarget - channel.nMeasDone);
    calcScan(channel, storage, scan + entry.getOffset() / 8, entry, count, channel.nScanStride, info);
}

} // namespace background_avg

// Every channel starts from the same oldest scan. Blocks are whole scans, so each call begins at
// entry 0 and the split needs only the pre-run values used in this call. A buffer error leaves at
// once, when channels earlier in the map may already have been fed.
int BackgroundAvgAcq_v2(int64_t consumablesamples, void* pDataAcq)
{
    QORIN_TRACE_SCOPE(4, " uint64 consumablesamples = {}, void* pDataAcq = {},", consumablesamples, pDataAcq);
    if (pDataAcq == nullptr)
        return ERR_INTERNAL_ERROR;
    // Tested while still signed; a negative count would become an enormous number of scans below.
    if (consumablesamples <= 0)
        return 0;
    auto& record = *static_cast<AVGDATAACQ*>(pDataAcq);
    const int b = record.nBoardNo;
    const auto scans = static_cast<uint64_t>(consumablesamples);
    for (auto& [name, channel] : record.mapChannels) {
        AvgStorageData* storage = nullptr;
        if (!findAvgStorageData(record, &storage, name)) {
            QORIN_LOG_DEBUG("Failed to retrieve Storage Data for Background-Avg for  const char* "
                            "(const char*)(strLogicalName.c_str()) = '{}' ({}),",
                            name, fmt::ptr(name.c_str()));
            continue;
        }
        QORIN_LOG_DEBUG("Retrieved AvgAdmin for {} ({} / {}) from {} (pDataAcq) = {}", name, b, channel.nChannelNo,
                        pDataAcq, fmt::ptr(storage));
        // Channels may have different targets, so a finished one must stay unchanged while others
        // go on. This also keeps the unsigned nMeasTarget - nMeasDone from wrapping.
        if (channel.nMeasDone >= channel.nMeasTarget) {
            QORIN_LOG_DEBUG("Meas finished for this channel");
            continue;
        }
        // Entries per scan, the divisor of the whole split, so zero has to leave before it.
        const uint64_t k = channel.vEntries.size();
        if (k == 0)
            continue;
        const uint64_t values = k * scans;
        // The min keeps the unsigned difference at 0 when more was done than targeted.
        const uint64_t preRunLeft = channel.nPreRunTarget - std::min(channel.nPreRunDone, channel.nPreRunTarget);
        const uint64_t pre = std::min(values, preRunLeft);
        const uint64_t rest = values - pre;
        if (pre > 0) {
            QORIN_LOG_DEBUG("Bd: {} adding Pre - Run Samples: {}", b, pre);
            channel.nPreRunDone += pre;
            QORIN_LOG_DEBUG("Bd: {} Presamples still needed {}", b, channel.nPreRunTarget - channel.nPreRunDone);
            if (channel.nPreRunDone < channel.nPreRunTarget)
                continue;
            QORIN_LOG_DEBUG("Bd: {} Now waiting to meas {}", b, channel.nMeasTarget - channel.nMeasDone);
        }
        if (rest == 0 || channel.nPreRunDone < channel.nPreRunTarget)
            continue;
        const uint64_t n = std::min(rest, channel.nMeasTarget - channel.nMeasDone);

        // Computed for each block. The averager holds a raw sum and scales on reading, so the
        // newest range applies to samples added earlier too. The first entry's width stands for
        // all entries of the channel.
        const RawScaling scaling = computeRawScaling(b, channel.nChannelNo, channel.vEntries.front());
        if (auto* averager = dynamic_cast<Int64RawSampleAverager*>(storage->averager.get())) {
            averager->dScale = scaling.scale;
            averager->dOffset = scaling.offset;
            averager->dSpan = scaling.span;
        }
        BufferInfo info;
        if (const int result = getBoardBufferInfo(b, &info, channel.nScanStride); result != 0) {
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
            BackGroundAcquisitionError(b, result);
            return result;
        }

        // Example with k = 2, pre = 5, 4 scans and a distant target: rest = 3, the walk starts 5 /
        // 2 = 2 scans on, head = (2 - 1) % 2 = 1, q = (3 - 1) / 2 = 1 and tail = 0. The outer % k
        // makes head 0 when the pre-run ended on a scan boundary.
        const int stride = channel.nScanStride;
        // Past the whole scans that this block's pre-run values used up.
        const uint8_t* p = advanceScans(info.pCurrent, pre / k, stride, info);
        // A pre-run that ended inside a scan leaves that scan's last entries first.
        const uint64_t head = std::min(n, (k - pre % k) % k);
        const uint64_t q = (n - head) / k;
        const uint64_t tail = (n - head) % k;
        // These are entries k - head to k - 1 of the split scan, after which p moves to the first
        // untouched scan.
        if (head > 0) {
            for (uint64_t j = k - head; j < k; ++j)
                feedScans(b, channel, *storage, p, j, 1, info);
            p = advanceScans(p, 1, stride, info);
        }
        // Going entry by entry is enough because the sum does not depend on order. p stays put, so
        // each entry starts from the same scan; with q = 0 nothing is added.
        for (uint64_t j = 0; j < k; ++j)
            feedScans(b, channel, *storage, p, j, q, info);
        // A measurement target inside a scan takes its first entries.
        if (tail > 0) {
            p = advanceScans(p, q, stride, info);
            for (uint64_t j = 0; j < tail; ++j)
                feedScans(b, channel, *storage, p, j, 1, info);
        }
    }
    return 0;
}
