#pragma once

#include "qorin_api/testing/connection_box_board.h"
#include "qorin_api/top_level_api/chips/bus_api/scoped_uart_access.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include <functional>
#include <optional>

namespace km43_test {

// The simulated box's line, with the box's answers passed through a test's hand: each byte
// the UART receives goes through `answer` (a replacement, or -1 to lose it); `flood` makes
// the UART receive 0x00 bytes without end.
class TamperedLine : public qn_testing::BoxLine {
public:
    using BoxLine::BoxLine;

    uint32_t registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        const uint32_t status = BoxLine::registerRead(h, bar, offset, data);
        if (bar != kBar || offset != kReceive || status != ApiSuccess)
            return status;
        if (flood) {
            *data = 0;
            return status;
        }
        if ((*data & kNoData) != 0 || !answer)
            return status;
        const int replaced = answer(static_cast<uint8_t>(*data));
        *data = replaced < 0 ? kNoData : static_cast<uint32_t>(replaced);
        ++received;
        return status;
    }

    std::function<int(uint8_t)> answer;
    bool flood = false;
    int received = 0;
};

// A ConnectionBoxBoard whose line is a TamperedLine, the board's UART at the working rate.
struct TamperedBox {
    explicit TamperedBox(uint32_t bridgeBaud = 115200, const char* block = "KM43D") : fx(block, bridgeBaud)
    {
        fx.line.reset();
        auto tampered = std::make_unique<TamperedLine>(bridgeBaud);
        line = tampered.get();
        fx.line = std::move(tampered);
        std::unique_ptr<uart::ScopedUartAccess> session;
        km43d::openBoxUart(0, km43d::kBridgeBaud, session);
        line->rates.clear();
    }
    std::vector<uint8_t>& sent() { return line->sent; }

    qn_testing::ConnectionBoxBoard fx;
    TamperedLine* line = nullptr;
};

} // namespace km43_test
