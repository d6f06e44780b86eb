/*
 * Sends text to a board's UART, either straight to the low-level write or line by line through the
 * parameter core.
 */
#include "qorin_api/top_level_api/chips/bus_api/write_uart_prop.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/rt_uart.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/format.h>

int32_t SetWriteUart_Str(int32_t board, int32_t item, const std::string& value)
{
    // The length comes from the string, so zero bytes inside it are sent too, and no line end is
    // added.
    return kaLoWriteUart(board, item, std::vector<uint8_t>(value.begin(), value.end()));
}

int sendGpsLines(int boardno, const std::vector<std::string>& lines)
{
    const std::string target = fmt::format("BoardId{}", boardno);
    // An empty list sends nothing and returns this value.
    int result = ERR_NONE;
    for (const std::string& line : lines) {
        const int written = InternalSetParamStruct_str(target, boardprop::WriteUart, line);
        if (written > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(written));
        else if (written < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(written));
        // Folded after logging, so each failing line shows up in the log even though one code is
        // returned.
        result = combineResult(result, written);
    }
    return result;
}
