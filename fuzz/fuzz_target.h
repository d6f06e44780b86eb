#pragma once

// One fuzz harness per source file, a named entry of a table: the corpus test of the regression
// suite replays each harness's inputs, and the libFuzzer program (fuzz_main.cpp) runs the one
// it is named after, so that all harnesses share one program in either.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

bool registerTarget(const char* name, Entry entry);
// Null for a name no harness registered.
Entry findTarget(const std::string& name);
std::vector<std::string> targetNames();

// Stops the run with the broken invariant; libFuzzer then keeps the input.
[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

inline std::string_view textOf(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Every ASCII letter in the other case.
std::string caseSwapped(std::string text);

} // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::fuzz::checkFailed(#condition, __FILE__, __LINE__))

#define QN_FUZZ_TARGET(name)                                                                     \
    static int qnFuzzTarget_##name(const uint8_t* data, size_t size);                            \
    [[maybe_unused]] static const bool qnFuzzRegistered_##name =                                 \
        ::fuzz::registerTarget(#name, &qnFuzzTarget_##name);                                     \
    static int qnFuzzTarget_##name(const uint8_t* data, size_t size)
