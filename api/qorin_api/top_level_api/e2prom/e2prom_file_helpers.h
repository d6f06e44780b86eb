#pragma once

#include <cstdint>
#include <string>

// True when the path exists as anything; other file-system errors throw
// std::filesystem::filesystem_error.
bool pathExists(const std::string& path);
// Size in bytes of the file; a file-system error throws.
uint64_t fileSize(const std::string& path);
// Removes the file; false when it did not exist or could not be removed.
bool removeFileIfExists(const std::string& path);
