#include "qorin_api/model/config/exclusive_lock_folder.h"

#include "uni/file_functions.h"

#include <sys/stat.h>

#include <filesystem>

bool isTrustedLockFolder(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    if (path != "/" && (path.back() == '/' || std::filesystem::path(path).lexically_normal().string() != path))
        return false;
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && uni::isTrustedStatus(status);
}
