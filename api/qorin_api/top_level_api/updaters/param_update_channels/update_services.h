#pragma once

// What the channel updaters use of neighbouring modules that sit in layers they must not call
// into directly, behind one seam. The library installs nothing:
// without an installed implementation the defaults (update_services.cpp) are used; tests
// install fakes.

#include "qorin_api/low_level_api/board/board_extras.h"

#include <cstdint>
#include <memory>
#include <string>

namespace param_update_channels {

using ::BOARD_CHANNEL_CONFIG;

// A board's UART held open for one exchange; closed (its earlier state restored) when destroyed.
class IfUartAccessScope {
public:
    virtual ~IfUartAccessScope() = default;
    virtual bool isOpen() const = 0;
    // 0, or the code of the opening step that failed.
    virtual int getStatus() const = 0;
};

class IfUpdateServices {
public:
    virtual ~IfUpdateServices() = default;

    // The scan configuration of a channel kind (updateChannelConfig).
    virtual int updateChannelConfig(int board, uint32_t channelType, BOARD_CHANNEL_CONFIG main,
                                    BOARD_CHANNEL_CONFIG sub) = 0;

    // Parameter core: the XML text read and the board item "WriteUart" (its text's bytes to the
    // board's UART).
    virtual int InternalGetParamXML_str(const std::string& target, const std::string& item, std::string& out) = 0;
    virtual int writeUart(int board, const std::string& text) = 0;
    // Line reads of the board's DMA UART (swFlushUART, readUARTLine); a seam, since the GPS
    // receiver at its other end is an outside device that tests fake at the line level.
    virtual int swFlushUART(int board, int channel, int timeoutMs) = 0;
    virtual int readUARTLine(int board, int channel, int timeoutMs, std::string& line) = 0;
    // The board's UART held open and running for one exchange (uart::ScopedUartAccess).
    virtual std::unique_ptr<IfUartAccessScope> openUartAccess(int board) = 0;

    // Monotonic milliseconds for the receiver time-outs.
    virtual uint64_t nowMs() = 0;
};

// The installed services, or the defaults.
IfUpdateServices& updateServices();
// Installs services (null: the defaults) and returns the previous ones.
IfUpdateServices* setUpdateServices(IfUpdateServices* services);

} // namespace param_update_channels
