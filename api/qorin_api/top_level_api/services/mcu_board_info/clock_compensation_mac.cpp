/*
 * Keeps two values in the memory of a board's micro-controller and converts them between text and
 * bytes: a signed 32-bit number at 0x20C and a six-byte address at 8. A setter turns its text into
 * bytes and hands writeToMcu an empty optional when the text is refused; a getter has readFromMcu
 * fill a fixed array and formats it. These two helpers choose the error code and log it, using the
 * trace scope that the entry function passes down. Reading opens a closed board for its duration,
 * writing does not.
 */
#include "qorin_api/top_level_api/services/mcu_board_info/clock_compensation_mac.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/api_support/conversion.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace mcu_board_info {

constexpr uint32_t kClockCompensationAddress = 0x20C;
// The getter sizes its array by this, but the setter spells out its four bytes, so a new length
// means changing both.
constexpr size_t kClockCompensationLength = 4;
constexpr uint32_t kMacAddress = 8;
constexpr size_t kMacLength = 6;

using uni::log::intItem;
using uni::log::TextItem;

// Null both for a board without backends and for backends without MCU access; the callers answer
// ERR_INTERNAL_ERROR in either case.
std::shared_ptr<mcu_access::IfMCUAccess> mcuAccessOf(int board)
{
    const std::shared_ptr<QorinBoardBackends> backends = QorinBoardMgr::instance()->getBoard(board)->getBackends();
    return backends != nullptr ? backends->getMcuAccess() : nullptr;
}

// A board found closed is open for the read and closed again afterwards, whatever happens.
class OpenedForRead {
public:
    explicit OpenedForRead(int board) : board_(board)
    {
        const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
        // A board that was already open leaves opened_ false, so the destructor does not close it
        // under its user.
        if (record != nullptr && record->m_opened == 0) {
            RtOpen(board);
            opened_ = true;
        }
    }
    ~OpenedForRead()
    {
        if (opened_)
            RtClose(board_);
    }
    // A copy would close the board a second time.
    OpenedForRead(const OpenedForRead&) = delete;
    OpenedForRead& operator=(const OpenedForRead&) = delete;

private:
    int board_;
    bool opened_ = false;
};

// Two hexadecimal digits per byte after every ":" is dropped; nothing for another character
// or an odd digit count.
std::optional<std::vector<uint8_t>> decodeMac(const std::string& text)
{
    std::string digits;
    for (const char c : text)
        if (c != ':')
            digits.push_back(c);
    // Also keeps pair + 2 inside the digits in the loop below.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // An empty text gives an empty list here, not a refusal, so the caller has to check the
    // length.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
        // Unsigned: no sign, no prefix, no blank; both characters must be digits.
        uint8_t byte = 0;
        const char* pair = digits.data() + i;
        // Parsing stops at the first character that is no digit: "1A" gives 26 and ends at pair +
        // 2, "0g" ends one character early. Two digits cannot exceed 0xFF, so overflow cannot
        // occur.
        if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2)
            return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

// The getters' shared steps: the MCU access, the board open for the read, a failure logged
// with its code's text.
template <class Scope, size_t N>
int readFromMcu(Scope& qorinTraceScope, int board, uint32_t address, std::array<uint8_t, N>& bytes)
{
    const auto mcu = mcuAccessOf(board);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    // Comes after the null check, so a board without access is not opened for nothing, and lives
    // until the return, so both the failed and the good read are over before the board is closed.
    const OpenedForRead opened(board);
    std::vector<uint8_t> read;
    // A short or long answer counts as a failed read; the copy below relies on exactly N bytes.
    if (mcu->readData(address, N, read) != 0 || read.size() != N) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERROR_REGISTER_READ_FAILED));
        return ERROR_REGISTER_READ_FAILED;
    }
    std::copy(read.begin(), read.end(), bytes.begin());
    return 0;
}

// The setters' last steps: the MCU access, the bytes (none: the text was refused), the write,
// a failure logged with its code's text.
template <class Scope>
int writeToMcu(Scope& qorinTraceScope, int board, uint32_t address, const std::optional<std::vector<uint8_t>>& bytes)
{
    int result = 0;
    // The access is checked before the text, so a board without it answers ERR_INTERNAL_ERROR even
    // for a bad text. The bytes are dereferenced only once both checks have passed.
    const auto mcu = mcuAccessOf(board);
    if (mcu == nullptr)
        result = ERR_INTERNAL_ERROR;
    else if (!bytes)
        result = ERR_INVALID_VALUE;
    else if (mcu->writeData(address, *bytes) != 0)
        result = ERROR_REGISTER_WRITE_FAILED;
    if (result != 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    return result;
}

} // namespace mcu_board_info

using namespace mcu_board_info;

int GetBoardInfoClockCompensationValue_Str(int board_no, int channel_no, std::string& cc_value)
{
    // Stands before the clear because it logs the text the caller passed in.
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int channel_no = %d,", channel_no),
                      (TextItem {" std::string cc_value = '%s',", cc_value}));
    cc_value.clear();
    std::array<uint8_t, kClockCompensationLength> bytes {};
    if (const int read = readFromMcu(qorinTraceScope, board_no, kClockCompensationAddress, bytes); read != 0)
        return read;
    uint32_t word = 0;
    // Each step moves the earlier bytes up by eight bits: 12 34 56 78 becomes 0x12345678, which is
    // 305419896.
    for (const uint8_t byte : bytes)
        word = word << 8 | byte;
    // The cast brings the sign back: FF FF FF FF is read as -1.
    if (!uni::intToString(static_cast<int32_t>(word), cc_value, "")) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

int GetBoardInfoPTPMacAddress_Str(int board_no, int channel_no, std::string& address)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int channel_no = %d,", channel_no),
                      (TextItem {" std::string address = '%s',", address}));
    address.clear();
    std::array<uint8_t, kMacLength> bytes {};
    if (const int read = readFromMcu(qorinTraceScope, board_no, kMacAddress, bytes); read != 0)
        return read;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            address += ':';
        address += fmt::format("{:02X}", bytes[i]);
    }
    return 0;
}

int SetBoardInfoClockCompensationValue_Str(int board_no, int, const std::string& value)
{
    QORIN_TRACE_ITEMS(3, intItem(" int board_no = %d,", board_no));
    QORIN_LOG_DEBUG("Call");
    std::optional<std::vector<uint8_t>> bytes;
    // A text that does not parse leaves bytes empty, which writeToMcu answers with
    // ERR_INVALID_VALUE.
    if (int32_t number = 0; uni::parseInt32(value, number, 0)) {
        // Shifting is done on the unsigned form, where -2147483648 is 0x80000000 and gives 80 00
        // 00 00.
        const auto word = static_cast<uint32_t>(number);
        bytes = std::vector<uint8_t> {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                                      static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    }
    return writeToMcu(qorinTraceScope, board_no, kClockCompensationAddress, bytes);
}

int SetBoardInfoPTPMacAddress_Str(int board_no, int, const std::string& value)
{
    QORIN_TRACE_ITEMS(3, intItem(" int board_no = %d,", board_no));
    QORIN_LOG_DEBUG("Call");
    std::optional<std::vector<uint8_t>> bytes = decodeMac(value);
    // decodeMac accepts any even number of digits, so "00:1A:2B:3C:4D" arrives here as five bytes
    // and is refused for its length.
    if (bytes && bytes->size() != kMacLength)
        bytes.reset();
    return writeToMcu(qorinTraceScope, board_no, kMacAddress, bytes);
}
