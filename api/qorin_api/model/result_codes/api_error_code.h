#pragma once

#include <cstdint>
#include <span>

// Result of every exported function and of most operations inside the library: 0 is
// success, a positive code an error, a negative code a warning; the sign alone decides.
using ApiErrorCode = int32_t;

// The named result codes.
enum ApiErrorCodes : int32_t {
#define QORIN_API_ERROR_CODE(name, value) name = value,
#include "qorin_api/model/result_codes/api_error_code_list.inc"
#undef QORIN_API_ERROR_CODE
};

// The printed text of a result code: its name, a blank and the code in parentheses
// ("ERR_NONE (0)", "ERR_BOARD_NOT_FOUND (0x0100)", "WARNING_BOARD_NOT_OPEN (-100401)"), or
// "ERROR_NOT_KNOWN" for a code without a name. Never null; the same code always gives the
// same static text. Needs no lock and nothing else of the library, from any thread.
const char* LookupErrorConstantText(int32_t code);

struct ErrorConstant {
    int32_t code;
    const char* text;
};

// The whole name table, ordered by code.
std::span<const ErrorConstant> errorConstantTable();
