#include "qorin_api/top_level_api/parameters/api_props/api_info_frame.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/api_props/plain_file_name.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

namespace api_info_frame {

using Store = ApiInfoFamily::Store;
using Show = ApiInfoFamily::Show;
using WordSetting = LogSetting<int>;
using SizeSetting = LogSetting<uint64_t>;
using FileSetting = LogSetting<std::string, const std::string&>;

constexpr int32_t kAnyKind = static_cast<int32_t>(0xffff0000u);
constexpr int32_t kNotFound = 0x7ffff800; // the code of LogSettingNameTable's last row

// Digits only, no sign or blanks, at most 2^64 - 1.
bool parseUInt64(const std::string& text, uint64_t& out)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

// The plain name a log file setting gives: the name itself, or the name of a file directly in
// the log folder, the path a read of the setting answers; none for any other path.
std::optional<std::string> logFileName(const std::string& text)
{
    if (isPlainFileName(text))
        return text;
    const std::filesystem::path path(text);
    const std::string name = path.filename().string();
    const std::filesystem::path folder = uni::log::logFileFolder();
    if (name.empty() || !isPlainFileName(name) || path.parent_path() != folder)
        return std::nullopt;
    return name;
}

int32_t storeWord(const WordSetting& setting, int32_t kind, const std::string& text)
{
    const int32_t code = lookupUnitCode(text.c_str(), kind, LogSettingNameTable);
    if (code == kNotFound)
        return ERR_PARAM_INVALID;
    setting.apply(code & 0xffff);
    return QorinConfig::instance().setValue(setting.configKey, text) != 0 ? 0 : ERROR_API_CONFIG_KEY_NOT_FOUND;
}

int32_t store(const ApiInfoRow& row, const std::string& text)
{
    switch (row.store) {
    case Store::Word:
        return storeWord(std::get<WordSetting>(row.member), row.words, text);
    case Store::AnyWord:
        return storeWord(std::get<WordSetting>(row.member), kAnyKind, text);
    case Store::Size: {
        uint64_t size = 0;
        if (!parseUInt64(text, size))
            return ERR_PARAM_INVALID;
        std::get<SizeSetting>(row.member).apply(size);
        return 0;
    }
    case Store::FileName: {
        const std::optional<std::string> name = logFileName(text);
        if (!name)
            return ERR_PARAM_INVALID;
        std::get<FileSetting>(row.member).apply(*name);
        return 0;
    }
    default:
        return ERR_INTERNAL_ERROR;
    }
}

std::string text(const ApiInfoRow& row)
{
    if (const auto* setting = std::get_if<FileSetting>(&row.member))
        return setting->read();
    return versionInfo().*std::get<std::string VersionInfo::*>(row.member);
}

std::string shown(const ApiInfoRow& row)
{
    switch (row.show) {
    case Show::OneLine: {
        std::string line = text(row);
        std::replace(line.begin(), line.end(), '\r', ' ');
        std::replace(line.begin(), line.end(), '\n', ' ');
        return line;
    }
    case Show::Word:
        return lookupUnitName(std::get<WordSetting>(row.member).read(), row.words, LogSettingNameTable);
    case Show::Decimal:
        return std::to_string(std::get<SizeSetting>(row.member).read());
    default:
        return text(row);
    }
}

} // namespace api_info_frame

int32_t ApiInfoFamily::set(const ApiInfoRow& row, int32_t, int32_t, const std::string& text)
{
    return api_info_frame::store(row, text);
}

int32_t ApiInfoFamily::get(const ApiInfoRow& row, int32_t, int32_t, const std::string&, std::string& out)
{
    out = api_info_frame::shown(row);
    return 0;
}
