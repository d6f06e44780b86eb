#pragma once

// The per-board averaging records of the background self-measurements: where each channel's
// samples lie in a scan, how many values to skip and to average, and the channel's averager.
// The records are process-wide and rely on the global API mutex (every writer and reader runs
// inside an API call that holds it).

#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AveragerIf {
public:
    virtual ~AveragerIf() = default;
    virtual void addSample(int32_t raw) = 0;
    virtual double getAverage() const = 0;
    virtual void reset() = 0;
    // Samples added since the last reset: an average of none is no measurement.
    virtual uint64_t count() const = 0;
};

// Sums raw integers; the scaling to physical units is applied once, by getAverage.
class Int64RawSampleAverager final : public AveragerIf {
public:
    void addSample(int32_t raw) override
    {
        ++nCount;
        nSum += raw;
    }
    double getAverage() const override
    {
        return nCount == 0 ? 0.0 : static_cast<double>(nSum) / static_cast<double>(nCount) * dScale - dOffset;
    }
    void reset() override
    {
        nSum = 0;
        nCount = 0;
    }
    uint64_t count() const override { return nCount; }

    double dScale = 1.0;
    double dOffset = 0.0;
    double dSpan = 0.0;
    int64_t nSum = 0;
    uint64_t nCount = 0;
};

// Progress of one channel. The counters count values: one entry of one scan.
struct AvgChannelAcq {
    std::vector<ScanDescriptorData> vEntries;
    int32_t nScanStride = 0;
    int32_t nChannelNo = 0;
    uint64_t nPreRunTarget = 0;
    uint64_t nPreRunDone = 0;
    uint64_t nMeasTarget = 0;
    uint64_t nMeasDone = 0;

    void assign(int channelNo, int scanStride, const std::vector<ScanDescriptorData>& entries)
    {
        nChannelNo = channelNo;
        nScanStride = scanStride;
        vEntries = entries;
    }
    // A channel without scan entries never receives a value; it counts as finished, empty.
    bool finished() const
    {
        return vEntries.empty() || (nPreRunDone >= nPreRunTarget && nMeasDone >= nMeasTarget);
    }
};

// What the test runners read back for one channel.
struct AvgStorageData {
    int32_t nBoardNo = -1;
    int32_t nChannelNo = -1;
    std::shared_ptr<AveragerIf> averager;
    bool bOverload = false; // sticky until the runner sets up the next step
    void* pTestCase = nullptr;
};

typedef struct AvgDataAcq_tag {
    int32_t nBoardNo = -1;
    int32_t reserved = 0;
    bool bAPIBoard = false; // the run started the board's acquisition and stops it
    std::map<std::string, AvgChannelAcq> mapChannels;
    std::map<std::string, AvgStorageData> mapStorage;
} AVGDATAACQ;

// The board's record, created on first use; its address stays valid for the library's life.
AVGDATAACQ& GetAvgAcqAdminData(int nBoardNo);
bool findAvgChannelAcq(AVGDATAACQ& record, AvgChannelAcq** out, const std::string& name);
bool findAvgStorageData(AVGDATAACQ& record, AvgStorageData** out, const std::string& name);
// Every channel reached its targets; an empty map is finished. A null record is not.
bool allChannelsFinished(const AVGDATAACQ* record);
