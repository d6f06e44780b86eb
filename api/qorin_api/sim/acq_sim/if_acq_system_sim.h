#pragma once

#include "qorin_api/sim/acq_sim/measurement_buffer.h"
#include "qorin_api/model/scandescriptor/scan_descriptor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace acq_sim {

class AcqBoardTimeBase;
class IfSampleDataGenerator;

// Seconds and nanoseconds since the start of an acquisition.
struct AcquisitionTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
};

// The acquisition side of the simulated system: per board a clock, generators and the ring
// they fill. Every per-board operation answers a neutral value for a board it does not hold.
class IfAcqSystemSim {
public:
    virtual ~IfAcqSystemSim() = default;

    // Creates every board anew.
    virtual void setBoardCount(uint32_t count) = 0;
    // A board of that number beside the counted ones (the virtual target's), created anew; it
    // acquires on its own and never joins the synchronised group. Nothing by default.
    virtual void setupExtraBoard(uint32_t board) { (void)board; }

    virtual bool isPolicyKey(const std::string& key) const = 0;
    virtual std::string getPolicy(const std::string& key) const = 0;
    virtual void setPolicy(const std::string& key, const std::string& value) = 0;

    // Role 0 master (also recorded as the master board), 1 member.
    virtual void setSyncRole(uint32_t board, uint32_t role) = 0;
    virtual void setSampleRate(uint32_t board, uint32_t rate) = 0;
    // The descriptor stays owned by the caller and must outlive its use.
    virtual bool setScanDescriptor(uint32_t board, const acq_common::ScanDescriptor* descriptor) = 0;
    // The ring the board fills from now on (not owned); true when it has memory.
    virtual bool attachBuffer(uint32_t board, bool testOnly, MeasurementBuffer* buffer) = 0;

    // A generator of that registered name for the channel's entries of the board's scan
    // descriptor; empty for an unknown name or a board without a descriptor.
    virtual std::shared_ptr<IfSampleDataGenerator> setGenerator(uint32_t board, int32_t kind, int32_t channel,
                                                                const std::string& name) = 0;
    // True when no generator of the pair remains.
    virtual bool removeGenerator(uint32_t board, int32_t channel, int32_t kind) = 0;
    virtual bool hasGenerator(uint32_t board, int32_t channel, int32_t kind) = 0;
    virtual uint32_t countGenerators(uint32_t board, int32_t kind) = 0;
    virtual void clearGenerators(uint32_t board) = 0;

    // Always true.
    virtual bool prepareGeneration(uint32_t board) = 0;
    virtual bool start(uint32_t board) = 0;
    // Starts the master board and joins every other board to its clock.
    virtual bool startSynchronized() = 0;
    virtual bool stop(uint32_t board) = 0;
    virtual bool stopAll() = 0;
    // Samples due since the last pass; false when not running.
    virtual bool samplesDue(uint32_t board, uint32_t& count) = 0;
    // A generation pass; count = samples written and not yet freed.
    virtual bool generateAndCount(uint32_t board, uint32_t& count) = 0;
    // A generation pass; the read address and the whole blocks written and not yet freed.
    virtual bool generateAndGetBlock(uint32_t board, uint8_t*& address, uint32_t& blocks) = 0;
    virtual bool freeSamples(uint32_t board, uint32_t count) = 0;
    virtual bool readPosition(uint32_t board, uint8_t*& address) = 0;
    virtual uint64_t samplesSinceStart(uint32_t board) = 0;
    // On the live clock; zero while the board is not running.
    virtual AcquisitionTime acquisitionTime(uint32_t board) = 0;
    // 0 none, 1 overflow; 2 for a board it does not hold.
    virtual uint32_t errorState(uint32_t board) = 0;
    // The board's clock (shared within a synchronised group); empty before its first start.
    virtual std::shared_ptr<AcqBoardTimeBase> timeBase(uint32_t board) = 0;
};

} // namespace acq_sim
