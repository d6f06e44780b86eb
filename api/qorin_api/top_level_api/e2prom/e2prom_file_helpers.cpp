#include "qorin_api/top_level_api/e2prom/e2prom_file_helpers.h"

#include "uni/file_functions.h"

#include <filesystem>

bool pathExists(const std::string& path)
{
    return std::filesystem::exists(std::filesystem::path(path));
}

uint64_t fileSize(const std::string& path)
{
    return std::filesystem::file_size(std::filesystem::path(path));
}

bool removeFileIfExists(const std::string& path)
{
    return uni::removeIfExists(path);
}
