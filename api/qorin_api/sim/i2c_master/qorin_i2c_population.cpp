// The chips of each simulated board type: which model, at which address, on which bus and
// behind which multiplexer channel, and which 1-Wire channels the DS2482 bridges serve.
#include "qorin_api/sim/i2c_master/qorin_i2c_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/i2c_devices/ad5245.h"
#include "qorin_api/sim/i2c_devices/ad56x7y.h"
#include "qorin_api/sim/i2c_devices/ak4452.h"
#include "qorin_api/sim/i2c_devices/cy22150.h"
#include "qorin_api/sim/i2c_devices/dac7678.h"
#include "qorin_api/sim/i2c_devices/i2c_device_24lcxx.h"
#include "qorin_api/sim/i2c_devices/lm73.h"
#include "qorin_api/sim/i2c_devices/mcp4725.h"
#include "qorin_api/sim/i2c_devices/monitor_adc.h"
#include "qorin_api/sim/i2c_devices/pca9535.h"
#include "qorin_api/sim/i2c_devices/pca9546.h"
#include "qorin_api/sim/i2c_devices/tca6424.h"
#include "qorin_api/sim/i2c_devices/tca64xx.h"
#include "qorin_api/sim/i2c_devices/tpl0401x.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/one_wire/switched_line.h"
#include "qorin_api/sim/teds_sim/snx_teds.h"
#include "qorin_api/sim/teds_sim/sub_module_identification.h"
#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"
#include "qorin_api/low_level_api/channel_layout/eight_channel_board.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace sim {

namespace {

using namespace qorin_api_sim;

// Bus keys, one bit per bus. The installers take a bus in this form; location words and
// devicesOnBus carry the same key 16 bits higher, so kFrontEndWordEven, 0x40000, is bus 4.
constexpr uint32_t kClockBus = 0x100;
constexpr uint32_t kFirstEepromBus = 0x200;
constexpr uint32_t kBoardBus = 0x400;
constexpr uint32_t kSecondEepromBus = 0x800;
constexpr uint32_t kClockReferenceHz = 12800000;
constexpr uint64_t kEepromBytes = 0x8000;
// The PCA9554A expanders of the board bus: HWaddress 2 (bus address 0x74, the slot lines) and
// HWaddress 4 (bus address 0x78, which the generic low-level initialisation programs).
constexpr uint8_t kBoardPortExpander = 0x3A;
constexpr uint8_t kGenericPortExpander = 0x3C;
constexpr int kAnalogInputType = 0;

// Channel i of the per-channel installers uses bus word entry i, that is bus key 1 << i.
constexpr std::array<uint32_t, 8> kChannelBusWords = {0x10000,  0x20000,  0x40000,  0x80000,
                                                      0x100000, 0x200000, 0x400000, 0x800000};

// Channel 3 gives 0x80000 >> 16 = 8. The index is not checked, so callers must keep the channel
// within 0 to 7.
constexpr uint32_t channelBus(int channel)
{
    return kChannelBusWords[static_cast<size_t>(channel)] >> 16;
}

// 8-bit (write form) addresses of the chips behind the front-end multiplexers.
constexpr uint8_t write8(uint8_t address7)
{
    return static_cast<uint8_t>(address7 << 1);
}
// 0x70 becomes 0xE0. Installers with a parameter named address8 or muxAddress8 expect this form
// and shift it back; those with a plain address parameter take the 7-bit one.
constexpr uint8_t kMux70 = write8(0x70);
constexpr uint8_t kMux71 = write8(0x71);
constexpr uint8_t kBridge18 = write8(0x18);
constexpr uint32_t kFrontEndWordEven = 0x40000;
constexpr uint32_t kFrontEndWordOdd = 0x80000;

constexpr int kTedsConnectors = 8;
constexpr uint8_t kBridge = 0x18;

// A new kind also needs a case in installPlain, whose switch has no default and would install
// nothing for it.
enum class ChipKind { LM73, PCA9554, TCA6424, AD5627R, DAC7678, MonitorADC, AD5245 };

// One chip on a bus of a board type, installed before the type's composite chips.
struct PlainChip {
    QorinBoardType type;
    ChipKind kind;
    uint8_t address;
    uint32_t bus;
};

// Rows of a type are installed in table order. Some composites look chips up afterwards:
// installLowVoltage5138 finds the expanders 0x39 and 0x3B of its type on kSecondEepromBus, and
// without these rows its selector would return -1. An address may recur within a type on another
// bus, as 0x38 does on buses 1 and 0x10 for TAT_8652_DACC.
constexpr PlainChip kPlainChips[] = {
    {TAT_5138_LV, ChipKind::LM73, 0x49, kBoardBus},
    // The L1B version's channel 11: PCA9554A HWaddress 1 and 3, DAC7678 devadr 2.
    {TAT_5138_LV, ChipKind::PCA9554, 0x39, kSecondEepromBus},
    {TAT_5138_LV, ChipKind::PCA9554, 0x3B, kSecondEepromBus},
    {TAT_5138_LV, ChipKind::DAC7678, 0x4A, kSecondEepromBus},
    {TAT_7324_DLV, ChipKind::TCA6424, 0x22, 1},
    {TAT_7324_DLV, ChipKind::LM73, 0x48, 2},
    {TAT_73XX_MULTI, ChipKind::LM73, 0x48, 2},
    {TAT_73XX_MULTI, ChipKind::TCA6424, 0x23, kBoardBus},
    {TAT_73XX_POWER, ChipKind::LM73, 0x48, 2},
    {TAT_95XX_POWER, ChipKind::LM73, 0x48, 2},
    {TAT_8652_DACC, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_8652_DACC, ChipKind::AD5627R, 0x0C, kBoardBus},
    {TAT_8652_DACC, ChipKind::AD5627R, 0x0F, kBoardBus},
    // The reference output's PCA9554A (HWaddress 1) and the CMR potentiometer (AD5245 1).
    {TAT_8652_DACC, ChipKind::PCA9554, 0x39, kBoardBus},
    {TAT_8652_DACC, ChipKind::AD5245, 0x2D, kBoardBus},
    // Channels 0-3 on bus 1, channels 4-7 on bus 0x10: a PCA9554A (HWaddress 0) and the two
    // limit monitors of the channels' inputs.
    {TAT_8652_DACC, ChipKind::PCA9554, 0x38, 1},
    {TAT_8652_DACC, ChipKind::MonitorADC, 0x21, 1},
    {TAT_8652_DACC, ChipKind::MonitorADC, 0x22, 1},
    {TAT_8652_DACC, ChipKind::PCA9554, 0x38, 0x10},
    {TAT_8652_DACC, ChipKind::MonitorADC, 0x21, 0x10},
    {TAT_8652_DACC, ChipKind::MonitorADC, 0x22, 0x10},
    {TAT_8652_DSTG, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_8652_DSTG, ChipKind::PCA9554, 0x39, kBoardBus}, // the reference output
    // The connector panel: one PCA9554 (HWaddress 0-3) for each pair of channels.
    {TAT_8652_DSTG, ChipKind::PCA9554, 0x38, kSecondEepromBus},
    {TAT_8652_DSTG, ChipKind::PCA9554, 0x39, kSecondEepromBus},
    {TAT_8652_DSTG, ChipKind::PCA9554, 0x3A, kSecondEepromBus},
    {TAT_8652_DSTG, ChipKind::PCA9554, 0x3B, kSecondEepromBus},
    {TAT_8652_V, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_8652_V, ChipKind::PCA9554, 0x38, kSecondEepromBus}, // the base sequence's expander
    {TAT_CAN, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_CAN, ChipKind::PCA9554, 0x3B, kBoardBus}, // the channels' termination switches
    {TAT_DI39, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_TIMING, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_TIMING, ChipKind::PCA9554, 0x38, kSecondEepromBus}, // the base sequence's expander
    {TAT_8652_MULTI, ChipKind::LM73, 0x49, kBoardBus},
    // The channel LEDs (HWaddress 0, 1, 3) beside the ID LED's expander 2.
    {TAT_8652_MULTI, ChipKind::PCA9554, 0x38, kBoardBus},
    {TAT_8652_MULTI, ChipKind::PCA9554, 0x39, kBoardBus},
    {TAT_8652_MULTI, ChipKind::PCA9554, 0x3B, kBoardBus},
    // Channel 0's segment: the internal-source routing and the CAN termination.
    {TAT_8652_MULTI, ChipKind::PCA9554, 0x38, 1},
    {TAT_COUNTER, ChipKind::LM73, 0x49, kBoardBus},
    {TAT_COUNTER, ChipKind::AD5627R, 0x0C, 1},
    {TAT_COUNTER, ChipKind::AD5627R, 0x0C, 2},
    {TAT_COUNTER, ChipKind::AD5627R, 0x0C, 4},
    {TAT_COUNTER, ChipKind::AD5627R, 0x0C, 8},
    {TAT_COUNTER, ChipKind::AD5627R, 0x0C, 0x10},
    {TAT_COUNTER, ChipKind::AD5627R, 0x0C, 0x20},
    {TAT_47XX_AO, ChipKind::LM73, 0x48, 2},
    {TAT_73XX_SUB, ChipKind::LM73, 0x48, 2},
    {TAT_73XX_ACC, ChipKind::LM73, 0x48, 2},
    {TAT_73XX_ACC, ChipKind::TCA6424, 0x23, kBoardBus},
    {TAT_86XX_LV_ACC, ChipKind::LM73, 0x48, 2},
    {TAT_86XX_LV_ACC, ChipKind::TCA6424, 0x23, kBoardBus},
};

// The board types whose board bus has no PCA9554A.
constexpr QorinBoardType kWithoutBoardPortExpander[] = {TAT_CTRL, TAT_CTRL_V2, TAT_CTRL_V2A, TAT_PELTRA};

// Raised when a board has more channels than there are buses or expander addresses for them.
[[noreturn]] void throwSetupError()
{
    throw std::runtime_error("I2C setup error");
}

std::string channelKey(int channel)
{
    return "AI" + std::to_string(channel);
}

// A chip built with its constructor argument, given its address and filed on the bus.
template <class Chip, class Argument>
std::shared_ptr<Chip> makeChip(uint8_t address, Argument argument)
{
    // The constructor argument depends on the model: an address for the expanders, a variant
    // number for tpl0401x, a flag for ad5627r. The result of setAddress is dropped, so callers
    // have to pass an address the model accepts.
    auto chip = std::make_shared<Chip>(argument);
    chip->setAddress(address);
    return chip;
}

} // namespace

template <class Chip, class Argument>
void QorinI2CSim::installChip(uint32_t bus, uint8_t address, Argument argument)
{
    addDevice(bus, makeChip<Chip>(address, argument));
}

// The composite parts of the board types: multiplexers with their chip sets, bridges, and
// the channels whose simulation description names a sensor adapter or sub-module.
class QorinI2CSim::Population {
public:
    Population(QorinI2CSim& i2c, int board) : i2c_(i2c), board_(board), access_(boardAccess()) {}

    void install(QorinBoardType type);

private:
    // A type can have several rows; install() runs them all, in table order.
    struct Composite {
        QorinBoardType type;
        void (Population::*install)();
    };
    static const Composite kComposites[];

    void installPlain(const PlainChip& chip)
    {
        switch (chip.kind) {
        case ChipKind::LM73:
            i2c_.installLM73(chip.address, chip.bus);
            break;
        case ChipKind::PCA9554:
            i2c_.installPCA9554(chip.address, chip.bus);
            break;
        case ChipKind::TCA6424:
            i2c_.installTCA6424(chip.address, chip.bus);
            break;
        case ChipKind::AD5627R:
            i2c_.installAD5627R(chip.address, chip.bus);
            break;
        case ChipKind::DAC7678:
            // This model takes its address as constructor argument and again through setAddress,
            // hence the repeated argument.
            i2c_.installChip<dac7678::Device>(chip.bus, chip.address, chip.address);
            break;
        case ChipKind::MonitorADC:
            i2c_.installChip<monitor_adc::Device>(chip.bus, chip.address, chip.address);
            break;
        case ChipKind::AD5245:
            i2c_.installChip<ad5245::Device>(chip.bus, chip.address, chip.address);
            break;
        }
    }

    // Two counts from different calls: the installers that loop over channels use aiCount, while
    // installMulti73xx picks its layout from recordAiCount.
    int aiCount() const { return access_.getAiChannelCount(board_); }
    int recordAiCount() const { return access_.getDeviceParam(board_, kAnalogInputType); }
    const std::map<std::string, std::string>& channelModules() const
    {
        return access_.getSimulationInfo(board_).ChannelModules;
    }

    // The empty channel list means all four multiplexer channels, so this attaches six chips to
    // each, 24 in all. Their addresses 0x20, 0x21, 0x22, 0x0F, 0x60 and 0x2E differ, as they must
    // behind one channel.
    void frontEndSet(const Mux& mux, uint8_t muxAddress8)
    {
        i2c_.installTCA6408s(mux, muxAddress8, write8(0x20), {});
        i2c_.installTCA6408s(mux, muxAddress8, write8(0x21), {});
        i2c_.installTCA6424s(mux, muxAddress8, write8(0x22), {});
        i2c_.installAD5667s(mux, muxAddress8, write8(0x0F), true, {});
        i2c_.installMCP4725s(mux, muxAddress8, write8(0x60), {});
        i2c_.installTPL0401s(mux, muxAddress8, write8(0x2E), {});
    }
    void frontEndSetWithBridges(const Mux& mux, uint8_t muxAddress8, uint32_t busWord, int layout)
    {
        frontEndSet(mux, muxAddress8);
        i2c_.installDS2482sByLayout(mux, busWord, muxAddress8, layout, kBridge18);
    }
    // The channel list limits the expanders and DACs; the bridges go behind all four channels and
    // serve 1-Wire channels firstOneWire to firstOneWire + 3.
    void lowVoltageSet(const Mux& mux, uint8_t muxAddress8, const std::vector<int>& channels, int32_t firstOneWire)
    {
        i2c_.installTCA6424s(mux, muxAddress8, write8(0x22), channels);
        i2c_.installMCP4725s(mux, muxAddress8, write8(0x60), channels);
        i2c_.installDS2482sBehindMux(mux, muxAddress8, kBridge18, firstOneWire);
    }
    void outputSet(const Mux& mux, uint8_t muxAddress8)
    {
        i2c_.installTCA6408s(mux, muxAddress8, write8(0x20), {});
        i2c_.installAK4452s(mux, muxAddress8);
    }

    // Does nothing unless the description names an SNX adapter for the channel and a placeAdapter_
    // callback is set.
    void placeSnxAdapter(int channel)
    {
        const auto& modules = channelModules();
        const auto found = modules.find(channelKey(channel));
        if (found != modules.end() && isSnxName(found->second) && i2c_.placeAdapter_)
            i2c_.placeAdapter_(board_, channel, found->second);
    }
    void snxChannelLoop()
    {
        for (int channel = 0; channel < aiCount(); ++channel)
            placeSnxAdapter(channel);
    }
    // The sub-module devices of channels 0 .. count-1 on one eight-channel bridge on bus 1.
    void subModuleBridge(int count)
    {
        std::vector<OneWireDeviceList> lists;
        const auto& modules = channelModules();
        // A list is pushed for channels without a module too, because installDS2482 takes the
        // position in the vector as the bridge channel.
        for (int channel = 0; channel < count; ++channel) {
            const auto found = modules.find(channelKey(channel));
            lists.push_back(found == modules.end()
                                ? OneWireDeviceList {}
                                : subModuleOneWireDevices(found->second, static_cast<uint32_t>(channel)));
        }
        // The bridge has eight channels whatever count is; with count 4, channels 4 to 7 are
        // registered but carry no devices.
        i2c_.installDS2482({0, 1, 2, 3, 4, 5, 6, 7}, kBridge, 1, 8, lists);
    }

    // The port expander of that address on the bus; null for none.
    std::shared_ptr<tca64xx::Device> expanderOn(uint32_t bus, uint8_t address) const
    {
        // devicesOnBus takes the key in the upper half of the word: bus 0x800 is passed as
        // 0x8000000.
        for (const auto& chip : i2c_.devicesOnBus(bus << 16)) {
            // The search ends at the first chip with the address; if that is no tca64xx model, the
            // cast gives null.
            if (chip->address() == address)
                return std::dynamic_pointer_cast<tca64xx::Device>(chip);
        }
        return nullptr;
    }
    // A one-channel bridge whose line the board switches to the connector of one AI channel;
    // AI channel c is 1-Wire channel c, on connector c.
    void switchedTedsLine(uint32_t bus, onewire::SwitchedLine::Selector selector)
    {
        // The bridge and the channel registrations share this one line. The id list for
        // installDS2482 is empty, as the channels are registered below with the line itself and
        // their connector number, not with the bridge. The selector returns the connector in use,
        // or -1 for none.
        auto line = std::make_shared<onewire::SwitchedLine>(kTedsConnectors, std::move(selector));
        i2c_.installDS2482({}, kBridge, bus, 1, std::vector<OneWireDeviceList> {OneWireDeviceList {line}});
        for (int channel = 0; channel < kTedsConnectors; ++channel)
            i2c_.setOneWireChannel(channel, line, static_cast<uint32_t>(channel));
    }
    // The 16-bit front-end expander of each AI channel: PCA9535 HWaddress = channel.
    void frontEndExpanders8652()
    {
        // Channel c gets address 0x20 + c, up to 0x27. With ten channels the first eight expanders
        // are installed before the exception is thrown.
        const int count = aiCount();
        for (int channel = 0; channel < std::min(count, kTedsConnectors); ++channel)
            i2c_.installChip<pca9535::Device>(kBoardBus, static_cast<uint8_t>(0x20 + channel),
                                              static_cast<uint8_t>(0x20 + channel));
        if (count > kTedsConnectors)
            throwSetupError();
    }

    // Bits 6-7 of PCA9554A 1 and 3 on the second EEPROM's bus select the channel.
    void installLowVoltage5138()
    {
        i2c_.installTCA6424PerChannel(aiCount());
        // Both expanders come from kPlainChips, which install() works through before the
        // composites.
        const auto low = expanderOn(kSecondEepromBus, 0x39);
        const auto high = expanderOn(kSecondEepromBus, 0x3B);
        // The lambda holds the expanders by shared_ptr and reads their outputs when called, so the
        // connector follows later writes to the ports.
        switchedTedsLine(kSecondEepromBus, [low, high] {
            if (!low || !high)
                return -1;
            const uint8_t a = low->outputPort(0);
            const uint8_t b = high->outputPort(0);
            // Bit 6 of the low expander gives bit 0 of the channel, bits 6 and 7 of the high one
            // give bits 1 and 2: a = 0x40 and b = 0x80 select channel 1 + 4 = 5.
            return (a >> 6 & 1) | (b >> 6 & 1) << 1 | (b >> 7 & 1) << 2;
        });
    }
    // A channel's front end is on the line while its port holds the TEDS state: the input
    // bits 2-3 clear with bit 7 set, which no measuring word has; bit 6 of the board's
    // PCA9554A 2 opens the line.
    void installAccelerometer8652()
    {
        // Has to come first, since the loop below looks these expanders up.
        frontEndExpanders8652();
        std::vector<std::shared_ptr<tca64xx::Device>> frontEnds;
        // The position in frontEnds is the channel number, so a lookup that finds nothing is kept
        // as a null entry.
        for (int channel = 0; channel < std::min(aiCount(), kTedsConnectors); ++channel)
            frontEnds.push_back(expanderOn(kBoardBus, static_cast<uint8_t>(0x20 + channel)));
        // Installed by installCommonDevices, which therefore has to run earlier.
        const auto path = expanderOn(kBoardBus, kBoardPortExpander);
        switchedTedsLine(kBoardBus, [path, frontEnds] {
            // A PCA9554 powers on with output 0xFF, bit 6 set, so the line starts open.
            if (!path || (path->outputPort(0) & 0x40) != 0)
                return -1;
            for (size_t channel = 0; channel < frontEnds.size(); ++channel) {
                // 0xCC covers bits 7, 6, 3 and 2, so bit 6 must be clear as well. 0x83 & 0xCC is
                // 0x80 and matches; the power-on value 0xFF gives 0xCC and does not. The lowest
                // matching channel wins.
                if (frontEnds[channel] && (frontEnds[channel]->outputPort(0) & 0xCC) == 0x80)
                    return static_cast<int>(channel);
            }
            return -1;
        });
    }
    // Bits 5-7 of the board's PCA9554 2 select the channel.
    void installStrainGauge8652()
    {
        frontEndExpanders8652();
        const auto lines = expanderOn(kBoardBus, kBoardPortExpander);
        // An output of 0xA0 gives 0xA0 >> 5 & 7 = 5, so connector 5 is on the line; the power-on
        // output 0xFF selects 7.
        switchedTedsLine(kBoardBus, [lines] { return lines ? lines->outputPort(0) >> 5 & 7 : -1; });
    }
    void installMulti73xx()
    {
        const bool eightChannels = recordAiCount() == 8;
        // Four channels use one multiplexer on bus 4 and layout 0. Eight use layout 1 and a second
        // multiplexer, which can have the same address because it sits on bus 8. The bus word
        // passed along has to name the same bus: 0x40000 for 4, 0x80000 for 8.
        frontEndSetWithBridges(i2c_.installPCA9546(4, kMux70), kMux70, kFrontEndWordEven, eightChannels ? 1 : 0);
        if (eightChannels)
            frontEndSetWithBridges(i2c_.installPCA9546(8, kMux70), kMux70, kFrontEndWordOdd, 1);
    }
    void installPower()
    {
        subModuleBridge(4);
        i2c_.installTCA6424s(i2c_.installPCA9546(4, kMux70), kMux70, write8(0x22), {});
    }
    void installMulti8652()
    {
        const int count = aiCount();
        for (int channel = 0; channel < count; ++channel) {
            // channelBus does not check its index, so the limit is tested here before use. Bridges
            // of the earlier channels stay installed when this throws.
            if (channel >= static_cast<int>(kChannelBusWords.size()))
                throwSetupError();
            // A bridge with a single channel: its channel 0 becomes the 1-Wire channel of the same
            // number as the AI channel.
            i2c_.installDS2482({channel}, kBridge, channelBus(channel), 1, {});
        }
        i2c_.installTCA6424PerChannel(count);
        i2c_.installTPL0401PerChannel(count);
        // The excitation DAC of each channel (AD5667R, the AD5627R's command set).
        for (int channel = 0; channel < count; ++channel)
            i2c_.installAD5627R(0x0F, channelBus(channel));
    }
    void installAnalogOutput()
    {
        outputSet(i2c_.installPCA9546(4, kMux70), kMux70);
        if (isEightChannelBoard(board_))
            outputSet(i2c_.installPCA9546(4, kMux71), kMux71);
    }
    void installSub73xx() { subModuleBridge(8); }
    void installPeltra()
    {
        for (const uint8_t muxAddress8 : {kMux70, kMux71}) {
            // The two multiplexers share bus 1 with the bridge at 0x18 and the expander at 0x21
            // installed below, so these addresses must all differ.
            const Mux mux = i2c_.installPCA9546(1, muxAddress8);
            i2c_.installTCA6408s(mux, muxAddress8, write8(0x20), {});
            i2c_.installTPL0401s(mux, muxAddress8, write8(0x2E), {});
        }
        i2c_.installDS2482({0, 1, 2, 3, 4, 5, 6, 7}, kBridge, 1, 8, {});
        i2c_.installTCA6408(write8(0x21), 1);
    }
    void installAcc73xx()
    {
        frontEndSet(i2c_.installPCA9546(4, kMux70), kMux70);
        frontEndSet(i2c_.installPCA9546(8, kMux70), kMux70);
        // Called here directly; kComposites has no second row for this type, and adding one would
        // place the adapters twice.
        snxChannelLoop();
    }
    void installLowVoltageAcc86xx()
    {
        // Expanders and DACs sit behind six multiplexer channels, four on the first multiplexer
        // and channels 0 and 1 of the second, while the eight bridges serve 1-Wire channels 0 to 3
        // and 4 to 7.
        lowVoltageSet(i2c_.installPCA9546(4, kMux70), kMux70, {}, 0);
        lowVoltageSet(i2c_.installPCA9546(4, kMux71), kMux71, {0, 1}, 4);
    }

    QorinI2CSim& i2c_;
    int board_;
    IfBoardAccess& access_;
};

// In order: a type's chips, then its sensor adapters.
const QorinI2CSim::Population::Composite QorinI2CSim::Population::kComposites[] = {
    {TAT_5138_LV, &Population::installLowVoltage5138},
    {TAT_73XX_MULTI, &Population::installMulti73xx},
    {TAT_73XX_POWER, &Population::installPower},
    {TAT_95XX_POWER, &Population::installPower},
    {TAT_8652_DACC, &Population::installAccelerometer8652},
    {TAT_8652_DSTG, &Population::installStrainGauge8652},
    {TAT_8652_MULTI, &Population::installMulti8652},
    {TAT_47XX_AO, &Population::installAnalogOutput},
    {TAT_73XX_SUB, &Population::installSub73xx},
    {TAT_PELTRA, &Population::installPeltra},
    {TAT_73XX_ACC, &Population::installAcc73xx},
    {TAT_86XX_LV_ACC, &Population::installLowVoltageAcc86xx},
    // The TEDS families: a channel whose description names an SNX adapter carries it.
    {TAT_5138_LV, &Population::snxChannelLoop},
    {TAT_73XX_MULTI, &Population::snxChannelLoop},
    {TAT_73XX_POWER, &Population::snxChannelLoop},
    {TAT_95XX_POWER, &Population::snxChannelLoop},
    {TAT_8652_DACC, &Population::snxChannelLoop},
    {TAT_8652_DSTG, &Population::snxChannelLoop},
    {TAT_8652_MULTI, &Population::snxChannelLoop},
    {TAT_73XX_SUB, &Population::snxChannelLoop},
    {TAT_86XX_LV_ACC, &Population::snxChannelLoop},
};

// Removal comes first, then the plain chips, then the composites, some of which look plain chips
// up.
void QorinI2CSim::Population::install(QorinBoardType type)
{
    // These two expanders are put on the board bus by installCommonDevices and taken off again for
    // the listed types.
    for (const QorinBoardType without : kWithoutBoardPortExpander) {
        if (type == without) {
            i2c_.removeDevice(kBoardBus, kBoardPortExpander);
            i2c_.removeDevice(kBoardBus, kGenericPortExpander);
        }
    }
    for (const PlainChip& chip : kPlainChips) {
        if (chip.type == type)
            installPlain(chip);
    }
    // No break after a match: TAT_8652_DACC, for one, has a row for its chips and a later one for
    // the SNX adapters.
    for (const Composite& composite : kComposites) {
        if (composite.type == type)
            (this->*composite.install)();
    }
}

void QorinI2CSim::installBoardDevices()
{
    // With a negative board number there is no board to ask for its type.
    if (boardNumber_ < 0)
        return;
    // The Population is a temporary. The selectors it leaves behind capture shared pointers by
    // value, not this, so they can outlive it.
    Population(*this, boardNumber_).install(boardAccess().getBoardType(boardNumber_));
}

void QorinI2CSim::installCommonDevices()
{
    auto clock = std::make_shared<cy22150::Device>(0x69);
    clock->setReferenceFrequency(kClockReferenceHz);
    addDevice(kClockBus, clock);
    // Both EEPROMs use 0x50, which works because they are on different buses.
    for (const uint32_t bus : {kFirstEepromBus, kSecondEepromBus}) {
        auto eeprom = std::make_shared<I2CDevice_24LCXX>();
        eeprom->setMemorySize(kEepromBytes);
        eeprom->setAddress(0x50);
        addDevice(bus, eeprom);
    }
    installPCA9554(kBoardPortExpander, kBoardBus);
    installPCA9554(kGenericPortExpander, kBoardBus);
}

void QorinI2CSim::installLM73(uint8_t address, uint32_t bus)
{
    installChip<lm73::Device>(bus, address, address);
}

void QorinI2CSim::installPCA9554(uint8_t address, uint32_t bus)
{
    installChip<pca9554::Device>(bus, address, address);
}

void QorinI2CSim::installAD5627R(uint8_t address, uint32_t bus)
{
    installChip<ad5627r::Device>(bus, address, false);
}

void QorinI2CSim::installTCA6424(uint8_t address, uint32_t bus)
{
    installChip<tca6424::Device>(bus, address, address);
}

// Unlike installTCA6424 this takes the 8-bit write form: 0x42 installs address 0x21.
void QorinI2CSim::installTCA6408(uint8_t address8, uint32_t bus)
{
    const auto address = static_cast<uint8_t>(address8 >> 1);
    installChip<tca6408::Device>(bus, address, address);
}

// Takes the 7-bit address. Variant 0 accepts 0x2E alone, so callers have to pass that.
void QorinI2CSim::installTPL0401(uint8_t address, uint32_t bus)
{
    installChip<tpl0401x::Device>(bus, address, 0);
}

// The multiplexer goes on the bus empty; the caller attaches chips through the returned pointer,
// which refers to the same object.
QorinI2CSim::Mux QorinI2CSim::installPCA9546(uint32_t bus, uint8_t address8)
{
    const auto address = static_cast<uint8_t>(address8 >> 1);
    auto mux = std::make_shared<pca9546::Device>(address);
    mux->setAddress(address);
    addDevice(bus, mux);
    return mux;
}

// Puts a separate chip from the factory behind each listed channel, so that channels do not share
// register state. An empty list stands for all four.
void QorinI2CSim::installBehindMux(const Mux& mux, uint8_t muxAddress8, uint8_t address8,
                                   const std::vector<int>& channels, const ChipFactory& factory)
{
    static const std::vector<int> allChannels = {0, 1, 2, 3};
    for (const int channel : channels.empty() ? allChannels : channels) {
        auto chip = factory();
        // Applied after construction, because the factories build with a fixed argument: 0x42 >> 1
        // is 0x21 for expanders constructed with 0x20.
        chip->setAddress(static_cast<uint8_t>(address8 >> 1));
        mux->attachToChannel(channel, std::move(chip));
    }
    // The address is set again on each call, so muxAddress8 has to be the one the multiplexer was
    // installed with.
    mux->setAddress(static_cast<uint8_t>(muxAddress8 >> 1));
}

void QorinI2CSim::installTCA6408s(const Mux& mux, uint8_t muxAddress8, uint8_t address8,
                                  const std::vector<int>& channels)
{
    installBehindMux(mux, muxAddress8, address8, channels, [] { return std::make_shared<tca6408::Device>(0x20); });
}

void QorinI2CSim::installTCA6424s(const Mux& mux, uint8_t muxAddress8, uint8_t address8,
                                  const std::vector<int>& channels)
{
    installBehindMux(mux, muxAddress8, address8, channels, [] { return std::make_shared<tca6424::Device>(0x22); });
}

void QorinI2CSim::installMCP4725s(const Mux& mux, uint8_t muxAddress8, uint8_t address8,
                                  const std::vector<int>& channels)
{
    installBehindMux(mux, muxAddress8, address8, channels,
                     [] { return std::make_shared<mcp4725::Device>(false, false); });
}

void QorinI2CSim::installTPL0401s(const Mux& mux, uint8_t muxAddress8, uint8_t address8,
                                  const std::vector<int>& channels)
{
    installBehindMux(mux, muxAddress8, address8, channels, [] { return std::make_shared<tpl0401x::Device>(0); });
}

void QorinI2CSim::installAD5667s(const Mux& mux, uint8_t muxAddress8, uint8_t address8, bool flag,
                                 const std::vector<int>& channels)
{
    installBehindMux(mux, muxAddress8, address8, channels, [flag] { return std::make_shared<ad5667::Device>(flag); });
}

void QorinI2CSim::installAK4452s(const Mux& mux, uint8_t muxAddress8)
{
    // The audio DAC keeps the address it is built with.
    for (int channel = 0; channel < pca9546::Device::kChannelCount; ++channel)
        mux->attachToChannel(channel, std::make_shared<ak4452::Device>(0x10));
    mux->setAddress(static_cast<uint8_t>(muxAddress8 >> 1));
}

// With a count of ten, eight chips go on buses 1 to 0x80 before the exception; zero or a negative
// count installs nothing.
void QorinI2CSim::installPerChannel(int count, const ChipFactory& factory)
{
    const int installed = std::min(count, static_cast<int>(kChannelBusWords.size()));
    for (int channel = 0; channel < installed; ++channel)
        addDevice(channelBus(channel), factory());
    if (count > installed)
        throwSetupError();
}

void QorinI2CSim::installTCA6424PerChannel(int count)
{
    // installPerChannel does not set addresses, unlike installBehindMux, so the factory has to.
    installPerChannel(count, [] { return makeChip<tca6424::Device>(0x22, 0x22); });
}

void QorinI2CSim::installTPL0401PerChannel(int count)
{
    installPerChannel(count, [] { return makeChip<tpl0401x::Device>(0x2E, 0); });
}

// Bridge channel n gets the 1-Wire devices in lists[n] and is registered as 1-Wire channel ids[n].
// Both vectors may be shorter than channelCount; channels past their end get no devices or no
// registration.
std::shared_ptr<ds2482::Device> QorinI2CSim::installDS2482(const std::vector<int32_t>& ids, uint8_t address,
                                                          uint32_t bus, uint8_t channelCount,
                                                          const std::vector<OneWireDeviceList>& lists)
{
    auto bridge = std::make_shared<ds2482::Device>(address, channelCount);
    bridge->setAddress(address);
    for (uint8_t channel = 0; channel < channelCount; ++channel) {
        if (channel < lists.size() && !lists[channel].empty()) {
            const OneWireDeviceList& list = lists[channel];
            bridge->setDevice(channel, list.front());
            for (size_t i = 1; i < list.size(); ++i)
                bridge->addDevice(channel, list[i]);
        }
        if (channel < ids.size())
            setOneWireChannel(ids[channel], bridge, channel);
    }
    addDevice(bus, bridge);
    return bridge;
}

// Each bridge has one channel, so the registration names channel 0; k is the multiplexer channel,
// and oneWireChannelOf turns it into the 1-Wire channel number.
void QorinI2CSim::installBridgesBehindMux(const Mux& mux, uint8_t muxAddress8, uint8_t bridgeAddress8,
                                          const std::function<int32_t(int)>& oneWireChannelOf)
{
    for (int k = 0; k < pca9546::Device::kChannelCount; ++k) {
        auto bridge = std::make_shared<ds2482::Device>(0x18, 1);
        bridge->setAddress(static_cast<uint8_t>(bridgeAddress8 >> 1));
        mux->attachToChannel(k, bridge);
        // The number is -1 when the layout has no channel here; it is passed on as it is.
        setOneWireChannel(oneWireChannelOf(k), bridge, 0);
    }
    mux->setAddress(static_cast<uint8_t>(muxAddress8 >> 1));
}

void QorinI2CSim::installDS2482sBehindMux(const Mux& mux, uint8_t muxAddress8, uint8_t bridgeAddress8,
                                          int32_t first)
{
    installBridgesBehindMux(mux, muxAddress8, bridgeAddress8, [first](int k) { return first + k; });
}

// Inverts the channel map: the map gives a location for a channel, while here the channel for a
// location is wanted. busWord and muxAddress8 must be in the map's own form, the shifted bus key
// and the 8-bit address, or no location compares equal.
void QorinI2CSim::installDS2482sByLayout(const Mux& mux, uint32_t busWord, uint8_t muxAddress8, int layout,
                                         uint8_t bridgeAddress8)
{
    // The first analog channel located behind this multiplexer channel; -1 for none.
    const int channels = layout == 0 ? 4 : 8;
    // Capturing by reference works because installBridgesBehindMux calls the function before it
    // returns and does not keep it.
    installBridgesBehindMux(mux, muxAddress8, bridgeAddress8, [&](int k) {
        const ChannelI2CLocation here {muxAddress8, busWord, static_cast<uint32_t>(k)};
        for (int c = 0; c < channels; ++c) {
            ChannelI2CLocation location;
            kHighSpeedMultiChannelMap.locateChannelI2C(layout, c, location);
            // The lowest channel wins if several share a location.
            if (location == here)
                return c;
        }
        return -1;
    });
}

} // namespace sim
