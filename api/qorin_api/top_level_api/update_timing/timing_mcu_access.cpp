#include "qorin_api/top_level_api/update_timing/timing_mcu_access.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace param_update_timing {

std::shared_ptr<mcu_access::IfMCUAccess> mcuOf(int board_no)
{
    const auto backends = acq_clk::boardOf(board_no).getBackends();
    return backends != nullptr ? backends->getMcuAccess() : nullptr;
}

std::optional<uint8_t> readMcuByte(mcu_access::IfMCUAccess& mcu, uint32_t address)
{
    std::vector<uint8_t> data;
    if (mcu.readData(address, 1, data) != 0 || data.size() != 1)
        return std::nullopt;
    return data[0];
}

bool writeMcuByte(mcu_access::IfMCUAccess& mcu, uint32_t address, uint8_t value)
{
    return mcu.writeData(address, {value}) == 0;
}

McuChange modifyMcuByte(mcu_access::IfMCUAccess& mcu, int board_no, uint32_t address,
                        const std::function<void(uint8_t&, int)>& modify)
{
    const std::optional<uint8_t> read = readMcuByte(mcu, address);
    if (!read)
        return {ERROR_REGISTER_READ_FAILED, false};
    uint8_t value = *read;
    modify(value, board_no);
    if (value == *read)
        return {};
    if (!writeMcuByte(mcu, address, value))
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
    fill(wanted);
    if (wanted == held)
        return {};
    if (mcu.writeData(address, wanted) != 0)
        return {ERROR_REGISTER_WRITE_FAILED, false};
    return {0, true};
}

int readMcuRegister(int board_no, uint32_t address, uint8_t* value)
{
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::optional<uint8_t> read = readMcuByte(*mcu, address);
    if (!read)
        return ERROR_REGISTER_READ_FAILED;
    *value = *read;
    return 0;
}

int writeMcuRegister(int board_no, uint32_t address, uint8_t value)
{
    const auto mcu = mcuOf(board_no);
    if (mcu == nullptr)
        return ERR_INTERNAL_ERROR;
    return writeMcuByte(*mcu, address, value) ? 0 : ERROR_REGISTER_WRITE_FAILED;
}

} // namespace param_update_timing
