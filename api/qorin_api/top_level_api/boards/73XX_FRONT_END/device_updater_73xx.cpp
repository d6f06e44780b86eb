/*
 * Carries out chip accesses for one front-end channel through two shared sequences: a
 * read-modify-write for the port expanders, and a select followed by a single driver call for the
 * DACs, the potentiometer and the plain expander read. The public functions only choose the chip
 * address, the image width and the transfer. Both sequences select the multiplexer port first,
 * because the chip addresses are the same behind every port and a transfer without the select
 * would reach another channel's chip. A positive code is an error and ends a sequence early after
 * a select or an expander read, while a warning is folded in and the sequence goes on.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/device_updater_73xx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/potentiometers.h"

namespace device_updater_73xx {
namespace {

using front_end_73xx::foldStep;
using uni::log::TraceScopeBase;

// The operation's trace scope, placed at the caller's line.
auto traceAt(const char* operation, const CallerLine& caller)
{
    // The shared helpers serve every operation, so a scope placed here would give all log lines
    // the same position; the caller's file and line tell them apart.
    return uni::log::makeItemTraceScope(4, 0, {caller.file, caller.line, operation});
}

int selectPort(TraceScopeBase& scope, const BoardRef& board, const ChannelI2CLocation& location)
{
    const int port = static_cast<int>(location.muxChannel);
    // The mux address and clock word come from the location, so the location must belong to the
    // same board as the BoardRef.
    return foldStep(scope, 0, selectChannel(board.board, location.muxAddress, location.channelClockWord, port));
}

// The expander's output latch (the image as last written, not the pin levels).
int readExpander(int board, uint8_t address, uint32_t word, uint64_t& value)
{
    // The address alone decides between the 24-bit and the 8-bit driver; any address other than
    // kTca6424 is treated as a TCA6408. An expander of another width needs its own branch here and
    // in writeExpander.
    if (address == kTca6424)
        return Get_TCA6424_Data24(board, address, word, &value);
    return Get_TCA6408_Data(board, address, word, &value);
}

int writeExpander(int board, uint8_t address, uint32_t word, uint64_t value)
{
    if (address == kTca6424)
        return Set_TCA6424_DataFwd(board, address, word, static_cast<uint32_t>(value));
    return Set_TCA6408_Data(board, address, word, static_cast<int>(value & 0xFFu));
}

// Bits must agree with the address: 24 for kTca6424 and 8 for the two TCA6408 addresses. The
// modifier sees the image once, between read and write, so it must not itself reach for another
// chip: that could move the multiplexer before the write.
template <size_t Bits>
int readModifyWrite(const char* operation, const CallerLine& caller, const BoardRef& board,
                    const ChannelI2CLocation& location, uint8_t address, const ImageModifier<Bits>& modify,
                    bool startFromZero)
{
    auto qorinTraceScope = traceAt(operation, caller);
    int result = selectPort(qorinTraceScope, board, location);
    if (result > 0)
        return result;
    const uint32_t word = location.channelClockWord;
    std::bitset<Bits> image;
    if (!startFromZero) {
        uint64_t value = 0;
        // An error here returns before the modifier runs. Writing after a failed read would
        // replace the bits that other callers own with zeros.
        result = foldStep(qorinTraceScope, result, readExpander(board.board, address, word, value));
        if (result > 0)
            return result;
        image = std::bitset<Bits>(value);
    }
    // The modifier's code does not decide whether the write happens, so a modifier must leave a
    // usable image even when it reports an error.
    result = foldStep(qorinTraceScope, result, modify(image));
    return foldStep(qorinTraceScope, result, writeExpander(board.board, address, word, image.to_ullong()));
}

// A select, then one driver call unless the select failed with an error.
template <class Transfer>
int selectThen(const char* operation, const CallerLine& caller, const BoardRef& board,
               const ChannelI2CLocation& location, Transfer&& transfer)
{
    // The transfer is called before this function returns, which is why the callers' lambdas can
    // capture their arguments by reference.
    auto qorinTraceScope = traceAt(operation, caller);
    const int result = selectPort(qorinTraceScope, board, location);
    if (result > 0)
        return result;
    return foldStep(qorinTraceScope, result, transfer());
}

} // namespace
} // namespace device_updater_73xx

using namespace device_updater_73xx;

int updateTCA6408_1(const BoardRef& board, const ChannelI2CLocation& location, const ImageModifier<8>& modify,
                    CallerLine caller)
{
    // This expander offers no start from zero, so a modifier that wants a clean image has to reset
    // it itself.
    return readModifyWrite("updateTCA6408_1", caller, board, location, kTca6408First, modify, false);
}

int updateTCA6408_2(const BoardRef& board, const ChannelI2CLocation& location, const ImageModifier<8>& modify,
                    bool startFromZero, CallerLine caller)
{
    return readModifyWrite("updateTCA6408_2", caller, board, location, kTca6408Second, modify, startFromZero);
}

int updateTCA6424(const BoardRef& board, const ChannelI2CLocation& location, const ImageModifier<24>& modify,
                  bool startFromZero, CallerLine caller)
{
    return readModifyWrite("updateTCA6424", caller, board, location, kTca6424, modify, startFromZero);
}

int readTCA6424(const BoardRef& board, const ChannelI2CLocation& location, std::bitset<24>& image,
                CallerLine caller)
{
    return selectThen("readTCA6424", caller, board, location, [&] {
        uint64_t value = 0;
        const int read = Get_TCA6424_Data24(board.board, kTca6424, location.channelClockWord, &value);
        // Assigned whether or not the read succeeded, so a caller has to look at the result before
        // using the image.
        image = std::bitset<24>(value);
        return read;
    });
}

int updateMCP4725(const BoardRef& board, const ChannelI2CLocation& location, uint16_t code, CallerLine caller)
{
    return selectThen("updateMCP4725", caller, board, location,
                      [&] { return Set_MCP4725(board.board, kMcp4725, location.channelClockWord, code); });
}

int updateTPL0401(const BoardRef& board, const ChannelI2CLocation& location, uint8_t wiper, CallerLine caller)
{
    return selectThen("updateTPL0401", caller, board, location, [&] {
        return I2C_SetTPL0401A(board.board, kTpl0401, static_cast<int>(location.channelClockWord), wiper);
    });
}

int updateAD5667(const BoardRef& board, const ChannelI2CLocation& location, uint16_t codeA, uint16_t codeB,
                 CallerLine caller)
{
    return selectThen("updateAD5667", caller, board, location, [&] {
        return I2C_SetAD5667y(board.board, kAd5667, static_cast<int>(location.channelClockWord), codeA, codeB, true);
    });
}
