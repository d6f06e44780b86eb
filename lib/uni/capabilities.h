#pragma once

#include <cstdint>

namespace uni {

// Capability numbers and sets as libcap defines them.
constexpr int32_t kCapSysTime = 25;
constexpr int32_t kCapEffective = 0;
constexpr int32_t kCapPermitted = 1;
constexpr int32_t kCapInheritable = 2;

// Each answers false when the capability state cannot be read or changed; none throws.
bool hasCapability(int32_t capability, int32_t set);
// Whether the capability is in the set afterwards.
bool raiseCapability(int32_t capability, int32_t set);
// Whether the capability is absent from the set afterwards.
bool dropCapability(int32_t capability, int32_t set);
bool canSetSystemTime();

} // namespace uni
