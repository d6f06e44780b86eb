#pragma once

#include "qorin_api/testing/register_file_backend.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// The 73XX channel front ends as the chip drivers reach them over a board's FPGA I2C master:
// on every channel-clock word (BAR 1 0x50) a PCA9546 multiplexer at 8-bit 0xE0 whose four
// ports each carry one chip group (TCA6408s at 0x40 and 0x42, TCA6424 at 0x44, MCP4725 at
// 0xC0, TPL0401A at 0x5C, AD5667 at 0x1E). Byte calls are decoded into transfers, applied to
// the chips and recorded. A chip answers only on the ports its multiplexer passes through (a
// write reaches every selected port, a read the lowest); an address on no selected port, an
// unknown address and a refused address are not acknowledged. Beside the multiplexers, each
// channel word carries a board-level TCA6424 at 0x46 (the channel indicators of the high-speed
// multi-input boards), reached without a multiplexer port, and so are a TMP112 at 0x90 and a
// DS2482 1-Wire bridge at 0x30, whose writes are only recorded. A second PCA9546 at 0xE2 (the
// 86XX boards' channels 4 and 5) passes to the chip groups of ports 4 to 7.
class FrontEndI2cBus : public RegisterFileBackend {
public:
    static constexpr uint32_t kChannelClockRegister = 0x50;
    static constexpr uint8_t kMux = 0xE0;
    static constexpr uint8_t kSecondMux = 0xE2;
    static constexpr uint8_t kBoardExpander = 0x46;
    static constexpr uint32_t kPorts = 4;
    static constexpr uint8_t kTmp112 = 0x90;
    static constexpr uint8_t kOneWireBridge = 0x30;

    struct BoardExpander {
        uint32_t output = 0;
        uint32_t direction = 0xFFFFFF;
    };

    struct ChipGroup {
        std::array<uint8_t, 2> tca6408 {};          // output latches of 0x40 and 0x42
        std::array<uint8_t, 2> tca6408Direction {0xFF, 0xFF};
        uint32_t tca6424 = 0;                       // output latches, port 0 in the low byte
        uint32_t tca6424Direction = 0xFFFFFF;
        uint16_t mcp4725 = 0;
        uint8_t tpl0401 = 0;
        std::array<uint16_t, 2> ad5667 {};
    };

    // One completed transfer: the channel word, the port it reached (-1: the multiplexer or
    // none), its address, whether it read, and the bytes after the address.
    struct Transfer {
        uint32_t word;
        int port;
        uint8_t address;
        bool read;
        std::vector<uint8_t> bytes;
        std::string text() const
        {
            std::string out = fmt::format("@{:X}", word);
            if (port >= 0)
                out += fmt::format(":{}", port);
            out += fmt::format(" {:02X} {}", address, read ? "r" : "w");
            for (const uint8_t byte : bytes)
                out += fmt::format(" {:02X}", byte);
            return out;
        }
    };

    explicit FrontEndI2cBus(int mode) : RegisterFileBackend(mode, true) {}

    ChipGroup& group(uint32_t word, uint32_t port) { return groups_[{word, port}]; }
    uint8_t muxControl(uint32_t word, uint8_t mux = kMux) const
    {
        const auto it = mux_.find({word, mux});
        return it != mux_.end() ? it->second : 0;
    }
    void setMuxControl(uint32_t word, uint8_t control, uint8_t mux = kMux) { mux_[{word, mux}] = control; }
    BoardExpander& boardExpander(uint32_t word) { return boardExpanders_[word]; }

    // From now on the address (0xE0: the multiplexer) is not acknowledged, on every word and
    // port, or only on the given ones; readsOnly leaves its writes alone; with a count, only
    // that many times (a driver makes one start per attempt).
    void refuse(uint8_t address, std::optional<uint32_t> word = {}, std::optional<int> port = {}, bool readsOnly = false,
                std::optional<int> times = {})
    {
        refusals_.push_back({address, word, port, readsOnly, times});
    }
    void acceptAll() { refusals_.clear(); }

    const std::vector<Transfer>& transfers() const { return transfers_; }
    std::vector<std::string> transferTexts() const
    {
        std::vector<std::string> texts;
        for (const Transfer& transfer : transfers_)
            texts.push_back(transfer.text());
        return texts;
    }
    // Transfers that reached a chip behind a port (selections and refused ones left out).
    size_t chipTransfers() const
    {
        size_t count = 0;
        for (const Transfer& transfer : transfers_)
            count += transfer.port >= 0 ? 1 : 0;
        return count;
    }
    void clearTransfers() { transfers_.clear(); }

    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        const uint32_t status = RegisterFileBackend::registerWrite(handle, bar, offset, data);
        if (status == 512 && bar == 1 && offset == kChannelClockRegister)
            word_ = data;
        return status;
    }

    uint32_t writeByteI2C(void*, uint8_t data, I2cWriteForm form) override
    {
        if (form == I2cWriteForm::startNoStop) {
            // A repeated start ends the pointer write before it without applying it.
            if (open_ && !open_->read)
                pointer_ = open_->bytes;
            if (!acknowledges(data))
                return nack();
            open_ = Transfer {word_, portFor(data), static_cast<uint8_t>(data & 0xFE), (data & 1) != 0, {}};
            if (open_->read) {
                open_->bytes = pointer_; // the register the read starts at, then what it read
                prepareRead();
            }
            return 512;
        }
        if (!open_ || open_->read)
            return nack();
        open_->bytes.push_back(data);
        if (form == I2cWriteForm::noStartStop)
            finishWrite();
        return 512;
    }

    uint32_t readByteI2C(void*, uint8_t* data, I2cReadForm form) override
    {
        if (!open_ || !open_->read)
            return nack();
        const uint8_t byte = readQueue_.empty() ? 0 : readQueue_.front();
        if (!readQueue_.empty())
            readQueue_.erase(readQueue_.begin());
        *data = byte;
        open_->bytes.push_back(byte);
        if (form == I2cReadForm::noStartStop) {
            transfers_.push_back(*open_);
            open_.reset();
        }
        return 512;
    }

private:
    struct Refusal {
        uint8_t address;
        std::optional<uint32_t> word;
        std::optional<int> port;
        bool readsOnly;
        std::optional<int> times;
    };

    uint32_t nack()
    {
        open_.reset();
        return 513;
    }

    // The ports the word's multiplexers pass through, the second one's as 4 to 7.
    uint32_t openPorts() const
    {
        return (muxControl(word_, kMux) & 0x0Fu) | (muxControl(word_, kSecondMux) & 0x0Fu) << kPorts;
    }

    // Chips reached without a multiplexer port.
    static bool isDirect(uint8_t address)
    {
        const uint8_t chip = address & 0xFE;
        return chip == kMux || chip == kSecondMux || chip == kBoardExpander || chip == kTmp112 ||
               chip == kOneWireBridge;
    }

    // The lowest port the word's multiplexers pass through; -1 for a multiplexer, a chip off the
    // multiplexers or none.
    int portFor(uint8_t address) const
    {
        if (isDirect(address))
            return -1;
        const uint32_t open = openPorts();
        for (uint32_t port = 0; port < 2 * kPorts; ++port)
            if ((open & (1u << port)) != 0)
                return static_cast<int>(port);
        return -1;
    }

    static bool isChip(uint8_t address)
    {
        switch (address & 0xFE) {
        case 0x40:
        case 0x42:
        case 0x44:
        case 0xC0:
        case 0x5C:
        case 0x1E:
            return true;
        default:
            return false;
        }
    }

    bool acknowledges(uint8_t address)
    {
        if (!isDirect(address) && (!isChip(address) || portFor(address) < 0))
            return false;
        const int port = portFor(address);
        for (Refusal& refusal : refusals_) {
            if (refusal.address != (address & 0xFE) || (refusal.readsOnly && (address & 1) == 0))
                continue;
            if (refusal.times && *refusal.times <= 0)
                continue;
            if ((!refusal.word || *refusal.word == word_) && (!refusal.port || *refusal.port == port)) {
                if (refusal.times)
                    --*refusal.times;
                return false;
            }
        }
        return true;
    }

    // The bytes the read will deliver, from the register the pointer write named.
    void prepareRead()
    {
        readQueue_.clear();
        const uint8_t address = open_->address;
        const uint8_t command = pointer_.empty() ? 0 : pointer_.front();
        if (address == kMux || address == kSecondMux) {
            readQueue_.push_back(muxControl(word_, address));
            return;
        }
        if (address == kBoardExpander) {
            const BoardExpander& expander = boardExpanders_[word_];
            const uint32_t value = (command & 0x7F) == 0x0C ? expander.direction : expander.output;
            for (int k = 0; k < 3; ++k)
                readQueue_.push_back(static_cast<uint8_t>(value >> (8 * k)));
            return;
        }
        const ChipGroup& chips = group(word_, static_cast<uint32_t>(open_->port));
        if (address == 0x40 || address == 0x42) {
            const size_t n = address == 0x40 ? 0 : 1;
            readQueue_.push_back(command == 3 ? chips.tca6408Direction[n] : chips.tca6408[n]);
        } else if (address == 0x44) {
            const uint32_t value = (command & 0x7F) == 0x0C ? chips.tca6424Direction : chips.tca6424;
            for (int k = 0; k < 3; ++k)
                readQueue_.push_back(static_cast<uint8_t>(value >> (8 * k)));
        }
    }

    void finishWrite()
    {
        Transfer transfer = *open_;
        open_.reset();
        pointer_.clear();
        const std::vector<uint8_t>& b = transfer.bytes;
        if (transfer.address == kMux || transfer.address == kSecondMux) {
            if (!b.empty())
                mux_[{word_, transfer.address}] = b.back();
            transfers_.push_back(transfer);
            return;
        }
        if (transfer.address == kBoardExpander) {
            if (b.size() == 4) {
                const uint32_t value = b[1] | (b[2] << 8) | (static_cast<uint32_t>(b[3]) << 16);
                if ((b[0] & 0x7F) == 0x04)
                    boardExpanders_[word_].output = value;
                else if ((b[0] & 0x7F) == 0x0C)
                    boardExpanders_[word_].direction = value;
            }
            transfers_.push_back(transfer);
            return;
        }
        if (isDirect(transfer.address)) {
            transfers_.push_back(transfer);
            return;
        }
        const uint32_t open = openPorts();
        for (uint32_t port = 0; port < 2 * kPorts; ++port)
            if ((open & (1u << port)) != 0)
                apply(group(word_, port), transfer.address, b);
        transfers_.push_back(transfer);
    }

    static void apply(ChipGroup& chips, uint8_t address, const std::vector<uint8_t>& b)
    {
        if ((address == 0x40 || address == 0x42) && b.size() == 2) {
            const size_t n = address == 0x40 ? 0 : 1;
            if (b[0] == 1)
                chips.tca6408[n] = b[1];
            else if (b[0] == 3)
                chips.tca6408Direction[n] = b[1];
        } else if (address == 0x44 && b.size() == 4) {
            const uint32_t value = b[1] | (b[2] << 8) | (static_cast<uint32_t>(b[3]) << 16);
            if ((b[0] & 0x7F) == 0x04)
                chips.tca6424 = value;
            else if ((b[0] & 0x7F) == 0x0C)
                chips.tca6424Direction = value;
        } else if (address == 0xC0 && b.size() == 2) {
            chips.mcp4725 = static_cast<uint16_t>(((b[0] & 0x0F) << 8) | b[1]);
        } else if (address == 0x5C && b.size() == 2 && b[0] == 0) {
            chips.tpl0401 = b[1];
        } else if (address == 0x1E && b.size() == 6 && b[0] == 0x00 && b[3] == 0x11) {
            chips.ad5667 = {static_cast<uint16_t>(b[1] << 8 | b[2]), static_cast<uint16_t>(b[4] << 8 | b[5])};
        }
    }

    uint32_t word_ = 0;
    std::map<std::pair<uint32_t, uint8_t>, uint8_t> mux_; // by word and multiplexer
    std::map<std::pair<uint32_t, uint32_t>, ChipGroup> groups_;
    std::map<uint32_t, BoardExpander> boardExpanders_;
    std::vector<Refusal> refusals_;
    std::optional<Transfer> open_;
    std::vector<uint8_t> pointer_;
    std::vector<uint8_t> readQueue_;
    std::vector<Transfer> transfers_;
};

} // namespace qn_testing
