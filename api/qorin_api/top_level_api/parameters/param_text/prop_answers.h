#pragma once

// Handlers that answer one code whatever they are given, for a direction a property refuses
// with a code of its own (the setter of a value that is only read, a reading not offered).
// They trace nothing and change nothing.

#include <cstdint>
#include <string>

namespace prop {

template <int32_t Code>
int32_t answerSet(int32_t, int32_t, const std::string&)
{
    return Code;
}

template <int32_t Code>
int32_t answerGet(int32_t, int32_t, std::string&)
{
    return Code;
}

} // namespace prop
