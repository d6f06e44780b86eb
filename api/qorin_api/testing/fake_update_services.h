#pragma once

#include "qorin_api/top_level_api/updaters/param_update_channels/update_services.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the channel updaters' neighbours (channel configuration, parameter core and UART internals; each real module replaces its
// part): records what the updaters ask and answers from what a test set. The
// clock moves only when a UART wait consumes time. Installs itself while it exists.
class FakeUpdateServices : public param_update_channels::IfUpdateServices {
public:
    FakeUpdateServices() : previous_(param_update_channels::setUpdateServices(this)) {}
    ~FakeUpdateServices() override { param_update_channels::setUpdateServices(previous_); }
    FakeUpdateServices(const FakeUpdateServices&) = delete;
    FakeUpdateServices& operator=(const FakeUpdateServices&) = delete;

    struct ChannelConfig {
        uint32_t type;
        param_update_channels::BOARD_CHANNEL_CONFIG main;
        param_update_channels::BOARD_CHANNEL_CONFIG sub;
        bool operator==(const ChannelConfig&) const = default;
    };

    // The receiver side of the UART: what the updaters write and read. Time spent in a wait
    // is added to the fake clock.
    class Uart {
    public:
        virtual ~Uart() = default;
        virtual int write(const std::string& text) = 0;
        virtual int flush(int timeoutMs, uint64_t& clockMs) = 0;
        virtual int readLine(int timeoutMs, std::string& line, uint64_t& clockMs) = 0;
    };

    int updateChannelConfig(int, uint32_t type, param_update_channels::BOARD_CHANNEL_CONFIG main,
                            param_update_channels::BOARD_CHANNEL_CONFIG sub) override
    {
        channelConfigs.push_back({type, main, sub});
        return channelConfigResult;
    }
    // Values by "target|item"; a missing entry answers ERR_TARGET_UNKNOWN, one in
    // `failingXml` ERR_GET_VALUE.
    int InternalGetParamXML_str(const std::string& target, const std::string& item, std::string& out) override
    {
        const std::string key = target + "|" + item;
        xmlReads.push_back(key);
        if (failingXml.count(key) != 0)
            return ERR_GET_VALUE;
        const auto it = xml.find(key);
        if (it == xml.end())
            return ERR_TARGET_UNKNOWN;
        out = it->second;
        return 0;
    }
    int writeUart(int board, const std::string& text) override
    {
        uartTexts.emplace_back(board, text);
        if (writeUartResult != 0)
            return writeUartResult;
        return uart != nullptr ? uart->write(text) : 0;
    }
    int swFlushUART(int, int, int timeoutMs) override { return uart != nullptr ? uart->flush(timeoutMs, clockMs) : 0; }
    int readUARTLine(int, int, int timeoutMs, std::string& line) override
    {
        line.clear();
        if (uart != nullptr)
            return uart->readLine(timeoutMs, line, clockMs);
        clockMs += static_cast<uint64_t>(timeoutMs);
        return ERR_INTERNAL_ERROR;
    }
    std::unique_ptr<param_update_channels::IfUartAccessScope> openUartAccess(int) override
    {
        ++uartOpenings;
        return std::make_unique<Access>(uartOpenStatus);
    }
    uint64_t nowMs() override { return clockMs; }

    std::vector<ChannelConfig> channelConfigs;
    int channelConfigResult = 0;
    std::map<std::string, std::string> xml;
    std::set<std::string> failingXml;
    std::vector<std::string> xmlReads;
    std::vector<std::pair<int, std::string>> uartTexts;
    int writeUartResult = 0;
    Uart* uart = nullptr;
    int uartOpenStatus = 0;
    int uartOpenings = 0;
    uint64_t clockMs = 0;

private:
    class Access : public param_update_channels::IfUartAccessScope {
    public:
        explicit Access(int status) : status_(status) {}
        bool isOpen() const override { return status_ == 0; }
        int getStatus() const override { return status_; }

    private:
        int status_;
    };

    param_update_channels::IfUpdateServices* previous_;
};

} // namespace qn_testing
