#include "qorin_api/low_level_api/enclosure_mgr/enclosure_store.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/config/library_files.h"
#include "uni/safe_file_writer.h"

#include <filesystem>
#include <string_view>

namespace enclosure_store_detail {

namespace fs = std::filesystem;

std::string configDirectory()
{
    std::string directory;
    if (uni::getConfigDirectory(directory) != 0)
        return {};
    return directory;
}

bool writeInConfigDirectory(const std::string& name, const uint8_t* bytes, size_t length)
{
    const std::string directory = configDirectory();
    if (directory.empty() || (bytes == nullptr && length != 0))
        return false;
    const std::string_view content(reinterpret_cast<const char*>(bytes), length);
    return !uni::writeFileSafely((fs::path(directory) / name).string(), content, uni::kSharedFileMode);
}

} // namespace enclosure_store_detail

bool writeEnclosureStore(const uint8_t* bytes, size_t length)
{
    return enclosure_store_detail::writeInConfigDirectory(library_files::kEnclosureStore, bytes, length);
}

bool deleteEnclosureStore()
{
    const std::string directory = enclosure_store_detail::configDirectory();
    if (directory.empty())
        return false;
    std::error_code error;
    return std::filesystem::remove(std::filesystem::path(directory) / library_files::kEnclosureStore,
                                   error);
}

bool writeEnclosureRedirectFile(const std::string& name, const uint8_t* bytes, size_t length)
{
    return isEnclosureRedirectName(name) && enclosure_store_detail::writeInConfigDirectory(name, bytes, length);
}
