/*
 * Gives the channel updaters their way to neighbouring modules: calls go to an installed
 * implementation if there is one, and otherwise to defaults that forward to the global functions.
 * The choice is made anew at each updateServices call.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/update_services.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"
#include "qorin_api/top_level_api/chips/bus_api/uart_line.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_config.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <chrono>

namespace param_update_channels {
namespace {

// Owns the access object as a member, so the UART is held exactly as long as the caller keeps the
// returned pointer.
class UartAccessScope : public IfUartAccessScope {
public:
    explicit UartAccessScope(int board) : access_(board) {}
    bool isOpen() const override { return access_.isOpen(); }
    int getStatus() const override { return access_.getStatus(); }

private:
    uart::ScopedUartAccess access_;
};

class DefaultUpdateServices : public IfUpdateServices {
public:
    int updateChannelConfig(int board, uint32_t channelType, BOARD_CHANNEL_CONFIG main, BOARD_CHANNEL_CONFIG sub) override
    {
        // The leading "::" is needed here and in the other forwarders: without it the name would
        // find this member, and the call would recurse without end.
        return ::updateChannelConfig(board, channelType, main, sub);
    }
    int InternalGetParamXML_str(const std::string& target, const std::string& item, std::string& out) override
    {
        return ::InternalGetParamXML_str(target, item, out);
    }
    int writeUart(int board, const std::string& text) override
    {
        // The board is addressed by a text target, so board 0 becomes "BoardId0".
        return ::InternalSetParamStruct_str("BoardId" + std::to_string(board), boardprop::WriteUart, text);
    }
    int swFlushUART(int board, int channel, int timeoutMs) override
    {
        // A negative time-out would turn into a huge one, -1 into 4294967295, so callers must pass
        // zero or more.
        return ::swFlushUART(board, channel, static_cast<uint32_t>(timeoutMs));
    }
    int readUARTLine(int board, int channel, int timeoutMs, std::string& line) override
    {
        return ::readUARTLine(board, channel, static_cast<uint32_t>(timeoutMs), line);
    }
    std::unique_ptr<IfUartAccessScope> openUartAccess(int board) override
    {
        return std::make_unique<UartAccessScope>(board);
    }
    uint64_t nowMs() override
    {
        // The steady clock is not moved by changes of the system time, but its starting point is
        // unspecified, so only differences between two readings have a meaning.
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
};

InstalledService<IfUpdateServices> installed;

} // namespace

IfUpdateServices& updateServices()
{
    // Built on the first call and kept until the program ends, so the returned reference to the
    // defaults does not dangle.
    static DefaultUpdateServices defaults;
    IfUpdateServices* services = installed.find();
    return services != nullptr ? *services : defaults;
}

IfUpdateServices* setUpdateServices(IfUpdateServices* services)
{
    // Passing the returned pointer back in later, null included, restores the earlier state.
    return installed.install(services);
}

} // namespace param_update_channels
