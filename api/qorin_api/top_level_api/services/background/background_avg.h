#pragma once

// The background averaging: the data callback that a background task runs before scans of a
// board are released. It reads the scans in place in the board's acquisition ring, skips each
// channel's pre-run values and adds the raw samples into the channel's averager. Runs only
// under the global API mutex (see avg_data_acq.h).

#include "qorin_api/top_level_api/services/background/avg_data_acq.h"

#include <cstdint>

// The geometry of a board's acquisition ring buffer 0. The ring holds a whole number of scans.
struct BufferInfo {
    uint8_t* pStart = nullptr;
    uint8_t* pEnd = nullptr; // one past the last byte
    int32_t nSize = 0;
    uint8_t* pCurrent = nullptr; // the oldest scan not yet released
};

// The data callback (BackgroundTaskRecord::FreeSamplesHandler): consumablesamples scans are
// about to be released; pDataAcq is the board's AVGDATAACQ. ERR_INTERNAL_ERROR for a null
// record; a failing buffer query ends the board's task and is answered.
int BackgroundAvgAcq_v2(int64_t consumablesamples, void* pDataAcq);

// 0, the first failing query's error, or ERR_INTERNAL_ERROR for a null pointer, a zero size or,
// with a stride, a size that is not a whole number of scans (a scan across the end would be
// misread). Warnings alone never fail it.
int getBoardBufferInfo(int nBoardNo, BufferInfo* pBufferInfo, int nScanStride = 0);

// Averages count scans of one entry starting at first; advances the channel's nMeasDone by
// count also when nothing could be fed. Always 0.
int calcScan(AvgChannelAcq& channel, AvgStorageData& storage, const uint8_t* first, const ScanDescriptorData& entry,
             uint64_t count, int stride, const BufferInfo& info);
// Feeds count samples of the entry, continuing at the ring's start where the walk passes pEnd.
void feedEntrySamples(uint64_t count, const BufferInfo& info, const ScanDescriptorData& entry, uint64_t stride,
                      bool* overload, const uint8_t* first, AvgStorageData& storage);
// Little-endian two's-complement samples at first, first + stride ...; overload is raised for
// a magnitude above 90 % of the width's full scale.
void feedSamples16(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage);
void feedSamples24(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage);
void feedSamples32(const uint8_t* first, uint64_t stride, uint64_t count, bool* overload, AvgStorageData& storage);

struct RawScaling {
    double scale = 1.0;
    double offset = 0.0;
    double span = 0.0;
};
// From the channel's configured input range in the board's device record: the full positive
// code maps to the upper limit.
RawScaling computeRawScaling(int nBoardNo, int nChannelNo, const ScanDescriptorData& entry);
