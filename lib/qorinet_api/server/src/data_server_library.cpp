#include "qorinet_api/server/src/data_server_library.h"

#include <vector>

namespace qorinet_api::datalib {

bool getStructText(const std::string& target, const std::string& item, std::string& text)
{
    const auto lengthOf = hxcorEntryPoints.KaLoGetParamStruct_strLEN;
    const auto read = hxcorEntryPoints.KaLoGetParamStruct_str;
    if (lengthOf == nullptr || read == nullptr)
        return false;
    int length = 0;
    if (lengthOf(target.c_str(), item.c_str(), &length) != 0 || length < 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    if (read(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size())) != 0)
        return false;
    buffer.back() = '\0';
    text = buffer.data();
    return true;
}

std::string errorName(int result)
{
    const auto name = hxcorEntryPoints.KaLoErrorConstantToString;
    if (name != nullptr) {
        // A code the library has no name for leaves the text empty.
        const char* text = name(result);
        return text != nullptr ? text : "";
    }
    return result == 0 ? "ERR_NONE (0)" : "ERROR_NOT_KNOWN (" + std::to_string(result) + ")";
}

std::string errorConstant(int result)
{
    std::string name = errorName(result);
    if (const size_t number = name.rfind(" ("); number != std::string::npos)
        name.resize(number);
    return name.empty() ? "ERROR_NOT_KNOWN" : name;
}

} // namespace qorinet_api::datalib
