/*
 * Turns channel numbers, codes and power or reference settings into the byte frames of several I2C
 * DACs and sends them through the shared attempt loop. The board's selected I2C channel is the
 * state these functions share, and they treat it differently: the DAC7678 calls select it once
 * before the loop, Set_MCP4725 and I2C_SetAD5667y select inside an attempt, and calls through
 * sendAd56x7 use whatever is selected, so their caller has to select first. Data words are mostly
 * shifted without a mask, because Steps cuts each byte to its low 8 bits.
 */
#include "qorin_api/top_level_api/i2c/dac_drivers.h"

#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>

namespace dac_drivers_detail {

using i2c_transfer::AttemptRule;
using i2c_transfer::Steps;

// Two encodings of the same channel: SetDAC7678 puts the number into its command byte,
// PowerUpDownDAC7678 puts one bit per channel into its data word.
struct Dac7678Channel {
    uint8_t code;        // channel field of the command byte
    uint16_t selectBits; // power-down select bits of the data word
};

// Rows 0 to 7: channels A to H (select bit 5 + n); row 8: all channels.
constexpr std::array<Dac7678Channel, 9> kDac7678Channels = {{
    {0x0, 0x0020},
    {0x1, 0x0040},
    {0x2, 0x0080},
    {0x3, 0x0100},
    {0x4, 0x0200},
    {0x5, 0x0400},
    {0x6, 0x0800},
    {0x7, 0x1000},
    {0xF, 0x1FE0},
}};

// The bound test matters because operator[] does not check. The selector is unsigned, so a
// negative int passed by a caller arrives as a huge value and takes the fallback too.
Dac7678Channel dac7678Channel(devdac_t selector)
{
    return selector < kDac7678Channels.size() ? kDac7678Channels[selector] : Dac7678Channel {0x0, 0x0000};
}

// Command byte of the closing frame that follows a guarded write, sent with two zero data bytes.
constexpr uint32_t kAd56x7LdacSetup = 0x30;
constexpr uint8_t kGuardByte = 0x5D;

// The DAC7678 frame after its one channel selection; a failed selection is answered.
int32_t sendDac7678(uni::log::TraceScopeBase& scope, int board, int devadr, uint32_t i2cclk, const char* okText,
                    uint32_t command, uint32_t high, uint32_t low)
{
    // Selected outside the attempt loop, so a retry repeats the frame but not the selection.
    if (const int32_t selected = I2C_SetChnClkSource(board, i2cclk); selected != 0) {
        i2c_transfer::logResultCode(scope, selected);
        return selected;
    }
    // The OR equals an addition only for devadr 0 to 7: 1 gives 0x92, while 8 would give 0x90
    // again because bit 4 is already set.
    const uint32_t address = 0x90u | static_cast<uint32_t>(devadr) * 2;
    // Steps keeps its first failure and skips what follows, so each attempt needs a new object; a
    // reused one would send nothing on a retry.
    return i2c_transfer::runAttempts(scope, board, {11, okText, ERR_SET_VALUE},
                                     [&] { return Steps(board).frame({address, command, high, low}).result(); });
}

// A four-byte AD56x7 frame without channel selection.
int32_t sendAd56x7(uni::log::TraceScopeBase& scope, int board, const AttemptRule& rule,
                   std::initializer_list<uint32_t> frame, bool endWithStop = true)
{
    // The lambda reads the frame by reference on each attempt. That holds because the list's array
    // lives until the caller's full expression ends, which is after the last attempt.
    return i2c_transfer::runAttempts(scope, board, rule,
                                     [&] { return Steps(board).frame(frame, endWithStop).result(); });
}

} // namespace dac_drivers_detail

using namespace dac_drivers_detail;

int32_t PowerUpDownDAC7678(int boardno, int devadr, uint32_t i2cclk, uint32_t DacAddress, uint32_t pwrstate)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int devadr = {}, uint32 i2cclk = 0x{:08X}, uint32 DacAddress = 0x{:08X}, "
                      "uint32 pwrstate = 0x{:08X},",
                      boardno, devadr, i2cclk, DacAddress, pwrstate);
    // Channel C (2) with pwrstate 1 gives 0x6000 | 0x0080 = 0x6080, sent as 0x60, 0x80. With
    // selector 8 it is 0x7FE0, and powering up sends the select bits alone.
    const uint32_t data = (pwrstate == 1 ? 0x6000u : 0u) | dac7678Channel(DacAddress).selectBits;
    return sendDac7678(qorinTraceScope, boardno, devadr, i2cclk, "PowerUpDownDAC7678 ok after retires: ",
                       0x40, data >> 8, data);
}

int32_t SetIntRefDAC7678(int boardno, int devadr, uint32_t i2cclk, bool binternalsrc_on)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int devadr = {}, uint32 i2cclk = 0x{:08X}, bool binternalsrc_on = {},",
                      boardno, devadr, i2cclk, binternalsrc_on);
    return sendDac7678(qorinTraceScope, boardno, devadr, i2cclk, "SetIntRefDAC7678 ok after retires: ",
                       0x80, 0x00, binternalsrc_on ? 0x10u : 0x00u);
}

int32_t SetDAC7678(int boardno, int devadr, uint32_t i2cclk, devdac_t DacAddress, uint32_t DacVal, uint32_t update)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int devadr = {}, uint32 i2cclk = 0x{:08X}, devdac_t DacAddress = {{...}}, "
                      "uint32 DacVal = 0x{:08X}, uint32 update = 0x{:08X},",
                      boardno, devadr, i2cclk, DacVal, update);
    // Channel 3 gives command 0x33 with an update and 0x03 without one.
    const uint32_t command = (update != 0 ? 0x30u : 0x00u) | dac7678Channel(DacAddress).code;
    // Left-aligns the 12-bit code in two bytes: 0xABC goes out as 0xAB, 0xC0. Bits above the
    // twelfth fall away when the high byte is cut to 8 bits.
    return sendDac7678(qorinTraceScope, boardno, devadr, i2cclk, "SetDAC7678 ok after retires: ",
                       command, DacVal >> 4, DacVal << 4);
}

int32_t Set_MCP4725(int nBoardNo, int dev_addr, uint32_t i2c_clk, uint16_t i2c_val)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int dev_addr = 0x{:08X}, uint32 i2c_clk = 0x{:08X}, uint16 i2c_val = 0x{:04X},",
                      nBoardNo, static_cast<uint32_t>(dev_addr), i2c_clk, i2c_val);
    const uint32_t value = i2c_val;
    // No failure code in this rule, so a failed channel selection reaches the caller as its own
    // code instead of ERR_SET_VALUE.
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {11, "Set_MCP4725 ok after retries: "}, [&] {
        // 0x0ABC is sent as 0x0A, 0xBC. The mask clears the upper four bits of the first data
        // byte, so stray high bits of i2c_val cannot change the power mode.
        return Steps(nBoardNo)
            .selectUnlessZero(i2c_clk)
            .frame({static_cast<uint32_t>(dev_addr), (value >> 8) & 0x0Fu, value})
            .result();
    });
}

int32_t I2C_SetAD5XX7(int boardno, int i2caddress, int dacaddr, int dacval, uint16_t dacmask, uint32_t update,
                      bool bguard_5d)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int i2caddress = {}, int dacaddr = 0x{:08X}, int dacval = 0x{:08X}, "
                      "uint32 dacmask = 0x{:08X}, uint32 update = 0x{:08X},",
                      boardno, i2caddress, static_cast<uint32_t>(dacaddr), static_cast<uint32_t>(dacval),
                      uint32_t {dacmask}, update);
    constexpr std::array<uint32_t, 3> kUpdateCommands = {0x00, 0x18, 0x10};
    constexpr std::array<uint32_t, 3> kAddressFields = {0, 1, 7};
    // Has to come before the two table lookups, which are indexed with these arguments unchecked.
    if (update > 2 || dacaddr < 0 || dacaddr > 2)
        return ERR_SET_VALUE;
    // Update 2 on both channels gives 0x10 | 7 = 0x17; update 1 on DAC B gives 0x18 | 1 = 0x19.
    const uint32_t command = kUpdateCommands[update] | kAddressFields[static_cast<size_t>(dacaddr)];
    const uint32_t code = static_cast<uint32_t>(dacval) & dacmask;
    // Compares the low byte of dacval as passed, before the mask: 0x125D sets the guard when
    // bguard_5d is on.
    const bool guard = bguard_5d && (dacval & 0xFF) == kGuardByte;
    const auto address = static_cast<uint32_t>(i2caddress);
    constexpr AttemptRule kRule {11, "I2C_SetAD5XX7 ok after retires: ", ERR_SET_VALUE};
    // With the guard the last byte goes out without a stop, which leaves the transfer open for the
    // closing frame.
    const int32_t main = sendAd56x7(qorinTraceScope, boardno, kRule, {address, command, code >> 8, code}, !guard);
    if (!guard)
        return main;
    // Runs in an attempt loop of its own, and its last byte carries the stop that the first frame
    // left out.
    const int32_t closing = sendAd56x7(qorinTraceScope, boardno, kRule, {address, kAd56x7LdacSetup, 0x00, 0x00});
    return main == 0 && closing == 0 ? 0 : ERR_SET_VALUE;
}

int32_t I2C_SetAD5667R(int boardno, int i2caddress, int dacaddr, int dacval, uint32_t update, bool bguard_5d)
{
    return I2C_SetAD5XX7(boardno, i2caddress, dacaddr, dacval, 0xFFFF, update, bguard_5d);
}

int32_t I2C_SetAD5627R(int boardno, int i2caddress, int dacaddr, int dacval, uint32_t update)
{
    // No guard is needed: the mask clears the low four bits, so the low byte sent can never be
    // 0x5D. A 12-bit code 0xABC has to be passed as 0xABC0.
    return I2C_SetAD5XX7(boardno, i2caddress, dacaddr, dacval, 0xFFF0, update, false);
}

int32_t I2C_PowerUpDownAD5627R(int nBoardNo, int I2CAddress, int DacAddress, bool bpower_up)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int I2CAddress = {}, int DacAddress = 0x{:08X}, int bpower_up = 0x{:08X},",
                      nBoardNo, I2CAddress, static_cast<uint32_t>(DacAddress), uint32_t {bpower_up});
    QORIN_LOG_FUNC_CALL();
    // Keeps DacAddress + 1 within the two channel bits used below; 3 would give 4.
    if (DacAddress < 0 || DacAddress > 2)
        return ERR_SET_VALUE;
    // Adding one turns the address into a bit mask: 0 to 1 (A), 1 to 2 (B), 2 to 3 (both).
    // Powering down DAC B gives 0x32.
    const uint32_t last = static_cast<uint32_t>(DacAddress + 1) | (bpower_up ? 0x00u : 0x30u);
    return sendAd56x7(qorinTraceScope, nBoardNo, {11, "I2C_PowerUpDownAD5627R ok after retries: ", ERR_SET_VALUE},
                      {static_cast<uint32_t>(I2CAddress), 0x20, 0x00, last});
}

int32_t I2C_SetIntRefAD5627R(int nBoardNo, int I2CAddress, bool binternalsrc_on)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int I2CAddress = {}, int binternalsrc_on = 0x{:08X},", nBoardNo, I2CAddress,
                      uint32_t {binternalsrc_on});
    QORIN_LOG_FUNC_CALL();
    // A bool converts to exactly 1 or 0, which is the whole last data byte.
    return sendAd56x7(qorinTraceScope, nBoardNo, {11, "I2C_SetIntRefAD5627R ok after retries: ", ERR_SET_VALUE},
                      {static_cast<uint32_t>(I2CAddress), 0x38, 0x00, uint32_t {binternalsrc_on}});
}

int32_t I2C_SetAD5667y(int boardno, int i2caddress, int i2cclk, uint16_t DacValA, uint16_t DacValB, bool bguard_5d)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int i2caddress = {}, int i2cclk = {}, uint16 DacValA = 0x{:04X}, "
                      "uint16 DacValB = 0x{:04X},",
                      boardno, i2caddress, i2cclk, DacValA, DacValB);
    // Only channel B is tested, since its low byte is the one that would carry the stop; A's low
    // byte is followed by further bytes.
    const bool guard = bguard_5d && (DacValB & 0xFF) == kGuardByte;
    const uint32_t a = DacValA;
    const uint32_t b = DacValB;
    const AttemptRule rule {11, "I2C_SetAD5667 ok after retries: ", ERR_SET_VALUE};
    return i2c_transfer::runAttempts(qorinTraceScope, boardno, rule, [&] {
        Steps steps(boardno);
        // Command 0x00 loads A's input register only; 0x11 is update 2 on channel B, so both
        // outputs change together once B has arrived.
        steps.select(static_cast<uint32_t>(i2cclk))
            .frame({static_cast<uint32_t>(i2caddress), 0x00, a >> 8, a, 0x11, b >> 8, b}, !guard);
        // Part of the same attempt: after a failed frame these steps do nothing, and if one of
        // them fails the retry sends both channels again.
        if (guard)
            steps.byte(kAd56x7LdacSetup).byte(0x00).stop(0x00);
        return steps.result();
    });
}
