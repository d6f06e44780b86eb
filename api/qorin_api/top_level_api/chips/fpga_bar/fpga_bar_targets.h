#pragma once

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <cstdint>
#include <optional>
#include <string>

// The "FPGA" target of a board (type 70): "Bar0/<offset>", "Bar1/..." and "Bar2/..." read one
// 32-bit register of the board's memory windows as unsigned decimal text. Read-only.
PropHandlerTable fpgaBarPropTable();
void registerFpgaBarPropTable();

// 0, ERR_BOARD_NOT_FOUND for a number that names no board, ERR_PARAM_INVALID for an item that
// is not "Bar<...>/<offset>", ERR_GET_VALUE when the read fails (value untouched then).
int32_t GetFPGABarRegister(int32_t board, const std::string& item, uint32_t bar, std::string& value);

// "0x"/"0X" and at most four hexadecimal digits, or at most five decimal digits; at most 0xFFFF.
std::optional<uint16_t> parseHexOrDecimal16(const std::string& text);
