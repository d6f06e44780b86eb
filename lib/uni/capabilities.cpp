#include "uni/capabilities.h"

#include <sys/capability.h>
#include <unistd.h>

#include <optional>

namespace uni {
namespace {

std::optional<bool> readFlag(int32_t capability, int32_t set)
{
    cap_t caps = ::cap_get_pid(::getpid());
    if (caps == nullptr)
        return std::nullopt;
    cap_flag_value_t value = CAP_CLEAR;
    const bool read = ::cap_get_flag(caps, capability, static_cast<cap_flag_t>(set), &value) == 0;
    ::cap_free(caps);
    if (!read)
        return std::nullopt;
    return value == CAP_SET;
}

// Changes the flag in the given state, applies it and frees it; false when the flag could
// not be changed. Whether it took is read back by the caller.
bool applyFlag(cap_t caps, int32_t capability, int32_t set, cap_flag_value_t value)
{
    if (caps == nullptr)
        return false;
    const cap_value_t list[] = {capability};
    const bool flagged = ::cap_set_flag(caps, static_cast<cap_flag_t>(set), 1, list, value) == 0;
    if (flagged)
        ::cap_set_proc(caps);
    ::cap_free(caps);
    return flagged;
}

} // namespace

bool hasCapability(int32_t capability, int32_t set)
{
    return readFlag(capability, set).value_or(false);
}

bool raiseCapability(int32_t capability, int32_t set)
{
    if (!applyFlag(::cap_get_pid(::getpid()), capability, set, CAP_SET))
        return false;
    return readFlag(capability, set) == true;
}

bool dropCapability(int32_t capability, int32_t set)
{
    if (!applyFlag(::cap_get_proc(), capability, set, CAP_CLEAR))
        return false;
    return readFlag(capability, set) == false;
}

bool canSetSystemTime()
{
    return hasCapability(kCapSysTime, kCapPermitted);
}

} // namespace uni
