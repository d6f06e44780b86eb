#pragma once

// The backend kinds a board holds: one interface each, implemented by its owning module, whose
// factory the library's composition root installs.

#include "qorin_api/low_level_api/board/board_extras.h"
#include "qorin_api/low_level_api/board/teds_hw_cache.h"
#include "qorin_api/low_level_api/board/teds_io_ports.h"
#include "qorin_api/low_level_api/board_access/can_backend_proxy.h"
#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/dma/dma_config.h"
#include "qorin_api/low_level_api/sync_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Prop {
class Property;
}

namespace teds {
class IfTEDSData;
class IfTEDSHWConnection;

// Interface only: the TEDS hardware access of top_level_api/channels/teds_hw/ implements it. A board's way
// to the TEDS chips on its analog inputs' 1-Wire lines. Results are API result codes; options are
// the read and write option bits.
class IfTEDSHWAccess {
public:
    virtual ~IfTEDSHWAccess() = default;
    virtual int32_t identifyTEDS(IfTEDSData& data, int boardno, int aichnno) = 0;
    virtual int32_t identifyTEDSChain(std::vector<std::shared_ptr<IfTEDSData>>& chain, int boardno, int aichnno) = 0;
    virtual int32_t readTEDS(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, int options) = 0;
    virtual int32_t readTEDSChain(std::vector<std::shared_ptr<IfTEDSData>>& chain, int boardno, int aichnno,
                                  int options) = 0;
    virtual int32_t writeTEDS(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, int options) = 0;
    // The bridge's I2C address, then its I2C channel word.
    virtual std::pair<int32_t, int32_t> getBridgeLocation(int boardno, int aichnno) = 0;
    // Option bits the read commands add to their own.
    virtual int32_t getReadOptions() = 0;
    virtual int32_t writeIOPorts(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, IOPortsData ports) = 0;
    virtual int32_t prepareHardware(int boardno, int aichnno) = 0;
    virtual int32_t restoreHardware(int boardno, int aichnno) = 0;
    virtual std::shared_ptr<IfTEDSHWConnection> createConnection(int boardno, int aichnno) = 0;
    virtual uint32_t getI2CChannel(int boardno, int aichnno) = 0;
};
} // namespace teds

struct QorinUartChannelBlock;

namespace gps {
// Interface only: the receiver command sets of top_level_api/updaters/gps/ implement it. The texts a
// board's GPS receiver understands; an empty text or list means there is nothing to send.
class IfGPSHWAccess {
public:
    virtual ~IfGPSHWAccess() = default;
    // Makes the receiver answer at the port's current rate.
    virtual std::string getCommTestRequest(int board, int channel) const = 0;
    // Whether the line is the receiver's answer to the request at that rate.
    virtual bool checkCommTestAnswer(int board, int channel, const std::string& line, uint32_t baud) const = 0;
    // Switches the receiver's port to the rate.
    virtual std::string getSetBdRateCommand(const QorinUartChannelBlock& settings, uint32_t baud) const = 0;
    // Selects the NMEA sentences and their rates; may hold several commands.
    virtual std::string getNMEAEnableString(const QorinUartChannelBlock& settings) const = 0;
    // The command completed with the receiver's checksum and line end.
    virtual std::string getFramedCommand(const std::string& command) const = 0;
    virtual std::vector<std::string> getReceiverSettingStrings(const QorinUartChannelBlock& settings) const = 0;
};
} // namespace gps

namespace cal {
// The range list getHWRange searches: the board property document's "Variable/RangeDef", or
// "Range" of the base EEPROM's calibration method.
enum HWRangeSource : int { eHWRRANGEDEF = 1, eHWRBASECAL = 2 };

// A board's access to the analog-input calibration of its EEPROM documents (top_level_api/cal/:
// cal::CalAccessBase and the board families' variants). Integer results are API result codes;
// node results are empty when nothing is found.
class IfCalAccess {
public:
    virtual ~IfCalAccess() = default;
    // Writes the channel's FPGA gain and offset registers and the board-specific calibration
    // settings.
    virtual int writeCalData(int board, int channel) = 0;
    // The listed hardware range the channel's requested amplitude range needs.
    virtual int getHWRange(int nBoardNo, int nChannelNo, int HWRangeSource, _sValNode& valNode) = 0;
    // The same, passing over the listed values in `excluded`.
    virtual int getHWRangeNode(int nBoardNo, int nChannelNo, int HWRangeSource, const std::vector<float>& excluded,
                               _sValNode& valNode) = 0;
    // The calibration method below the base EEPROM's document element.
    virtual pugi::xml_node getCalMethodNode(int channel, pugi::xml_node root) = 0;
    // The channel's ADC calibration below the BaseCal node.
    virtual pugi::xml_node getBaseCalNode(int channel, pugi::xml_node baseCal) = 0;
    // The range list below a channel's ADC calibration node.
    virtual pugi::xml_node getRangeNode(int channel, pugi::xml_node adc) = 0;
    // The index of the channel's gain and offset registers.
    virtual int getRegisterChannel(int board, int channel, int* registerChannel) = 0;
    // True when a current range is measured as the voltage across the channel's shunt.
    virtual bool isCurrentViaShunt(int board, int channel) = 0;
    // The channel's {gain, offset in ADC counts}.
    virtual int determineCalData(int board, int channel, double out[2]) = 0;
};
} // namespace cal

namespace paramupdateai {
// A board's analog-input channel updater: carries a channel's stored analog settings to the
// hardware. Results are API result codes (0 ok, positive error, negative warning).
class IfChannelUpdate {
public:
    virtual ~IfChannelUpdate() = default;
    // Reads what the board's hardware tells about its analog inputs; once per open.
    virtual int initHardwareInfo() = 0;
    // The channel's special gain / offset correction into its AI record.
    virtual int updateSpecialGain(int channel) = 0;
    virtual int updateSpecialOffset(int channel) = 0;
    // Writes the channel's settings; may ask for a post-update pass (postUpdateNeeded and
    // postUpdateWait of the channel's AI record).
    virtual int updateChannel(int channel) = 0;
    virtual int postUpdateChannel(int channel) = 0;
    // Once per update call, after all channels.
    virtual int finalizeUpdate() = 0;
    // After a sample-rate change: what the channel's data path derives from the rate.
    virtual int updateDataPathDependencies(int channel) = 0;
    virtual int getBoardNo() = 0;
    // Drops the per-channel working data kept between updates (board reset).
    virtual int clearPendingUpdates() = 0;
    // True when a channel that is not used must still be updated.
    virtual bool updateWhenDisabled(int channel) = 0;
    // A changed shunt, bridge, excitation, input-type or range setting of the channel.
    virtual int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP& channel) = 0;
    virtual int updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& record) = 0;
    // After a sample-rate change: the channel's digital filters.
    virtual int updateDigitalFilters(int channel) = 0;
    // True when the channel is AC coupled.
    virtual bool determineCoupling(int channel) = 0;
};
// Writes the board's ADC-enable register(s) from ComputeAdcEnableMask.
class IfUpdateAdcEn {
public:
    virtual ~IfUpdateAdcEn() = default;
    virtual int updateAdcEn() = 0;
};
// Writes the stream-data-enable register of analog-output boards.
class IfUpdateStreamDataEn {
public:
    virtual ~IfUpdateStreamDataEn() = default;
    virtual int updateStreamDataEn() = 0;
};
} // namespace paramupdateai

namespace param_update_ao_pattern {
// The pattern memory of an analog-output board (the 47XX family's output updater).
class IfUpdateAOPattern {
public:
    virtual ~IfUpdateAOPattern() = default;
    // Pattern 0-3, or 100000 for all, from the board's tables into the memory.
    virtual int updateAOPatternMemory(int value) = 0;
    // The samples one pattern slot of the memory holds: no longer table is loaded. None while
    // the board's memory geometry cannot be read.
    virtual std::optional<size_t> patternSlotSamples() = 0;
};
} // namespace param_update_ao_pattern

namespace paramupdateao_const_value {
// The board-wide constants of an analog-output board (the 47XX family's output updater).
class IfUpdateAoConstValue {
public:
    virtual ~IfUpdateAoConstValue() = default;
    virtual int updateConstValues() = 0;
};
} // namespace paramupdateao_const_value

namespace param_update_a_ref {
// Writes a board's reference output (top_level_api/update_a_ref/: createARefUpdater). Made for
// each request and dropped afterwards; implementations hold no data.
class IfUpdateARef {
public:
    virtual ~IfUpdateARef() = default;
    // The stored setting of ARef channel channel_no.
    virtual int updateHardware(int board_no, int channel_no) = 0;
    // A raw calibration PWM word.
    virtual int setCalPwm(int board_no, int value) = 0;
};
} // namespace param_update_a_ref

namespace param_update_can {
// The CAN termination of a board's ports: the board families implement it, top_level_api/updaters/update_can/
// (createCanUpdater) chooses the class by board type.
class IfUpdateCan {
public:
    virtual ~IfUpdateCan() = default;
    // Switches the channel's bus termination to its stored Termination word.
    virtual int updateTermination(int board, int channel) = 0;
};
} // namespace param_update_can

namespace param_update_cnt {
// A source map entry: `final` codes are used without an inversion value.
struct SourceCode {
    uint8_t code = 0;
    bool final = false;
    bool operator==(const SourceCode&) const = default;
};
using SourceSelectMap = std::map<uint32_t, SourceCode>;
using InversionMap = std::map<uint32_t, uint8_t>;

// A board's counter input tables (top_level_api/updaters/update_cnt/ and the board families): stored
// source and inversion codes to the counter's input selection codes. Each call answers a fresh
// copy.
class IfChannelUpdateCnt {
public:
    virtual ~IfChannelUpdateCnt() = default;
    virtual SourceSelectMap getSourceSelectMap(int channel) = 0;
    virtual InversionMap getInversionMap(int channel) = 0;
};
} // namespace param_update_cnt

namespace param_update_timing {
// A board's timing updater: time source, sync and PTP settings to the hardware, the sync state
// and the board's time records. top_level_api/update_timing/ builds the variants. Results are
// API result codes; an operation a variant lacks answers WARNING_FUNCTION_NOT_IMPLEMENTED.
class IfUpdateTiming {
public:
    virtual ~IfUpdateTiming() = default;
    virtual bool hasBoardTiming(int board_no) = 0;
    // The board's settings make it a timing board (synchronised to, or source of, a time).
    virtual bool isBoardInTimingMode(int board_no) = 0;
    virtual int updateHardware(int board_no) = 0;
    // Forces a resynchronisation of the board clock.
    virtual int issueResync(int board_no) = 0;
    // 0 first; 1..6 the sync state, 65535 for a board without timing.
    virtual int getTimingState(int board_no, int32_t* state) = 0;
    virtual int updateSystemTime(int board_no) = 0;
    virtual int updateAcqStartTimeStruct(int board_no) = 0;
    // One byte of the timing micro-controller's address space.
    virtual int readMcuRegister(int board_no, uint32_t address, uint8_t* value) = 0;
    virtual int writeMcuRegister(int board_no, uint32_t address, uint8_t value) = 0;
};
} // namespace param_update_timing

namespace mcu_access {
// The bootloader-protocol access of a board's micro-controller (top_level_api/mcu/). Results:
// 0 success, positive errors, negative warnings.
class IfMCUAccess {
public:
    virtual ~IfMCUAccess() = default;
    // `bootMode` 0 starts the bootloader and synchronises with it, 1 the application.
    virtual int32_t resetDevice(uint32_t bootMode) = 0;
    // Empties the receive side within the time-out.
    virtual int32_t waitForByte(uint32_t timeoutMs) = 0;
    virtual int32_t writeData(uint32_t startAddress, const std::vector<uint8_t>& data) = 0;
    // 0 only when exactly `dataLen` (1..256) bytes arrived in `data`.
    virtual int32_t readData(uint32_t startAddress, size_t dataLen, std::vector<uint8_t>& data) = 0;
    virtual int32_t eraseFlash() = 0;
    virtual uint32_t getFlashBaseAddress() const = 0;
    virtual int32_t waitForAck(uint32_t timeoutMs) = 0;
};
} // namespace mcu_access

namespace sensors {
// A board's temperatures as its property document describes them (top_level_api/chips/sensors/).
class IfTemperatureAccess {
public:
    virtual ~IfTemperatureAccess() = default;
    // Source 0 base board, 1 connection board, 2 FPGA, 3 system CPU; degrees Celsius into
    // *value. ERR_FUNCTION_NOT_VALID_FOR_BOARD for a source the board does not describe.
    virtual int32_t getTemperature(int32_t source, double* value) = 0;
};
} // namespace sensors

namespace i2c {
// A board's way to its I2C devices (top_level_api/i2c_backend/): the FPGA's I2C master, a
// Linux i2c-dev bus, or none. Addresses are 7-bit; `clk` selects the bus as the
// implementation understands it. Each call is one complete transfer; outputs are written
// on success only. Results are API result codes.
class IfI2CAccess {
public:
    virtual ~IfI2CAccess() = default;
    // Writes `command`, then reads two bytes; the first byte received is the high byte.
    virtual int32_t readCommandWord(uint8_t dev_addr, uint32_t clk, uint8_t command, int16_t* word) = 0;
    virtual int32_t readByte(uint8_t dev_addr, uint32_t clk, uint8_t* byte) = 0;
    // *attempts: the bus attempts made.
    virtual int32_t writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte, int32_t* attempts) = 0;
    // writeCommandByte without the attempt count.
    virtual int32_t writeRegister(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t value)
    {
        int32_t attempts = 0;
        return writeCommandByte(dev_addr, clk, command, value, &attempts);
    }
    // `command` and `byte_value` in one write.
    virtual int32_t writeCommandByte(uint8_t dev_addr, uint32_t clk, uint8_t command, uint8_t byte_value,
                                     int32_t* attempts) = 0;
    // 1 the FPGA's I2C master, 2 Linux i2c-dev, 3 none.
    virtual int32_t accessKind() = 0;

    int32_t writeByte(uint8_t dev_addr, uint32_t clk, uint8_t byte)
    {
        int32_t attempts = 0;
        return writeByte(dev_addr, clk, byte, &attempts);
    }
};
} // namespace i2c

namespace km43d {
// A board's connection-box access (KM43DAccess in top_level_api/e2prom/km43d_access.h): what
// the board's open and the command functions ask of it.
class IfKM43DAccess {
public:
    virtual ~IfKM43DAccess() = default;
    // Probes for the box (true, LED on) or releases it (false); whether a box answered.
    virtual bool detectDevice(bool ledOn) = 0;
    virtual bool isPresent() const = 0;
    // The box's device XML; empty unless a box is present and its XML valid.
    virtual std::string getDeviceXML() = 0;
    // Writes the box's device XML; true on success.
    virtual bool setDeviceXML(const std::string& xml) = 0;
};
} // namespace km43d

namespace pll {
// The overclock settings of the property set that belongs to a rate.
struct OverClockSettings {
    int result = 0; // ERR_INTERNAL_ERROR when the set lacks one of the values
    int ADCMode = 0;
    int AcqOverClock = 0;
    int PLLOverClock = 0;
};

// Interface only: the PLL driver of top_level_api/pll/ implements it. A board without a PLL has a
// backend that answers 0 to everything and writes nothing.
class IfPLLAccess {
public:
    virtual ~IfPLLAccess() = default;
    // The rate the PLL reaches for the wanted rate, without programming it.
    virtual int calcSampleRate(double* reachedRate, int acqOverClock, int* pllDivider, float wantedRate) = 0;
    // Programs the PLL; answers the chosen PLL divider and records the oversampling factor of
    // rate entry 0, the board's reached rate of stream 0 and the clock chain's P, Q, PDiv, PllClk.
    virtual int setSampleRate(int* pllDivider, float rate) = 0;
    virtual OverClockSettings getOverClockSettings(float rate) = 0;
};
} // namespace pll

namespace acq_clk {
// A board's acquisition clock path: turns a wanted sample rate into the settings of the chain
// that produces the sample clock and writes them to the board.
class IfAcqClk {
public:
    virtual ~IfAcqClk() = default;
    // The rate the path would reach, without writing to the board; may leave *reachedRate
    // untouched, so callers preset it.
    virtual int calculateSamplingRate(double* reachedRate, float wantedRate) = 0;
    // Programs the path for the board's stored sample rate.
    virtual int updateClockPath() = 0;
    // The bits of the ADC control register (0x7C of BAR 1) this path owns.
    virtual uint32_t getAdcConModeMask() = 0;
};
} // namespace acq_clk

namespace discret {
// A board's discrete outputs (top_level_api/update_di/ and the board families). Channel 100000
// means every channel. API result codes.
class IfDiscretAccess {
public:
    virtual ~IfDiscretAccess() = default;
    virtual int set(int channel) = 0;
    // Without force only channels configured as outputs are cleared.
    virtual int clear(int channel, bool force) = 0;
    // Writes the 32 outputs of group 0 or 1.
    virtual int setGroup(int group, int value) = 0;
};
} // namespace discret

namespace paramupdatedi {
// A board's digital-input updater (top_level_api/update_di/ and the board families): carries
// the stored DI settings to the hardware. Stateless and made for each update.
class IfUpdateDI {
public:
    virtual ~IfUpdateDI() = default;
    // API result code.
    virtual int updateHardware(int board) = 0;
    // The board's digital channel configuration (channel type 2) for the driver.
    virtual BOARD_CHANNEL_CONFIG getChannelConfig(int board) = 0;
};
} // namespace paramupdatedi

namespace idled_board {
// A board's identification LED (top_level_api/idled/ and the board families). Stateless: the
// board number comes with every call. Colour 0 is off.
class IfIDLEDUpdate {
public:
    virtual ~IfIDLEDUpdate() = default;
    virtual int UpdateIDLed(int board, uint32_t ledcol) = 0;
};
} // namespace idled_board

namespace sync_out {
// A board's sync-out generation (top_level_api/sync_out/): programs, through the text parameter
// interface, what a sync connector's mode, frequency and continuous output need.
class IfSyncOutBackend {
public:
    explicit IfSyncOutBackend(int boardNo) : boardNo_(boardNo) {}
    virtual ~IfSyncOutBackend() = default;

    int getBoardNo() const { return boardNo_; }

    // The frequency the output really has when `wanted` is asked for.
    virtual RationalScalar calculateActualFrequency(const Prop::Property* frequencyProperty,
                                                    const RationalScalar& wanted) = 0;
    // Reprograms what follows from the connector's settings after its sync-out mode changed.
    virtual int updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                       std::string connector) = 0;
    // Programs the divider for a new frequency.
    virtual int setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector,
                               const RationalScalar& frequency, const Prop::Property* frequencyProperty) = 0;
    // Programs the connector's continuous-output choice.
    virtual int setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                   std::string connector) = 0;

private:
    int boardNo_;
};
} // namespace sync_out

namespace qorin {
// A board's acquisition start and stop sequence (top_level_api/start_stop_acq_backends/). It
// holds no state: every operation takes the board number.
class IfStartStopAcq {
public:
    virtual ~IfStartStopAcq() {}
    // 0 running, WARNING_ACQUISITION_ACQRESET running after a reset pulse, positive: not started.
    virtual int startAcquisition(int board_no) = 0;
    // 0 idle, WARNING_ACQUISITION_ACQRESET idle after a reset pulse, positive: failed.
    virtual int stopAcquisition(int board_no) = 0;
    // The state the hardware shows: 0 idle, 1 synced, 3 running, -1 unreadable or undefined.
    virtual int getAcqState(int board_no) = 0;
};
} // namespace qorin

namespace acq_path {
// A board's data path: prepares the sample data path before the DMA of a stream is set up.
class IfAcqPath {
public:
    virtual ~IfAcqPath() = default;
    virtual int updateAcqDataPath() = 0;
};
} // namespace acq_path

namespace polling {
// A board's status polling (top_level_api/chips/polling/): the block of BAR 1 registers that hold the
// current values of some channels, and the control bit that switches their polling on.
class IfPollingBackend {
public:
    virtual ~IfPollingBackend() = default;
    // setPollingEnabled(false).
    virtual int stopPolling() = 0;
    // API result code.
    virtual int setPollingEnabled(bool on) = 0;
    virtual bool isPollingEnabled() = 0;
    // {first offset, end offset} of the value registers, 4 bytes apart.
    virtual std::pair<uint32_t, uint32_t> getValueRegisterRange() = 0;
    // Whether the register carries a value under the current channel settings.
    virtual bool isValueRegisterUsed(uint32_t offset) = 0;
};
} // namespace polling
