#include "qorin_api/top_level_api/channels/teds_props/teds_prop_support.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"

#include <cctype>

namespace {

std::optional<uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f')
        return static_cast<uint8_t>(lower - 'a' + 10);
    return std::nullopt;
}

} // namespace

std::shared_ptr<teds::IfTEDSHWAccess> tedsAccessOf(int32_t board)
{
    const std::shared_ptr<QorinBoardBackends> backends = PropCall(board).board().getBackends();
    return backends != nullptr ? backends->getTedsHWAccess() : nullptr;
}

std::optional<std::vector<uint8_t>> decodeHexBytes(std::string_view text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const auto high = hexDigit(text[i]);
        const auto low = hexDigit(text[i + 1]);
        if (!high || !low)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
    }
    return bytes;
}
