/*
 * Gives the tests a board family that logs what the common access code does with it. The family
 * notes its own steps in `calls`, and the connections it creates wrap the real one and note the
 * bus traffic in the family's `wire`. Tests script the outcome through the public fields and then
 * compare the two logs.
 */
#pragma once

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include <fmt/format.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace teds_hw_test {

// Passes every call to the real connection and records it in `wire` ("reset", "wb 55",
// "rb AA", "select A5", "check", "triplet").
class RecordingConnection : public teds::IfTEDSHWConnection {
public:
    RecordingConnection(std::shared_ptr<teds::IfTEDSHWConnection> inner, std::vector<std::string>& wire)
        : inner_(std::move(inner)), wire_(wire)
    {
    }
    int32_t resetLine() override { return note("reset", inner_->resetLine()); }
    int32_t readByte(uint8_t& out) override
    {
        // The read has to come first, as the byte to be logged is only known afterwards.
        const int32_t result = inner_->readByte(out);
        return note(fmt::format("rb {:02X}", out), result);
    }
    int32_t writeByte(uint8_t value) override { return note(fmt::format("wb {:02X}", value), inner_->writeByte(value)); }
    // Bit entries carry no value, unlike the byte entries.
    int32_t readBit(uint8_t& out) override { return note("bit", inner_->readBit(out)); }
    int32_t writeBit(uint32_t bit) override { return note("wbit", inner_->writeBit(bit)); }
    // This query and detect1WNodeDevice are passed on without leaving an entry in the log.
    bool supportsTriplet() override { return inner_->supportsTriplet(); }
    int32_t triplet(uint32_t direction, uint8_t& out) override
    {
        return note("triplet", inner_->triplet(direction, out));
    }
    int32_t selectChannel(uint8_t value) override
    {
        return note(fmt::format("select {:02X}", value), inner_->selectChannel(value));
    }
    int detect1WNodeDevice() override { return inner_->detect1WNodeDevice(); }
    int32_t checkLine() override { return note("check", inner_->checkLine()); }

private:
    // Runs after the real call has returned, so a failing call is logged too and its result
    // reaches the caller unchanged; a call that throws leaves no entry.
    int32_t note(std::string call, int32_t result)
    {
        wire_.push_back(std::move(call));
        return result;
    }

    std::shared_ptr<teds::IfTEDSHWConnection> inner_;
    // A reference to the family's log, so the family must outlive each connection it has handed
    // out.
    std::vector<std::string>& wire_;
};

// A board family whose line needs no routing: it records its preparations and restorations,
// answers the scripted preparation result, can make the work throw, and records the line
// traffic of its connections.
class TestFamily : public teds::TEDSHWAccessCommon {
public:
    static constexpr uint32_t kChannelWord = 0x00040000;

    int32_t prepareHardware(int boardno, int aichnno) override
    {
        // Logged before the result is returned, so a scripted failure still shows up as an
        // attempt.
        calls.push_back(fmt::format("prepare {} {}", boardno, aichnno));
        return prepareResult;
    }
    int32_t restoreHardware(int boardno, int aichnno) override
    {
        calls.push_back(fmt::format("restore {} {}", boardno, aichnno));
        return 0;
    }
    uint32_t getI2CChannel(int, int) override
    {
        // Throws instead of answering when the test asks for it, and adds nothing to `calls` in
        // either case.
        if (throwOnConnection)
            throw std::runtime_error("no bridge");
        return kChannelWord;
    }
    std::shared_ptr<teds::IfTEDSHWConnection> createConnection(int boardno, int aichnno) override
    {
        calls.push_back("connect");
        // The base class is named explicitly, since a plain call would end up in this override
        // again. The "connect" entry is already logged if the base call throws.
        return std::make_shared<RecordingConnection>(TEDSHWAccessCommon::createConnection(boardno, aichnno), wire);
    }

    std::vector<std::string> calls;
    std::vector<std::string> wire;
    int32_t prepareResult = 0;
    bool throwOnConnection = false;
};

} // namespace teds_hw_test
