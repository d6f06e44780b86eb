/*
 * Replaces the chip, device and command steps with a recorder, so that tests can compare the exact
 * order and arguments of what a sequence does. Each override turns its arguments into one line of
 * text and hands it to a common helper, which stores the line and looks up the answer. Tests fill
 * the result, port and text maps beforehand and read the call list afterwards. The board number is
 * left out of the lines, so a recording does not show which board was addressed.
 */
#pragma once

#include "qorin_api/top_level_api/init/init_steps.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

namespace board_init_test {

// Records every step as "<step> <arguments>" and answers the result scripted for the whole line
// or, failing that, for the step's name (0 by default). Installed while it lives.
class RecordingInitSteps final : public board_init::IfInitSteps {
public:
    // Installs itself and keeps the steps that were active before. Recorders that overlap must be
    // destroyed in reverse order, or the wrong steps are put back.
    RecordingInitSteps() : previous_(board_init::setInitSteps(this)) {}
    ~RecordingInitSteps() override { board_init::setInitSteps(previous_); }
    // The installed pointer is this object's address, so a copy would put back the previous steps
    // a second time when destroyed.
    RecordingInitSteps(const RecordingInitSteps&) = delete;
    RecordingInitSteps& operator=(const RecordingInitSteps&) = delete;

    int32_t selectI2CChannel(int, uint32_t word) override { return note(fmt::format("select {:#x}", word)); }
    int32_t writeReg8(int, int address, int reg, int value) override
    {
        return note(fmt::format("write8 {:#x} {} {:#x}", address, reg, value));
    }
    int32_t initPCA9554(int, int index, uint32_t word, int config, int polarity) override
    {
        // The # flag of fmt keeps the prefix for zero as well, which is why expected lines spell
        // it "0x0".
        return note(fmt::format("initPCA9554 {} {:#x} {:#x} {:#x}", index, word, config, polarity));
    }
    int32_t setPCA9554(int, int index, uint32_t word, int reg, int data) override
    {
        return note(fmt::format("setPCA9554 {} {:#x} {} {:#x}", index, word, reg, data));
    }
    int32_t initPCA9535(int, int index, uint32_t word, int config, int polarity) override
    {
        return note(fmt::format("initPCA9535 {} {:#x} {:#x} {:#x}", index, word, config, polarity));
    }
    int32_t getPCA9535Input(int, int index, uint32_t word, uint16_t* value) override
    {
        // An index without an entry reads 0. The value is set before the result is looked up, so a
        // scripted failure still leaves a defined port value behind.
        const auto port = ports.find(index);
        *value = port != ports.end() ? port->second : 0;
        return note(fmt::format("getPCA9535 {} {:#x}", index, word));
    }
    int32_t setPCA9535Output(int, int index, uint32_t word, int value) override
    {
        return note(fmt::format("setPCA9535 {} {:#x} {:#x}", index, word, value));
    }
    int32_t setAD5245(int, int index, int value) override { return note(fmt::format("AD5245 {} {}", index, value)); }
    int32_t setTCA6424Direction(int, int address, uint32_t word, uint32_t value) override
    {
        return note(fmt::format("direction {:#x} {:#x} {:#x}", address, word, value));
    }
    int32_t setTCA6424Data(int, int address, uint32_t word, uint32_t value) override
    {
        return note(fmt::format("data {:#x} {:#x} {:#x}", address, word, value));
    }
    int32_t powerDAC7678(int, int index, uint32_t word, uint32_t dac, uint32_t state) override
    {
        return note(fmt::format("powerDAC7678 {} {:#x} {} {}", index, word, dac, state));
    }
    int32_t internalRefDAC7678(int, int index, uint32_t word, bool on) override
    {
        return note(fmt::format("refDAC7678 {} {:#x} {}", index, word, on));
    }
    int32_t powerAD5627R(int, int address, int dac, bool up) override
    {
        return note(fmt::format("powerAD5627R {:#x} {} {}", address, dac, up));
    }
    int32_t internalRefAD5627R(int, int address, bool on) override
    {
        return note(fmt::format("refAD5627R {:#x} {}", address, on));
    }
    int32_t shiftRegInit(int, int channel, int bits) override { return note(fmt::format("shiftInit {} {}", channel, bits)); }
    int32_t shiftRegWrite(int, int channel, int data, bool setBit5) override
    {
        return note(fmt::format("shiftWrite {} {:#x} {}", channel, data, setBit5));
    }
    // There is no return value, so a result scripted for this step has no effect; only the line in
    // the recording counts. The same holds for the sleep step, which does not wait.
    void acqClkWriteResetBit(int) override { note("resetBit"); }
    bool registerWrite(int, uint32_t bar, uint32_t offset, uint32_t value) override
    {
        // This step answers with a bool, so the scripted number is turned round: 0, the default,
        // means success and any other value failure.
        return note(fmt::format("register {} {:#x} {:#x}", bar, offset, value)) == 0;
    }
    int32_t registerWriteBits(int, uint32_t bar, uint32_t offset, uint32_t mask, const char* pattern, int delayMs) override
    {
        // The delay is added to the line only when it is not zero: "bits 1 0x7c 0x20 1" has none,
        // "bits 1 0x7c 0x20 10 10" has pattern 10 and a delay of 10 ms.
        return note(delayMs == 0 ? fmt::format("bits {} {:#x} {:#x} {}", bar, offset, mask, pattern)
                                 : fmt::format("bits {} {:#x} {:#x} {} {}", bar, offset, mask, pattern, delayMs));
    }
    void sleepMs(uint32_t milliseconds) override { note(fmt::format("sleep {}", milliseconds)); }
    int32_t updateResCMR(int, int channel) override { return note(fmt::format("cmr {}", channel)); }
    int32_t updateCTrimm(int, int channel) override { return note(fmt::format("ctrimm {}", channel)); }
    int32_t readXmlText(const std::string& target, const std::string& item, std::string& text) override
    {
        // Only the target picks the text; the item appears in the line but not in the lookup. An
        // unknown target gives an empty text with result 0, so a missing entry shows up in the
        // caller's parsing.
        const auto found = texts.find(target);
        text = found != texts.end() ? found->second : "";
        return note(fmt::format("read {} {}", target, item));
    }
    int32_t idLedOn(int) override { return note("ledOn"); }
    int32_t setCanChannelCount(int, int count) override { return note(fmt::format("canCount {}", count)); }
    int32_t selectUartBackend(int) override { return note("uart"); }
    uint32_t setRamPartition(int, int fpga, uint32_t start, uint32_t end) override
    {
        // Zero means refusal for this step, so it needs a fallback other than 0 to succeed by
        // default.
        return static_cast<uint32_t>(note(fmt::format("ramPartition {} {:#x} {:#x}", fpga, start, end), 512));
    }

    // Keys are either a complete recorded line or just the step's name. Entries stay in force for
    // later calls until a test replaces the map.
    std::map<std::string, int32_t> results;
    std::map<int, uint16_t> ports;           // what each PCA9535 index reads
    std::map<std::string, std::string> texts; // the XML texts by target
    // Grows across sequences; tests clear it between runs when they compare a whole recording.
    std::vector<std::string> calls;

private:
    // Stores the call before any lookup, so failing steps are recorded as well. With "write8" set
    // to -1 and "write8 0x42 3 0x7" set to 776, that one line answers 776 and other write8 calls
    // -1.
    int32_t note(const std::string& call, int32_t fallback = 0)
    {
        calls.push_back(call);
        if (const auto found = results.find(call); found != results.end())
            return found->second;
        // The name is the text up to the first space. A line without one, such as "ledOn", is its
        // own name, because substr then takes the whole string.
        if (const auto found = results.find(call.substr(0, call.find(' '))); found != results.end())
            return found->second;
        return fallback;
    }

    board_init::IfInitSteps* previous_;
};

} // namespace board_init_test
