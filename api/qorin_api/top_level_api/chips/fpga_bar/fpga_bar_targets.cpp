#include "qorin_api/top_level_api/chips/fpga_bar/fpga_bar_targets.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <cstddef>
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
    // The rows pass the board number unexpanded: the all-boards code names no device to read,
    // and gives the manager's empty board, the one without a record.
    const PropCall call(board);
    if (call.board().getDeviceRecord() == nullptr)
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
    const int result = call.board().registerRead(bar, *offset, &word);
    if (result == ERR_NONE)
        value = std::to_string(word);
    return result;
}

namespace fpga_bar {
namespace {

struct FpgaBarFamily;
using FpgaBarRow = prop::Descriptor<FpgaBarFamily>;

// The register windows of a board, each row's selector the window's number; read only.
struct FpgaBarFamily {
    using Record = QorinDeviceRecord;
    using Call = PropCall;

    enum class Store : uint8_t { None };
    enum class Show : uint8_t { None, Register };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t getParts(const FpgaBarRow& row, const TargetPart& board, const TargetPart&, const std::string& name,
                            std::string& out)
    {
        return GetFPGABarRegister(board.nNo, name, static_cast<uint32_t>(row.selector), out);
    }
};

// The board number as the target gave it: GetFPGABarRegister refuses the all-boards code.
constexpr FpgaBarRow window(const char* name, int32_t bar)
{
    return {.name = name,
            .prefix = true,
            .show = FpgaBarFamily::Show::Register,
            .selector = bar,
            .get = {.lists = prop::Lists::Passed, .parts = true}};
}

constexpr std::array<FpgaBarRow, 3> kFpgaBarRows {{window("Bar0", 0), window("Bar1", 1), window("Bar2", 2)}};
constexpr auto kFpgaBarTable = prop::handlerEntries<FpgaBarFamily, kFpgaBarRows>();

} // namespace
} // namespace fpga_bar

PropHandlerTable fpgaBarPropTable()
{
    return fpga_bar::kFpgaBarTable;
}

void registerFpgaBarPropTable()
{
    setPropHandlerTable(70, fpgaBarPropTable());
}
