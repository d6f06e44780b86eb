#pragma once

// The structure and XML text exports as the public-path tests call them: a target, an item and a
// value or an answer of up to 1 MiB.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace driver_test {

inline int setText(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

// `incoming` is what the caller places in the answer buffer (a file name, for one).
inline int getText(const std::string& target, const std::string& item, std::string& text,
                   const std::string& incoming = "")
{
    std::vector<char> buffer(1 << 20);
    std::copy(incoming.begin(), incoming.end(), buffer.begin());
    const int result = KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(),
                                              static_cast<uint32_t>(buffer.size()));
    text = buffer.data();
    return result;
}

// The answer of a GET that must succeed.
inline std::string text(const std::string& target, const std::string& item)
{
    std::string answer;
    EXPECT_EQ(getText(target, item, answer), ERR_NONE) << target << " " << item;
    return answer;
}

inline int setXml(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamXML_str(t.data(), i.data(), v.data());
}

// The answer of an XML GET that must succeed.
inline std::string xmlText(const std::string& target, const std::string& item)
{
    std::string t = target;
    std::string i = item;
    std::vector<char> buffer(1 << 20);
    EXPECT_EQ(KaLoGetParamXML_str(t.data(), i.data(), buffer.data(), static_cast<uint32_t>(buffer.size())), ERR_NONE)
        << target << " " << item;
    return buffer.data();
}

} // namespace driver_test
