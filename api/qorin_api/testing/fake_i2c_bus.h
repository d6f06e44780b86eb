#pragma once

#include "qorin_api/testing/register_file_backend.h"

#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qn_testing {

// A board's FPGA I2C master as the chip drivers reach it through the device layer, with its
// registers in a register file. Every channel selection (BAR 1 0x50) and every byte goes into
// a trace such as "@00040000 S94 40 1F E0P S95 r12P": "@" and the channel-clock word, "S" a
// start, "P" a stop, "r" a byte read, "!" a byte call that failed. Byte calls can be made to
// fail (the next k, or all, or the reads); reads deliver the bytes given to answerReads, then 0.
class FakeI2cBus : public RegisterFileBackend {
public:
    static constexpr uint32_t kChannelClockRegister = 0x50;

    // A written transfer: its bytes from the start to the stop, on the channel selected then.
    struct Frame {
        uint32_t channel;
        std::vector<uint8_t> bytes;
        bool operator==(const Frame&) const = default;
    };

    explicit FakeI2cBus(int mode) : RegisterFileBackend(mode, true) {}

    // After `after` more good ones, the next `count` byte calls fail; failAll: every one from
    // now on.
    void failNext(int count, int after = 0)
    {
        failing_ = count;
        passing_ = after;
    }
    void failAll() { failing_ = -1; }
    void heal()
    {
        failing_ = 0;
        passing_ = 0;
    }
    // Every byte read fails while on; writes go on.
    void failByteReads(bool on) { readsFail_ = on; }
    void answerReads(const std::vector<uint8_t>& bytes) { reads_.insert(reads_.end(), bytes.begin(), bytes.end()); }

    std::string trace() const { return trace_; }
    int byteCalls() const { return byteCalls_; }
    // The transfers that reached their stop, in order; failed ones left out.
    const std::vector<Frame>& frames() const { return frames_; }
    // Their bytes alone.
    std::vector<std::vector<uint8_t>> frameBytes() const
    {
        std::vector<std::vector<uint8_t>> bytes;
        for (const Frame& frame : frames_)
            bytes.push_back(frame.bytes);
        return bytes;
    }
    void clearTrace()
    {
        trace_.clear();
        frames_.clear();
        byteCalls_ = 0;
    }

    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        const uint32_t status = RegisterFileBackend::registerWrite(handle, bar, offset, data);
        if (status == 512 && bar == 1 && offset == kChannelClockRegister) {
            append(fmt::format("@{:08X}", data));
            channel_ = data;
        }
        return status;
    }
    uint32_t writeByteI2C(void*, uint8_t data, I2cWriteForm form) override
    {
        const bool start = form == I2cWriteForm::startNoStop;
        const bool stop = form == I2cWriteForm::noStartStop;
        std::string event = fmt::format("{}{:02X}", start ? "S" : "", data);
        if (fails()) {
            append(event + "!");
            open_.reset();
            return 513;
        }
        append(event + (stop ? "P" : ""));
        if (start)
            open_ = Frame {channel_, {}};
        if (open_)
            open_->bytes.push_back(data);
        closeOn(stop);
        return 512;
    }
    uint32_t readByteI2C(void*, uint8_t* data, I2cReadForm form) override
    {
        const bool stop = form == I2cReadForm::noStartStop;
        if (fails() || readsFail_) {
            append("r!");
            open_.reset();
            return 513;
        }
        uint8_t byte = 0;
        if (!reads_.empty()) {
            byte = reads_.front();
            reads_.pop_front();
        }
        *data = byte;
        append(fmt::format("r{:02X}{}", byte, stop ? "P" : ""));
        closeOn(stop);
        return 512;
    }

private:
    bool fails()
    {
        ++byteCalls_;
        if (passing_ > 0) {
            --passing_;
            return false;
        }
        if (failing_ == 0)
            return false;
        if (failing_ > 0)
            --failing_;
        return true;
    }
    void append(const std::string& event)
    {
        if (!trace_.empty())
            trace_ += ' ';
        trace_ += event;
    }
    void closeOn(bool stop)
    {
        if (stop && open_) {
            frames_.push_back(*open_);
            open_.reset();
        }
    }

    int failing_ = 0;
    int passing_ = 0;
    bool readsFail_ = false;
    int byteCalls_ = 0;
    uint32_t channel_ = 0;
    std::deque<uint8_t> reads_;
    std::string trace_;
    std::vector<Frame> frames_;
    std::optional<Frame> open_;
};

} // namespace qn_testing
