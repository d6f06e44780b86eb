#include "qorin_api/top_level_api/src/param_struct_setter.h"

#include <atomic>

namespace {

constexpr int32_t kInternalError = 100010; // ERR_INTERNAL_ERROR

std::atomic<IfParamStructSetter*> installedSetter {nullptr};

} // namespace

IfParamStructSetter* setParamStructSetter(IfParamStructSetter* setter)
{
    return installedSetter.exchange(setter);
}

int32_t InternalSetParamStruct_str(const std::string& target, const std::string& item, const std::string& value)
{
    IfParamStructSetter* setter = installedSetter.load();
    return setter == nullptr ? kInternalError : setter->setParamStruct(target, item, value);
}
