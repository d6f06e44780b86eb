#pragma once

// Boards with a hardware-check description, the checks' services faked: parameter texts
// and numbers answered from tables, every call recorded, sleeps advancing a fake clock.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/hwtest/src/check_services.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"

#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hwcheck_testing {

class FakeCheckServices : public hwtest::IfCheckServices {
public:
    // The previous services are kept and put back on destruction, so nested fakes must end in
    // reverse order. Copying is deleted because a copy would restore them a second time.
    FakeCheckServices() : previous_(hwtest::setCheckServices(this)) {}
    ~FakeCheckServices() override { hwtest::setCheckServices(previous_); }
    FakeCheckServices(const FakeCheckServices&) = delete;
    FakeCheckServices& operator=(const FakeCheckServices&) = delete;

    int getInt(int board, int command, int* value) override
    {
        log.push_back(fmt::format("get {} {}", board, command));
        // A hook replaces the tables entirely. Without one, a command missing from the tables
        // reads as value 0 with code 0, since the map lookup creates a zero entry. The tables are
        // keyed by command alone, so boards that must answer differently need the hook.
        if (onGetInt)
            return onGetInt(board, command, value);
        *value = ints[command];
        return intCodes[command];
    }
    int setInt(int board, int command, int value) override
    {
        log.push_back(fmt::format("set {} {} {}", board, command, value));
        return onSetInt ? onSetInt(board, command, value) : 0;
    }
    int getPointer(int board, int command, void** value) override
    {
        log.push_back(fmt::format("ptr {} {}", board, command));
        *value = pointers[command];
        return pointerCodes[command];
    }
    int setText(const std::string& target, const std::string& item, const std::string& value) override
    {
        // Target and item are joined by a space: target "BoardId0", item "i2ccheck" and an empty
        // value are recorded as "BoardId0 i2ccheck=".
        texts.push_back(target + " " + item + "=" + value);
        return onSetText ? onSetText(target, item, value) : 0;
    }
    int getText(const std::string& target, const std::string& item, std::string& value) override
    {
        // Answers use the same joined key, such as "driver/api version". An unknown key returns an
        // error code and leaves the value unchanged.
        const auto it = answers.find(target + " " + item);
        if (it == answers.end())
            return 100008;
        value = it->second;
        return 0;
    }
    int openCAN(int board) override { return can("open", board); }
    int closeCAN(int board) override { return can("close", board); }
    int startCAN(int board, int channel) override { return can(fmt::format("start {}", channel), board); }
    int stopCAN(int board, int channel) override { return can(fmt::format("stop {}", channel), board); }
    int writeCAN(int, BOARD_CAN_FRAME* frames, int count, int* sent) override
    {
        // Keeps the first frame of a call, so count must be at least 1, and reports all frames as
        // sent whatever code is returned.
        written.push_back(*frames);
        *sent = count;
        // Each call uses up one scripted code; when none are left, writes succeed.
        return writeCodes.empty() ? 0 : popFront(writeCodes);
    }
    int readCAN(int, BOARD_CAN_FRAME*, int, int* count) override
    {
        // Only the count is filled in and the frame buffer stays as the caller left it. Once the
        // scripted counts run out, each read reports no frames.
        ++reads;
        *count = readCounts.empty() ? 0 : popFront(readCounts);
        return 0;
    }
    std::string transceiverInfo(int, int channel) override { return transceivers[channel]; }

    int selectI2CChannel(int, uint32_t word) override
    {
        // The I2C calls share one list, so a test can check the order of channel selection, port
        // access and raw writes; data words are recorded in hexadecimal without a prefix.
        i2c.push_back(fmt::format("sel {:x}", word));
        return selectCode;
    }
    int getPCA9535InputPort(int, int device, uint32_t, uint16_t* data) override
    {
        i2c.push_back(fmt::format("in {}", device));
        *data = ports[device];
        return portReadCodes[device];
    }
    int setPCA9535OutputPort(int, int device, uint32_t, int data) override
    {
        i2c.push_back(fmt::format("out {} {:x}", device, data));
        return 0;
    }
    int i2cWriteStartNoStop(int, int data) override
    {
        i2c.push_back(fmt::format("start {:x}", data));
        return 0;
    }
    int i2cWriteNoStartStop(int, int data) override
    {
        i2c.push_back(fmt::format("stop {:x}", data));
        return 0;
    }

    // Time moves only here, so timeouts run without real waiting. A loop that polls now() without
    // sleeping would never reach its deadline.
    void sleepMs(uint32_t milliseconds) override { clock += std::chrono::milliseconds(milliseconds); }
    std::chrono::steady_clock::time_point now() override { return clock; }

    std::vector<std::string> log, texts, i2c, canCalls;
    std::map<int, int> ints, intCodes, pointerCodes, portReadCodes;
    std::map<int, void*> pointers;
    std::map<int, uint16_t> ports;
    std::map<std::string, std::string> answers;
    std::map<int, std::string> transceivers;
    std::vector<int> readCounts, writeCodes;
    std::vector<BOARD_CAN_FRAME> written;
    int reads = 0;
    int selectCode = 0;
    std::function<int(int, int, int*)> onGetInt;
    std::function<int(int, int, int)> onSetInt;
    std::function<int(const std::string&, const std::string&, const std::string&)> onSetText;
    std::chrono::steady_clock::time_point clock {};

private:
    int can(const std::string& call, int board)
    {
        // The board comes last: starting channel 1 on board 0 is recorded as "start 1 0".
        canCalls.push_back(fmt::format("{} {}", call, board));
        return 0;
    }
    static int popFront(std::vector<int>& values)
    {
        // Needs a non-empty vector; both callers test for that first.
        const int value = values.front();
        values.erase(values.begin());
        return value;
    }

    hwtest::IfCheckServices* previous_;
};

// Boards 0 .. count-1 of the Avalon FPGA type; each gets the "Variable" children given.
class CheckBoards {
public:
    explicit CheckBoards(int count)
    {
        // The device table member already exists at this point, as the manager's boards refer to
        // it.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = count;
        for (int n = 0; n < count; ++n)
            table.record(n).m_acq_prop_used = 1; // found at start-up
        // The map is global and would otherwise carry the command and I2C tests of an earlier test
        // into this one.
        for (auto& tests : hwtest::pTestMaparr)
            tests = hwtest::Brd_Test {};
    }
    ~CheckBoards() { QorinBoardMgr::DestroyInstance(); }
    CheckBoards(const CheckBoards&) = delete;
    CheckBoards& operator=(const CheckBoards&) = delete;

    QorinBoard& board(int n) { return *QorinBoardMgr::instance()->getBoard(n); }

    void describe(int n, const std::string& variable, const char* fpga = "Avalon")
    {
        auto doc = std::make_shared<pugi::xml_document>();
        // The variable text is inserted as raw XML, so it may hold several sibling elements, such
        // as one HardwareCheck for Base and one for Con.
        const std::string text = fmt::format(
            "<Properties><BoardSetup><BaseBoard><FpgaType>{}</FpgaType></BaseBoard></BoardSetup>"
            "<Variable>{}</Variable></Properties>",
            fpga, variable);
        // A failed ASSERT leaves only this function, not the calling test; the board then keeps
        // its former document.
        ASSERT_TRUE(doc->load_string(text.c_str()));
        board(n).setPropertyDoc(doc);
        // Has to follow setPropertyDoc, because the setup takes its values from the document just
        // set. Calling describe again gives a board a new description.
        board(n).setupFromPropertyDoc();
    }

    void installI2CAccess(int n, std::shared_ptr<i2c::IfI2CAccess> access)
    {
        BackendFactories factories;
        // The factory ignores the board number and hands out the same shared object, so the test
        // can keep its own pointer and inspect what the I2C steps sent.
        factories.i2cAccess = [access](int) { return access; };
        auto set = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        // The backends are created before the board receives the set, so that a step asking for
        // I2C access finds the object in place.
        set->createAll(n);
        board(n).setBackends(set);
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
};

inline std::string stored(const pugi::xml_document* document)
{
    // A missing document becomes a text of its own, which lets tests compare it like any other
    // result.
    if (document == nullptr)
        return "null";
    return xpugi::toString(document->document_element(), false);
}

} // namespace hwcheck_testing

#include <regex>

namespace hwcheck_testing {

// Date and time of a result document replaced by "*".
inline std::string masked(const std::string& text)
{
    // The pattern stops at the next tag, so each element is replaced on its own and the text
    // between two of them survives. The expressions are static to be compiled only once.
    static const std::regex date("<Date>[^<]*</Date>");
    static const std::regex time("<Time>[^<]*</Time>");
    return std::regex_replace(std::regex_replace(text, date, "<Date>*</Date>"), time, "<Time>*</Time>");
}

} // namespace hwcheck_testing
