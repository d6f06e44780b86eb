#include "qorin_api/top_level_api/src/param_struct_setter.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>

namespace {

std::atomic<IfParamStructSetter*> installedSetter {nullptr};

} // namespace

IfParamStructSetter* setParamStructSetter(IfParamStructSetter* setter)
{
    return installedSetter.exchange(setter);
}

int32_t InternalSetParamStruct_str(const std::string& target, const std::string& item, const std::string& value)
{
    IfParamStructSetter* setter = installedSetter.load();
    return setter == nullptr ? ERR_INTERNAL_ERROR : setter->setParamStruct(target, item, value);
}
