#pragma once

// The family of the library's own descriptor rows (api_info_descriptors.cpp): the items of
// "driver/api", "driver/sys" and "System", each a member of the build's version record or a
// log setting. Board and item numbers are not used, and no call is traced.
//
// Stores (a text that does not read answers ERR_PARAM_INVALID and changes nothing):
//   Word      a word of the row's kind of LogSettingNameTable, applied as its lower 16 bits,
//             then stored under the setting's configuration key (ERROR_API_CONFIG_KEY_NOT_FOUND
//             when the configuration has none)
//   AnyWord   the same with a word of any kind, as the log level has always taken them
//   Size      a whole unsigned 64-bit decimal number: digits only, no sign or blanks
//   FileName  a plain file name (plain_file_name.h), empty included, or the path of a file
//             directly in the log folder, as a read gives it, taken as its plain name
// Shows:
//   Text      the member of the version record, or the setting, as it is
//   OneLine   the member with each line break a blank
//   Word      the setting's word of the row's kind, "" for a value without one
//   Decimal   the setting in unsigned decimal

#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

struct ApiInfoFamily;
using ApiInfoRow = prop::Descriptor<ApiInfoFamily>;

// A log setting as it is read and applied; a word of it is kept under its configuration key.
template <class T, class In = T>
struct LogSetting {
    T (*read)() = nullptr;
    void (*apply)(In) = nullptr;
    const char* configKey = nullptr;
};

struct ApiInfoFamily {
    using Record = VersionInfo;
    using Call = PropCall;
    using Member = std::variant<std::monostate, std::string VersionInfo::*, LogSetting<int>, LogSetting<uint64_t>,
                                LogSetting<std::string, const std::string&>>;

    enum class Store : uint8_t { None, Word, AnyWord, Size, FileName };
    enum class Show : uint8_t { None, Text, OneLine, Word, Decimal };

    static constexpr PropListExpander boardList = nullptr;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t set(const ApiInfoRow& row, int32_t board, int32_t item, const std::string& text);
    static int32_t get(const ApiInfoRow& row, int32_t board, int32_t item, const std::string& name, std::string& out);
};
