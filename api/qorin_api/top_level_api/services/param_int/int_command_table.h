#pragma once

#include "qorin_api/api/hxcor_api.h"

#include <cstdint>
#include <span>

// The routes of the integer command codes: one row per code, each direction either a handler
// or refused (ERR_INVALID_PARAM_ID). A row names its code by the public header's constant
// (ApiCommandId); the few codes without a name keep their number.
namespace qorin::param_int {

struct SetArgs {
    int board;
    int command; // the whole command word
    int value;
    bool apiLocked;
};
using SetHandler = int (*)(const SetArgs& args);
using GetHandler = int (*)(int board, int command, int* out);

// How a non-zero set result leaves the dispatcher.
enum class SetExit : uint8_t {
    errorLine, // " int nErrorCode = %d," at the error level
    direct,    // returned without a line
    namedLine, // the result's name text first, then the error line
};

struct IntCommand {
    uint16_t code;
    SetHandler set = nullptr;
    GetHandler get = nullptr;
    bool zeroed = false; // the 32-bit getter's out-value is cleared before the getter runs
    SetExit exit = SetExit::errorLine;
};

inline constexpr uint16_t kBuffer0Family = CMD_BUFFER_0_BLOCK_SIZE;
inline constexpr uint16_t kBuffer1Family = CMD_BUFFER_1_BLOCK_SIZE;
inline constexpr int kBufferFamilySize = 19;

using Get64Handler = int (*)(int board, int command, int64_t* out);
using Set64Handler = int (*)(int board, int64_t value);

// The codes the 64-bit dispatchers serve themselves; every other code takes the 32-bit road.
struct Int64Command {
    uint16_t code;
    Get64Handler get = nullptr;
    Set64Handler set = nullptr;
    bool intoCallersValue = false; // the getter writes the caller's value itself
};

// Ordered by code.
std::span<const Int64Command> int64CommandTable();
const Int64Command* findInt64Command(int command);

// Codes outside the buffer families, ordered by code.
std::span<const IntCommand> intCommandTable();
// The buffer family by k (code 0x600 + k for buffer 0, 0x620 + k for buffer 1); `code` holds k.
std::span<const IntCommand> bufferFamilyTable();
// The row of a command word's low 16 bits; null for a code without one.
const IntCommand* findIntCommand(int command);
// Buffer selector of a code: 1 for the buffer-1 family, else 0.
int bufferOf(int command);
// The family suffix of k ("BLOCK_SIZE" ...), for the names "CMD_BUFFER_<bs>_<suffix>".
const char* bufferFamilySuffix(int k);

} // namespace qorin::param_int
