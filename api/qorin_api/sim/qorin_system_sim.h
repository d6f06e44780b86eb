#pragma once

#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"
#include "qorin_api/sim/acq_sim/generators/generator_registry.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/sim_behaviour_item.h"
#include "qorin_api/sim/sim_device_backend.h"
#include "uni/singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct QorinDeviceRecord;

namespace pugi {
class xml_node;
}

namespace sim {

// Registers the generators that echo what the application did to a board.
void registerBoardGenerators(acq_sim::GeneratorRegistry& registry);

// Channel kind selectors of the generator configuration, combinable as a mask.
enum ChannelKindSelector : uint32_t {
    AnalogChannels = 1,
    DigitalChannels = 2,
    CounterChannels = 4,
    BoardCounterChannels = 8,
    AllChannelKinds = 15,
};

// Root of the hardware simulator: while it exists it is the device functions' backend mode 0.
// It routes their requests by board number to the simulated boards (and board 128, the
// virtual target's extra board), owns the acquisition simulation and coordinates acquisition
// start and stop across boards.
// Unlocked: set-up runs when no acquisition does; routed calls reach the boards directly.
class QorinSystemSim : public uni::Singleton<QorinSystemSim> {
    friend class uni::Singleton<QorinSystemSim>;

public:
    static constexpr int extraBoardNumber = 128;

    // Puts back the device functions' mode-0 backend that was there before.
    ~QorinSystemSim() override;

    // Rebuilds count boards, bound in order; false when a board does not bind.
    bool setupBoards(int count);
    void setupExtraBoard();
    // The board simulator; std::out_of_range for a board that is not set up.
    QorinBoardSim& getBoardSim(int board);
    void resetBoard(int board);
    void installTypeSpecificHooks(int board);
    acq_sim::IfAcqSystemSim& getAcqSystem() { return *acqSystem_; }
    // Tests put a scripted acquisition side in; answers the one taken out.
    std::unique_ptr<acq_sim::IfAcqSystemSim> replaceAcqSystem(std::unique_ptr<acq_sim::IfAcqSystemSim> acqSystem)
    {
        std::swap(acqSystem_, acqSystem);
        return acqSystem;
    }
    bool publishSampleRate(int board);
    // std::out_of_range for a board that is not set up.
    bool updateScanDescriptors(int board);
    int64_t writeStartTime(int board, int64_t time);
    int64_t writeStartTimeNow(int board);
    // The calendar clock of the start time, seconds since 1970 (tests install their own).
    void setCalendarClock(std::function<int64_t()> clock) { calendarSeconds_ = std::move(clock); }

    // The register sub-simulations the simulation-state report reads; null (empty) for a
    // board that is not set up and for the extra board.
    QorinIIRCoefficientsSim* getIIRSim(int board);
    QorinFIRCoefficientsSim* getFIRSim(int board);
    QorinAOAmpGenParameterSim* getAOAmpGenSim(int board);
    QorinSubConfigRegSim* getSubConfigSim(int board);
    std::shared_ptr<IfMCU> getMCUModel(int board);

    // 0, or 100007 for a key that is no simulation parameter.
    int setSimParameter(const std::string& key, const std::string& value);
    int getSimParameter(const std::string& key, std::string& value) const;

    // Routed requests, answering driver status values; a board out of range answers 513
    // unless noted.
    uint32_t dmaBufferGet(int board, uint32_t buffer, uint8_t*& memory, uint32_t& elementSize,
                     uint32_t& elementsPerBlock, uint32_t& blockCount);
    uint32_t dmaBufferInit(int board, uint32_t buffer, uint8_t* memory, uint32_t elementSize, uint32_t elementsPerBlock,
                      uint32_t blockCount);
    uint32_t dmaOpen(int board, uint32_t buffer);
    uint32_t dmaClose(int board, uint32_t buffer);
    uint32_t dmaStart(int board, uint32_t buffer);
    uint32_t startAsyncDma(int board);
    uint32_t stopAsyncDma(int board);
    uint32_t getAvailSampleCount(int board, uint32_t buffer, uint32_t& count);
    // Out of range answers 512.
    uint32_t waitAvailSampleCount(int board, uint32_t buffer, uint32_t& count);
    uint32_t setFreeSampleCount(int board, uint32_t buffer, uint32_t count);
    uint32_t getBufferFreeMem(int board, uint32_t buffer, uint32_t& free);
    uint32_t waitBufferFreeMem(int board, uint32_t buffer, uint32_t& free);
    uint32_t getBoardMemSize(int board, uint32_t buffer, uint32_t& size);
    uint32_t getBoardFreeMem(int board, uint32_t buffer, uint32_t& free);
    uint32_t getCurrentStartPosition(int board, uint32_t buffer, uint8_t*& position);
    uint32_t getWriteCursorPosition(int board, uint32_t buffer, uint8_t*& position);
    uint32_t commitOutputSamples(int board, uint32_t buffer, uint32_t count);
    uint32_t registerRead(int board, uint32_t bar, uint32_t offset, uint32_t& value);
    uint32_t registerWrite(int board, uint32_t bar, uint32_t offset, uint32_t value);
    // std::out_of_range for a board that is not set up.
    uint32_t deviceOpen(int board);
    uint32_t deviceClose(int board);
    uint32_t i2cSelect(int board, uint32_t selection, uint32_t flag);
    uint32_t i2cReadByte(int board, bool start, bool stop, uint8_t* data);
    uint32_t i2cWriteByte(int board, bool start, bool stop, uint8_t data);
    // The chips on the bus of a selection word; empty for a board out of range (128 too).
    QorinI2CSim::DeviceList i2cDevicesOnBus(int board, uint32_t selection);

    // Sample generators, one per used channel, chosen by the channel's kind and settings from
    // the board's record. Boards that are not set up (the extra board too) get none; every
    // answer is true unless noted.
    // Rebuilds every generator of the board; at every acquisition start.
    bool configureGenerators(int board);
    // kinds: a mask of ChannelKindSelector; the digital step's answer when it is included.
    bool configureChannelGenerators(int board, uint32_t kinds, const QorinDeviceRecord& record);
    // False for the digital selector (groups are configured together) and for a failed step.
    bool configureChannelGenerator(int board, uint32_t selector, int channel, const QorinDeviceRecord& record);
    bool configureAnalogGenerator(int board, int channel, const QorinDeviceRecord& record);
    bool configureCounterGenerator(int board, int counter, const QorinDeviceRecord& record);
    bool configureBoardCounterGenerator(int board, int boardCounter, const QorinDeviceRecord& record);
    // Raises std::runtime_error "Singleton not instantiated" without the board manager.
    bool configureDigitalGenerators(int board);
    // Replaces the generator of one channel after its settings changed (channel type code 0 AI,
    // 2 digital, 4 counter, 8 board counter); false for another code. Boards that pre-generate
    // their data keep what they have.
    bool updateChannelGenerator(int board, int channel, int channelType);

    // Places the SNX adapter's memory (none for an empty name) on the board's 1-Wire channel:
    // a bridge channel of the board, or else the board's connection box. 512, or 513 for a board
    // out of range, an unknown adapter or a channel that neither serves.
    uint32_t setOneWireDevice(int board, int channel, const std::string& name);
    // list: items "chip" or "chip|TEDS file" separated by ","; the file's "EEPROM" region is
    // the chip's content. The file is a client's, read by the rule of log/client_file_paths.h
    // without waiting for it. The chips replace those of the channel. Nothing is installed on a
    // failure: 513 for a board out of range, more chips than one line carries
    // (ds2482::kMaxChainChips), an unknown chip, or several chips on a bridge that cannot chain
    // them; ERROR_XML_FILE_NOT_FOUND (260802) for a file a client may not name, that is no
    // regular file, larger than a TEDS file gets, not XML or without the region;
    // std::invalid_argument for region data that is no hex byte text.
    uint32_t setOneWireDevices(int board, int channel, const std::string& list);
    // One item per attribute of the element, in document order.
    static std::vector<SimBehaviourItem> readSimBehaviourItems(const pugi::xml_node& element);
    // selector: a CAN-FD channel with the single-channel flag (bit 32), or 0 for all of them.
    // The board's answer, or 100010 for a board out of range.
    uint32_t applyCanSimBehaviour(int board, uint64_t selector, const pugi::xml_node& element);
    // Out of range answers 512.
    uint32_t prepareAcquisition(int board);
    uint32_t startAcquisition(int board);
    uint32_t stopAcquisition(int board);
    uint32_t configureCanChannel(int board, int channel, const QorinCanChannelSettings& settings);
    uint32_t configureUartChannel(int board, int channel, const UartChannelRecord& record);
    uint32_t startCanChannel(int board, int channel);
    uint32_t stopCanChannel(int board, int channel);
    uint32_t startUartChannel(int board, int channel);
    // The asynchronous CAN and UART streams.
    uint32_t initDma(int board, uint8_t* memory, uint32_t elementSize, uint32_t elementCount);
    uint32_t initTxBuffer(int board, int channel, uint8_t* memory, uint32_t elementSize, uint32_t elementCount);
    uint32_t canTxGetFramesBuffAvail(int board, int channel, uint32_t* frames);
    uint32_t canTxGetWritePtr(int board, int channel, void** writePtr);
    uint32_t canTxCommitFrames(int board, int channel, int count);
    uint32_t readCanFrames(int board, uint32_t& index, uint32_t& count, uint32_t& overflow);
    uint32_t readUart(int board, uint32_t& index, uint32_t& count, uint32_t& overflow);
    uint32_t asyncSetFreeSampleCount(int board, uint32_t count);
    uint32_t writeCanFrame(int board, const CanTxFrame& frame);
    // The board's CAN simulator; empty for a board out of range (board 128 included).
    std::shared_ptr<IfQorinCANSim> getCANSim(int board);

private:
    QorinSystemSim();

    // The bound board simulator of that number; null otherwise.
    QorinBoardSim* route(int board);
    // Every bound board simulator in board-number order, the extra board last.
    std::vector<QorinBoardSim*> boundBoards();
    // The simulator of a set-up board by number, the extra board excluded; null otherwise.
    QorinBoardSim* reportedBoard(int board);
    bool isCoordinated(int board);
    uint32_t startCoordinated(int board);
    uint32_t stopCoordinated(int board);
    // A set-up board (not the extra board); null otherwise.
    QorinBoardSim* configurableBoard(int board);
    // The devices replace the chips of the board's 1-Wire channel; see setOneWireDevices.
    uint32_t installOneWireDevices(int board, int channel, std::vector<std::shared_ptr<IfOWDevice>> devices);

    std::vector<std::unique_ptr<QorinBoardSim>> boards_;
    QorinBoardSim extraBoard_;
    std::unique_ptr<acq_sim::IfAcqSystemSim> acqSystem_;
    std::function<int64_t()> calendarSeconds_;
    SimDeviceBackend deviceBackend_;
    IfDeviceBackend* previousDeviceBackend_ = nullptr;
};

} // namespace sim
