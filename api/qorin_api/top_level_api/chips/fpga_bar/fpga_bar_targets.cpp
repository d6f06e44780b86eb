#include "qorin_api/top_level_api/chips/fpga_bar/fpga_bar_targets.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <charconv>
#include <strings.h>
#include <vector>

// Offsets of the whole 16-bit window, 0x4000 and above too, in either form.
std::optional<uint16_t> parseHexOrDecimal16(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    constexpr size_t kMaxHexDigits = 4;
    constexpr size_t kMaxDecimalDigits = 5;
    if (text.empty() || text.size() > (hex ? 2 + kMaxHexDigits : kMaxDecimalDigits))
        return std::nullopt;
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc {} || end != last || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

int32_t GetFPGABarRegister(int32_t board, const std::string& item, uint32_t bar, std::string& value)
{
    // The rows pass the board number unexpanded: the all-boards code names no device to read.
    if (!QorinBoardMgr::instance()->isValidBoard(board))
        return ERR_BOARD_NOT_FOUND;
    std::vector<std::string> parts;
    SplitString(item, "/", parts, false);
    constexpr size_t kRegisterBytes = 4;
    if (parts.size() != 2 || strncasecmp(parts[0].c_str(), "Bar", 3) != 0)
        return ERR_PARAM_INVALID;
    const std::optional<uint16_t> offset = parseHexOrDecimal16(parts[1]);
    if (!offset || *offset % kRegisterBytes != 0)
        return ERR_PARAM_INVALID;
    uint32_t word = 0;
    const int result = QorinBoardMgr::instance()->getBoard(board)->registerRead(bar, *offset, &word);
    if (result == ERR_NONE)
        value = std::to_string(word);
    return result;
}

namespace fpga_bar {
namespace {

template <uint32_t Bar>
int32_t getBar(const TargetPart& tgt, const std::string& item, std::string& value)
{
    return GetFPGABarRegister(tgt.nNo, item, Bar, value);
}

constexpr PropHandlerSlot barGetter(PropGetter4 getter)
{
    return {4, kListPassed, nullptr, kListPassed, nullptr, getter};
}

constexpr std::array<PropHandlerEntry, 4> kFpgaBarTable {{
    {{}, barGetter(&GetFPGABar0_Str), "Bar0", true, false},
    {{}, barGetter(&GetFPGABar1_Str), "Bar1", true, false},
    {{}, barGetter(&GetFPGABar2_Str), "Bar2", true, false},
    {},
}};

} // namespace
} // namespace fpga_bar

int32_t GetFPGABar0_Str(const TargetPart& tgt, const TargetPart&, const std::string& item, std::string& value)
{
    return fpga_bar::getBar<0>(tgt, item, value);
}

int32_t GetFPGABar1_Str(const TargetPart& tgt, const TargetPart&, const std::string& item, std::string& value)
{
    return fpga_bar::getBar<1>(tgt, item, value);
}

int32_t GetFPGABar2_Str(const TargetPart& tgt, const TargetPart&, const std::string& item, std::string& value)
{
    return fpga_bar::getBar<2>(tgt, item, value);
}

PropHandlerTable fpgaBarPropTable()
{
    return fpga_bar::kFpgaBarTable;
}

void registerFpgaBarPropTable()
{
    setPropHandlerTable(70, fpgaBarPropTable());
}
