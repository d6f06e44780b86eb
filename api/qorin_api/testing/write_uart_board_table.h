#pragma once

#include "qorin_api/top_level_api/chips/bus_api/write_uart_prop.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

namespace qn_testing {

// The board-info table (target type 14) reduced to its "WriteUart" row, for the bus tests below
// the board information targets; installed while it exists.
class WriteUartBoardTable {
public:
    WriteUartBoardTable() : installed_(14, kRows) {}

private:
    static constexpr std::array<PropHandlerEntry, 2> kRows {{
        {{1, kListExpanded, &GetBoardIndexList, kListRefused, nullptr, &SetWriteUart_Str, true}, {}, "WriteUart"},
        {},
    }};
    ScopedPropHandlerTable installed_;
};

} // namespace qn_testing
