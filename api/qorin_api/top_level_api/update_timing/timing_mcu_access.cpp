/*
 * Moves little-endian values and byte blocks between the API and a board's timing
 * micro-controller. The register calls look the access up by board number each time, while the
 * other transfers work on an access the caller already holds. Updates read first, let a callback
 * edit a copy and write only on a difference; the changed flag is set only after a write that
 * succeeded. A read counts as good only when it returns exactly the requested number of bytes.
 */
#include "qorin_api/top_level_api/update_timing/timing_mcu_access.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace param_update_timing {
namespace {

constexpr int kTimeReadAttempts = 11;

} // namespace

std::shared_ptr<mcu_access::IfMCUAccess> mcuOf(int board_no)
{
    const auto backends = acq_clk::boardOf(board_no).getBackends();
    return backends != nullptr ? backends->getMcuAccess() : nullptr;
}

std::optional<uint32_t> readMcuValue(mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length)
{
    std::vector<uint8_t> data;
    // The length is tested first, so a length outside 1 to 4 causes no read at all.
    if (length < 1 || length > 4 || mcu.readData(address, length, data) != 0 || data.size() != length)
        return std::nullopt;
    uint32_t value = 0;
    // Byte 0 is the lowest: the bytes 34 12 (hex) with length 2 give 0x1234.
    for (size_t i = 0; i < length; ++i)
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

bool writeMcuValue(mcu_access::IfMCUAccess& mcu, uint32_t address, uint32_t value, size_t length)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < length && i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return mcu.writeData(address, bytes) == 0;
}

McuChange modifyMcuValue(int board_no, mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length,
                         const McuValueModifier& modify)
{
    const std::optional<uint32_t> read = readMcuValue(mcu, address, length);
    if (!read)
        return {ERROR_REGISTER_READ_FAILED, false};
    uint32_t value = *read;
    modify(value, board_no);
    // The comparison covers all 32 bits but only length bytes are written, so a modifier has to
    // stay within those bytes.
    if (value == *read)
        return {};
    if (!writeMcuValue(mcu, address, value, length))
        return {ERROR_REGISTER_WRITE_FAILED, false};
    return {0, true};
}

McuChange updateMcuBlock(mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length,
                         const std::function<void(std::vector<uint8_t>&)>& fill)
{
    std::vector<uint8_t> held;
    if (mcu.readData(address, length, held) != 0 || held.size() != length)
        return {ERROR_REGISTER_READ_FAILED, false};
    std::vector<uint8_t> wanted = held;
    // fill has to keep the size, because the write sends as many bytes as the copy then holds.
    fill(wanted);
    if (wanted == held)
        return {};
    if (mcu.writeData(address, wanted) != 0)
        return {ERROR_REGISTER_WRITE_FAILED, false};
    return {0, true};
}

std::optional<uint64_t> readMcuTime(mcu_access::IfMCUAccess& mcu, uint32_t address)
{
    std::vector<uint8_t> bytes;
    for (int attempt = 0; attempt < kTimeReadAttempts; ++attempt) {
        // A failed or short answer uses up one attempt, and the next read follows without a pause.
        if (mcu.readData(address, 8, bytes) != 0 || bytes.size() != 8)
            continue;
        uint64_t value = 0;
        for (size_t i = 0; i < 8; ++i)
            value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        return value;
    }
    return std::nullopt;
}

// Writes *value only on success; after an error the caller's byte is as it was.
int readMcuRegister(int board_no, uint32_t address, uint8_t* value)
{
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::optional<uint32_t> read = readMcuValue(*mcu, address, 1);
    if (!read)
        return ERROR_REGISTER_READ_FAILED;
    *value = static_cast<uint8_t>(*read);
    return 0;
}

int writeMcuRegister(int board_no, uint32_t address, uint8_t value)
{
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    return writeMcuValue(*mcu, address, value, 1) ? 0 : ERROR_REGISTER_WRITE_FAILED;
}

} // namespace param_update_timing
