#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t entryCount = 0
#define QORIN_API_ERROR_CODE(name, value) +1
#include "qorin_api/model/result_codes/api_error_code_list.inc"
#undef QORIN_API_ERROR_CODE
    ;

// Built and sorted by the compiler, so a lookup never waits for a first build.
constexpr std::array<ErrorConstant, entryCount> sortedTable()
{
    std::array<ErrorConstant, entryCount> table{{
#define QORIN_API_ERROR_CODE(name, value) {name, #name " (" #value ")"},
#include "qorin_api/model/result_codes/api_error_code_list.inc"
#undef QORIN_API_ERROR_CODE
    }};
    std::sort(table.begin(), table.end(),
              [](const ErrorConstant& a, const ErrorConstant& b) { return a.code < b.code; });
    return table;
}

constexpr std::array<ErrorConstant, entryCount> table = sortedTable();

constexpr bool codesAreUnique()
{
    return std::adjacent_find(table.begin(), table.end(), [](const ErrorConstant& a, const ErrorConstant& b) {
               return a.code == b.code;
           }) == table.end();
}
static_assert(codesAreUnique(), "a result code is listed twice");

} // namespace

const char* LookupErrorConstantText(int32_t code)
{
    const auto found = std::lower_bound(table.begin(), table.end(), code,
                                        [](const ErrorConstant& entry, int32_t c) { return entry.code < c; });
    if (found != table.end() && found->code == code)
        return found->text;
    return "ERROR_NOT_KNOWN";
}

std::span<const ErrorConstant> errorConstantTable()
{
    return table;
}
