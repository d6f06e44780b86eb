#pragma once

// The one place where the front-end chips of a 73XX channel are reached: select the channel's
// multiplexer port, then access the chip at its fixed address (every port carries the same
// chip group). No image is kept: an expander update reads the chip's output latch back (unless
// the caller starts from zero), lets the caller's modifier edit it and writes it whole, so the
// bits other callers own survive. Results are API result codes folded with combineResult; an
// error from the selection ends an operation before the chip is touched. Log lines carry the
// operation's name and the caller's source line. No lock: a selection and its chip transfers
// must not be interleaved with other traffic on the board's bus, which the callers provide
// (parameter updates under the API mutex, a board's initialisation on its own thread).

#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>

struct BoardRef {
    int32_t board = 0;
};

// The source line that asked for a device update, taken where the call is written.
struct CallerLine {
    constexpr CallerLine(const char* file = __builtin_FILE(), int line = __builtin_LINE()) : file(file), line(line) {}
    const char* file;
    int line;
};

// Edits an expander's output image in place: bit n is output pin n (TCA6424: port 0 bits 0-7,
// port 1 bits 8-15, port 2 bits 16-23). Its result is folded in; the image is written anyway.
template <size_t Bits>
using ImageModifier = std::function<int(std::bitset<Bits>&)>;

// 8-bit write addresses of the chip group behind each port.
inline constexpr uint8_t kTca6408First = 0x40;
inline constexpr uint8_t kTca6408Second = 0x42;
inline constexpr uint8_t kTca6424 = 0x44;
inline constexpr uint8_t kMcp4725 = 0xC0;
inline constexpr uint8_t kTpl0401 = 0x5C;
inline constexpr uint8_t kAd5667 = 0x1E;

// Read-modify-write of the first TCA6408; always reads first.
int updateTCA6408_1(const BoardRef& board, const ChannelI2CLocation& location, const ImageModifier<8>& modify,
                    CallerLine caller = CallerLine());
// With startFromZero the chip is not read: the modifier builds the whole image from 0.
int updateTCA6408_2(const BoardRef& board, const ChannelI2CLocation& location, const ImageModifier<8>& modify,
                    bool startFromZero, CallerLine caller = CallerLine());
int updateTCA6424(const BoardRef& board, const ChannelI2CLocation& location, const ImageModifier<24>& modify,
                  bool startFromZero, CallerLine caller = CallerLine());
// The TCA6424's output image; untouched after a failed selection, only what the last attempt
// read (the rest 0) after a failed read.
int readTCA6424(const BoardRef& board, const ChannelI2CLocation& location, std::bitset<24>& image,
                CallerLine caller = CallerLine());
// Only the low 12 bits reach the DAC.
int updateMCP4725(const BoardRef& board, const ChannelI2CLocation& location, uint16_t code,
                  CallerLine caller = CallerLine());
int updateTPL0401(const BoardRef& board, const ChannelI2CLocation& location, uint8_t wiper,
                  CallerLine caller = CallerLine());
// Output A is loaded first; both change together with the write of B.
int updateAD5667(const BoardRef& board, const ChannelI2CLocation& location, uint16_t codeA, uint16_t codeB,
                 CallerLine caller = CallerLine());
