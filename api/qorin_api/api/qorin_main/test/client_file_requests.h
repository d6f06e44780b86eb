#pragma once

// A client's requests of documents and files through the exported text calls, and what the
// folders then hold, for the tests of the files a client names.

#include "qorin_api/api/hxcor_api.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace client_file_requests {

namespace fs = std::filesystem;

// An answer: the call's result and the text it left in the buffer.
using Answer = std::pair<int, std::string>;

inline fs::path folder(int32_t (*get)(std::string&))
{
    std::string path;
    get(path);
    return path;
}

inline std::string content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::string> namesIn(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 49, the buffer holding `in` (a file name) when the call begins.
inline Answer getText(const std::string& target, const std::string& item, const std::string& in = "")
{
    std::vector<char> buffer(1 << 21, '\0');
    std::copy(in.begin(), in.end(), buffer.begin());
    const int result =
        KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    return {result, buffer.data()};
}

// 51, with its argument.
inline Answer getTextEx(const std::string& target, const std::string& item, const std::string& argument)
{
    std::vector<char> buffer(1 << 21, '\0');
    const int result = KaLoGetParamStructEx_str(target.c_str(), item.c_str(), argument.c_str(), buffer.data(),
                                                static_cast<uint32_t>(buffer.size()));
    return {result, buffer.data()};
}

// 48.
inline int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

} // namespace client_file_requests
