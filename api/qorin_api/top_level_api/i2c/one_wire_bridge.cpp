/*
 * Talks to a 1-Wire bridge by writing command bytes and reading back the register its read pointer
 * stands on. Reads and status polling repeat their transfers, while the plain writes go through
 * single and are issued once. The position of the read pointer is state held in the chip, and it
 * links the calls: OW_ReadRegister moves it, OW_CheckLine sets it, and OW_CheckLine_Fast depends
 * on where it was left. A caller that starts line activity with OW_ResetLine must follow it with a
 * line check before relying on the outcome.
 */
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace one_wire_bridge_detail {

using i2c_transfer::logResultCode;

constexpr uint8_t kSetReadPointer = 0xE1;
constexpr uint8_t kStatusRegister = 0xF0;
constexpr uint8_t kOneWireReset = 0xB4;
constexpr uint8_t kBusy = 0x01;
constexpr int kAttempts = 201;

// The access object takes the 7-bit address, so the read/write bit is shifted out: 0x30 and 0x31
// both become 0x18.
uint8_t address7(int devadr)
{
    return static_cast<uint8_t>((devadr >> 1) & 0xFF);
}

// The status polling of both line checks.
int32_t waitWhileBusy(uni::log::TraceScopeBase& scope, int board, int devadr, uint32_t i2cclk, bool pointFirst)
{
    const auto access = getBoardI2CAccess(board);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    const uint8_t address = address7(devadr);
    // Starting as not busy means a failure before the first good read ends the loop at once with
    // ERR_SET_VALUE. Once a read has shown the busy bit, later failures keep that old status and
    // polling goes on.
    uint8_t status = 0;
    bool onStatus = !pointFirst;
    int32_t poll = 0;
    for (int n = 1; n <= kAttempts; ++n) {
        poll = onStatus ? 0 : access->writeRegister(address, i2cclk, kSetReadPointer, kStatusRegister);
        if (poll == 0) {
            uint8_t read = 0;
            poll = access->readByte(address, i2cclk, &read);
            if (poll == 0)
                status = read;
            // With pointFirst, a failed read causes the pointer to be written again in the next
            // poll; without it this stays true and the pointer is never written.
            onStatus = poll == 0 || !pointFirst;
        }
        if ((status & kBusy) == 0)
            break;
    }
    // The last poll's failure outranks the busy bit. Reads of 0x01, 0x01, 0x00 end in the third
    // poll with 0; 201 reads of 0x01 give ERR_GET_VALUE.
    const int32_t result = poll != 0 ? ERR_SET_VALUE : (status & kBusy) != 0 ? ERR_GET_VALUE : 0;
    logResultCode(scope, result);
    return result;
}

// One transfer through the access object; its failure logged.
template <class Transfer>
int32_t single(uni::log::TraceScopeBase& scope, int board, Transfer&& transfer)
{
    const auto access = getBoardI2CAccess(board);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    const int32_t result = transfer(*access);
    logResultCode(scope, result);
    return result;
}

} // namespace one_wire_bridge_detail

using namespace one_wire_bridge_detail;

int32_t OW_ReadRegister(int boardno, int devadr, uint32_t i2cclk, int regadr, uint8_t* out)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int devadr = {}, int regadr = {},", boardno, devadr, regadr);
    QORIN_LOG_FUNC_CALL();
    const auto access = getBoardI2CAccess(boardno);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    if (out == nullptr)
        return ERR_PARAM_INVALID;
    const uint8_t address = address7(devadr);
    // Pointer write and read form one attempt, so every repetition sets the pointer anew. It stays
    // on regadr afterwards, and OW_CheckLine_Fast called next would test a bit of that register
    // instead of the status.
    return i2c_transfer::runAttempts(qorinTraceScope, boardno, {kAttempts, nullptr, ERR_SET_VALUE}, [&] {
        uint8_t byte = 0;
        int32_t result = access->writeRegister(address, i2cclk, kSetReadPointer, static_cast<uint8_t>(regadr & 0xFF));
        if (result == 0)
            result = access->readByte(address, i2cclk, &byte);
        if (result == 0)
            *out = byte;
        return result;
    });
}

int32_t OW_WriteRegister(int boardno, int devadr, uint32_t i2cclk, int regadr, int regvalue)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int devadr = {}, int regadr = {}, int regvalue = {},", boardno, devadr, regadr,
                      regvalue);
    QORIN_LOG_FUNC_CALL();
    // Both numbers are cut to their low byte: a regvalue of 0x1A5 is sent as 0xA5.
    return single(qorinTraceScope, boardno, [&](i2c::IfI2CAccess& access) {
        return access.writeRegister(address7(devadr), i2cclk, static_cast<uint8_t>(regadr & 0xFF),
                                    static_cast<uint8_t>(regvalue & 0xFF));
    });
}

// This form suits bridge commands that take no parameter; OW_ResetLine sends its command the same
// way.
int32_t OW_SetRegister(int boardno, int devadr, uint32_t i2cclk, int regadr)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int devadr = {}, int regadr = {},", boardno, devadr, regadr);
    QORIN_LOG_FUNC_CALL();
    return single(qorinTraceScope, boardno, [&](i2c::IfI2CAccess& access) {
        return access.writeByte(address7(devadr), i2cclk, static_cast<uint8_t>(regadr & 0xFF));
    });
}

int32_t OW_ResetLine(int boardno, int devadr, uint32_t i2cclk)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int devadr = {}, int i2cclk = {},", boardno, devadr,
                      static_cast<int32_t>(i2cclk));
    QORIN_LOG_FUNC_CALL();
    return single(qorinTraceScope, boardno,
                  [&](i2c::IfI2CAccess& access) { return access.writeByte(address7(devadr), i2cclk, kOneWireReset); });
}

int32_t OW_CheckLine(int boardno, int devadr, uint32_t i2cclk)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int devadr = {}, int i2cclk = {},", boardno, devadr,
                      static_cast<int32_t>(i2cclk));
    QORIN_LOG_FUNC_CALL();
    return waitWhileBusy(qorinTraceScope, boardno, devadr, i2cclk, true);
}

// Fits directly after a 1-Wire command such as the reset, which leaves the DS2482's read pointer
// on the status register, and saves the pointer write there.
int32_t OW_CheckLine_Fast(int boardno, int devadr, uint32_t i2cclk)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int devadr = {}, int i2cclk = {},", boardno, devadr,
                      static_cast<int32_t>(i2cclk));
    QORIN_LOG_FUNC_CALL();
    return waitWhileBusy(qorinTraceScope, boardno, devadr, i2cclk, false);
}
