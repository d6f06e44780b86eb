#pragma once

#include "qorin_api/sim/acq_sim/measurement_buffer.h"
#include "qorin_api/sim/ao_amp_gen/qorin_ao_amp_gen_parameter_sim.h"
#include "qorin_api/sim/can/if_qorin_can_sim.h"
#include "qorin_api/sim/dio_bus/dio_bus_con4_register_sim.h"
#include "qorin_api/sim/filters/qorin_fir_coefficients_sim.h"
#include "qorin_api/sim/filters/qorin_iir_coefficients_sim.h"
#include "qorin_api/sim/i2c_master/qorin_i2c_sim.h"
#include "qorin_api/sim/mcu/wiring/qorin_mcu_sim.h"
#include "qorin_api/sim/qorin_acq_sm.h"
#include "qorin_api/sim/qorin_bar_sim.h"
#include "qorin_api/sim/qorin_dma_sm.h"
#include "qorin_api/sim/sub_config/qorin_sub_config_reg_sim.h"
#include "qorin_api/sim/timing/qorin_timing_sim.h"
#include "qorin_api/sim/uart/qorin_uart_sim.h"
#include "qorin_api/model/scandescriptor/scan_descriptor.h"
#include "uni/reserved_bytes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SimulationInfo;
class CanTxFrame;

namespace acq_sim {
class IfAcqSystemSim;
}

namespace can {
class IfCANDataSimulationBackend;
}

namespace sim {

class QorinSystemSim;

// One simulated board at register level: its banks, its sub-simulations, the DMA and
// acquisition state machines and the rings laid over its DMA memory. Built in place and never
// moved: the sub-simulations point back to it. Operations answer driver status values.
class QorinBoardSim {
public:
    static constexpr uint32_t outputAreaBytes = 0x10000000;

    QorinBoardSim();
    QorinBoardSim(const QorinBoardSim&) = delete;
    QorinBoardSim& operator=(const QorinBoardSim&) = delete;

    // Binds the board to board number n of the board model and to the system; false without a
    // system. Raises what the board model raises for a board it does not hold.
    bool init(uint32_t boardNumber, QorinSystemSim* system);
    // At the board's open, before installTypeSpecificHooks.
    void reset();
    void installTypeSpecificHooks();

    // 513 while the board is not open; a register that does not exist leaves out untouched.
    uint32_t registerRead(uint32_t bar, uint32_t offset, uint32_t& out);
    uint32_t registerWrite(uint32_t bar, uint32_t offset, uint32_t value);
    void setOpen(bool open) { open_ = open; }
    bool isOpen() const { return open_; }

    // Buffer selector n: 0 or 1.
    uint32_t dmaOpen(uint32_t n);
    uint32_t dmaClose(uint32_t n);
    uint32_t dmaStart(uint32_t n);
    uint32_t dmaBufferInit(uint32_t n, uint8_t* memory, uint32_t elementSize, uint32_t elementsPerBlock,
                      uint32_t blockCount);
    uint32_t getDmaBufferInfo(uint32_t n, uint8_t*& memory, uint32_t& elementSize, uint32_t& elementsPerBlock,
                         uint32_t& blockCount);
    uint32_t getAvailSampleCount(uint32_t n, uint32_t& out);
    uint32_t waitAvailSampleCount(uint32_t n, uint32_t& out);
    uint32_t setFreeSampleCount(uint32_t n, uint32_t count);
    uint32_t getBufferFreeMem(uint32_t n, uint32_t& out);
    uint32_t waitBufferFreeMem(uint32_t n, uint32_t& inOut);
    // Moves count elements of buffer 1 on into the output buffer; 544 when buffer 1 has less room.
    uint32_t commitOutputSamples(uint32_t count);

    uint32_t prepareAcquisition();
    uint32_t startAcquisition();
    uint32_t startAcquisitionAll();
    uint32_t startAcquisitionStateOnly();
    uint32_t stopAcquisition();
    uint32_t stopAcquisitionAll();
    uint32_t stopAcquisitionStateOnly();
    // The acquisition simulation's sample counter times the factor of rate entry 0.
    uint32_t getSampleCount();
    // Rebuilds both scan lists from the board's scan descriptions.
    bool updateScanDescriptors();

    // CAN and UART channels; 513 for a channel the simulation refuses and, for CAN, before the
    // first reset (no CAN simulator yet).
    uint32_t configureCanChannel(int channel, const QorinCanChannelSettings& settings);
    // Also restarts the replay of the board's CAN data.
    uint32_t startCanChannel(int channel);
    uint32_t stopCanChannel(int channel);
    // Hands the behaviour items to the CAN simulator (nothing without one); answers 0.
    uint32_t applyCanSimBehaviour(uint64_t selector, const std::vector<SimBehaviourItem>& items);
    uint32_t configureUartChannel(int channel, const UartChannelRecord& record);
    // Also restarts the replay of the board's UART data.
    uint32_t startUartChannel(int channel);
    uint32_t stopUartChannel(int channel);
    // Empty before the first reset.
    std::shared_ptr<IfQorinCANSim> getCANSim() const { return can_; }
    double getCanReplayTime() const { return canReplayTime_; }

    // The asynchronous stream ring over the library's memory, one item per element; 513 for
    // memory that cannot carry that geometry.
    uint32_t initAsyncDma(uint8_t* memory, uint32_t elementSize, uint32_t elementCount);
    // The transmit ring of a CAN channel, made on first use.
    uint32_t initTxBuffer(int channel, uint8_t* memory, uint32_t elementSize, uint32_t elementCount);
    // 517 for a null out.
    uint32_t canTxGetFramesBuffAvail(int channel, uint32_t* out);
    uint32_t canTxGetWritePtr(int channel, void** out);
    // Sends count frames of the channel's ring; a loop-back channel gets them back as
    // received. 513 for a negative count or more frames than the ring holds.
    uint32_t canTxCommitFrames(int channel, int count);
    // Loops a written frame back when the channel is a loop-back one and no CAN data replays.
    uint32_t writeCanFrame(const CanTxFrame& frame);
    // Fills the stream ring from its start with the frames due; overflow 1 (and count 0) when
    // they do not fit, to be offered again at the next read. Overflow 1 also, with the frames
    // that came back, when looped-back frames were dropped since the last read because the
    // frames waiting filled the ring.
    uint32_t readCanFrames(uint32_t& index, uint32_t& count, uint32_t& overflow);
    // Adds the UART items due to the stream ring; 544 when some did not fit.
    uint32_t readUart(uint32_t& index, uint32_t& count, uint32_t& overflow);
    uint32_t asyncSetFreeSampleCount(uint32_t count);
    acq_sim::MeasurementBuffer& getStreamBuffer() { return *streamBuffer_; }
    // Time since the board's acquisition start in units of 1/unitsPerSecond s; 0 before its
    // first start or while the board is not bound.
    uint64_t elapsedTime(uint64_t unitsPerSecond) const
    {
        return elapsedTime_ != nullptr ? elapsedTime_(*this, unitsPerSecond) : 0;
    }
    // The I2C master's byte requests; writes and reads carry the calling thread as owner.
    uint32_t i2cSelect(uint32_t selection, uint32_t flag) { return i2c_.i2cClockSelect(selection, flag); }
    uint32_t i2cReadByte(bool start, bool stop, uint8_t* data) { return i2c_.i2cReadByte(start, stop, data); }
    uint32_t i2cWriteByte(bool start, bool stop, uint8_t data);

    uint32_t boardNumber() const { return boardNumber_; }
    QorinSystemSim* system() const { return system_; }
    QorinBarSim& bars() { return bars_; }
    QorinDmaSM& dma() { return dma_; }
    QorinAcqSM& acq() { return acq_; }
    QorinI2CSim& i2c() { return i2c_; }
    acq_sim::MeasurementBuffer& getMeasurementBuffer(uint32_t n) { return *measurementBuffers_.at(n); }
    acq_sim::MeasurementBuffer& getOutputBuffer() { return *outputBuffer_; }
    QorinUARTSim& uart() { return uart_; }
    DioBusCon4RegisterSim& dioBus() { return dioBus_; }
    const acq_common::ScanDescriptor& getScanDescriptor(uint32_t n) const { return scanDescriptors_.at(n); }
    QorinTimingSim& timing() { return timing_; }
    QorinAOAmpGenParameterSim& ampGen() { return ampGen_; }
    QorinIIRCoefficientsSim& iir() { return iir_; }
    QorinFIRCoefficientsSim& fir() { return fir_; }
    QorinSubConfigRegSim& subConfig() { return subConfig_; }
    QorinMCUSim& mcu() { return mcu_; }
    // The sync-in mode in the board's device record is GPS, PTP or IRIG (an external time
    // source); std::out_of_range for a board the board model does not hold.
    bool isSyncSourceGpsPtpOrIrig() const;

private:
    struct BufferGeometry {
        uint32_t elementSize = 0;
        uint32_t elementsPerBlock = 0;
        uint32_t blockCount = 0;
    };

    int board() const { return static_cast<int>(boardNumber_); }
    acq_sim::IfAcqSystemSim& acqSystem() const;
    bool isAnalogOutputBoard() const;
    void writeIdentityRegisters();
    void allocateOutputBuffer();
    bool configureDmaBuffer(uint32_t n, uint8_t* memory);
    void updateScanDescriptor(uint32_t n);
    uint32_t sampleRate(uint32_t rateEntry) const;
    uint32_t startStateMachine();
    uint32_t stopStateMachine();
    acq_sim::MeasurementBuffer& txBuffer(int channel);
    static uint64_t acquisitionElapsedTime(const QorinBoardSim& board, uint64_t unitsPerSecond);
    // Clears the outs of a stream read; false when the board has no acquisition clock yet.
    bool beginStreamRead(uint32_t& index, uint32_t& count, uint32_t& overflow) const;
    double acquisitionSeconds() const;
    uint32_t readCanReplay(double now, uint32_t& count, uint32_t& overflow);
    uint32_t readCanPending(double now, uint32_t& count, uint32_t& overflow);
    // Hands a written frame to the backend for loop-back; remembers a frame it drops.
    void queueLoopedBack(can::IfCANDataSimulationBackend& data, const uint8_t* record);
    // One replayed UART line or timed line: times in microseconds from the replay's start.
    struct UartReplayEntry {
        uint64_t time;
        uint64_t stamp;
        const std::string* text;
    };
    uint32_t replayUartEntries(const std::vector<UartReplayEntry>& entries, bool& lost);
    uint32_t readUartLoopback();
    // Items of text on every streaming UART channel, from the write position on.
    uint32_t putUartText(const std::string& text, uint64_t timeWord, uint64_t step, uint64_t stamp);
    std::vector<int> streamingUartChannels() const;

    uint32_t boardNumber_ = 0;
    QorinSystemSim* system_ = nullptr;
    SimulationInfo* simulationInfo_ = nullptr;
    std::array<acq_common::ScanDescriptor, 2> scanDescriptors_;
    std::array<std::shared_ptr<acq_sim::MeasurementBuffer>, 2> measurementBuffers_;
    QorinBarSim bars_;
    QorinI2CSim i2c_;
    QorinDmaSM dma_;
    QorinAcqSM acq_;
    QorinTimingSim timing_;
    QorinAOAmpGenParameterSim ampGen_;
    QorinIIRCoefficientsSim iir_;
    QorinFIRCoefficientsSim fir_;
    QorinSubConfigRegSim subConfig_;
    DioBusCon4RegisterSim dioBus_;
    QorinMCUSim mcu_;
    std::array<BufferGeometry, 2> geometry_;
    std::shared_ptr<acq_sim::MeasurementBuffer> outputBuffer_;
    uni::ReservedBytes outputArea_;
    std::shared_ptr<acq_sim::MeasurementBuffer> streamBuffer_;
    // By CAN channel; bounded by its callers, the CAN-FD backend's four transmit rings.
    std::map<int, std::shared_ptr<acq_sim::MeasurementBuffer>> txBuffers_;
    QorinUARTSim uart_;
    // After the banks: its hooks go before they do.
    std::shared_ptr<IfQorinCANSim> can_;
    double canReplayTime_ = 0.0; // seconds
    // A looped-back frame found the CAN backend's queue full; written inside a CAN write, read
    // and cleared inside a read.
    std::atomic<bool> canFramesDropped_ {false};
    // Bound by init; reached through a pointer so that the register sub-simulations read the
    // acquisition clock without linking the simulated system.
    uint64_t (*elapsedTime_)(const QorinBoardSim&, uint64_t) = nullptr;
    // Read by register accesses of calls that take no API mutex while an open or close writes it.
    std::atomic<bool> open_ {false};
};

} // namespace sim
