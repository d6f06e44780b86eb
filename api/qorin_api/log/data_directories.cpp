#include "qorin_api/log/data_directories.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/safe_file_writer.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace uni {
namespace {

std::string& fallbackRoot()
{
    static std::string root;
    return root;
}

// Joins as the path libraries append: a part that begins with "/" is glued on unchanged,
// any other after a "/" unless the base already ends in one.
std::string join(const std::string& base, const std::string& part)
{
    if (part.empty() || part.front() == '/' || base.empty() || base.back() == '/')
        return base + part;
    return base + "/" + part;
}

bool canWriteProbe(const std::string& directory)
{
    const std::string probe = join(directory, "_wt");
    // Removed again at once: the probe need not survive a power loss.
    if (writeFileSafely(probe, "Test\n", kSharedFileMode, Durability::unsynced))
        return false;
    std::error_code ignored;
    fs::remove(probe, ignored);
    return true;
}

} // namespace

std::string setFallbackRoot(std::string root)
{
    std::swap(fallbackRoot(), root);
    return root;
}

std::error_code createDataDirectories(const fs::path& directory)
{
    fs::path current;
    for (const fs::path& part : directory) {
        if (part.empty())
            continue; // the empty last element of a path that ends in a separator
        current /= part;
        std::error_code unknown; // a status that cannot be read makes mkdir fail with the reason
        if (fs::is_directory(current, unknown))
            continue;
        if (::mkdir(current.c_str(), 0755) != 0) {
            const int error = errno;
            if (error != EEXIST || !fs::is_directory(current, unknown))
                return {error == EEXIST ? ENOTDIR : error, std::generic_category()};
        }
    }
    return {};
}

std::string configDirectoryCandidate()
{
    if (const char* dir = std::getenv("ZORVATEK_QORIN_CONFIG_DIR"))
        return join(dir, "/Qorin");
    if (const char* home = std::getenv("ZORVATEK_HOME"))
        return join(home, "/Qorin");
    const std::string etc = fallbackRoot() + "/etc/Zorvatek";
    if (fs::exists(etc))
        return join(etc, "/Qorin");
    if (const char* home = std::getenv("HOME"))
        return join(home, "/Zorvatek/Qorin");
    return {};
}

int32_t getConfigDirectory(std::string& out)
{
    if (std::string candidate = configDirectoryCandidate(); !candidate.empty())
        out = std::move(candidate);
    if (out.empty())
        return ERROR_COULD_NOT_DETERMINE_CONFIG_PATH;
    // An existing entry is taken as it is, whatever its kind and mode.
    if (fs::exists(out))
        return ERR_NONE;
    return createDataDirectories(out) ? ERROR_COULD_NOT_CREATE_PATH : ERR_NONE;
}

std::vector<std::string> dataDirectoryCandidates(const std::string& subPath, const char* variableName)
{
    std::vector<std::string> candidates;
    if (const char* value = variableName != nullptr ? std::getenv(variableName) : nullptr)
        candidates.push_back(join(join(value, "/Qorin"), subPath));
    if (const char* home = std::getenv("ZORVATEK_HOME"))
        candidates.push_back(join(join(home, "/Qorin"), subPath));
    const std::string var = fallbackRoot() + "/var/opt/Zorvatek";
    if (fs::exists(var))
        candidates.push_back(join(join(var, "/Qorin"), subPath));
    if (const char* home = std::getenv("HOME"))
        candidates.push_back(join(join(home, "/Zorvatek/Qorin"), subPath));
    return candidates;
}

int32_t resolveDataDirectory(std::string& out, const std::string& subPath, const char* variableName)
{
    for (const std::string& candidate : dataDirectoryCandidates(subPath, variableName)) {
        // A directory that cannot be created still gets its probe: the probe decides.
        if (!fs::exists(candidate))
            createDataDirectories(candidate);
        if (canWriteProbe(candidate)) {
            out = candidate;
            break;
        }
    }
    return out.empty() ? ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH : ERR_NONE;
}

int32_t getBackupDirectory(std::string& out)
{
    return resolveDataDirectory(out, "/Backup", "ZORVATEK_QORIN_BACKUP_DIR");
}

int32_t getHwTestDirectory(std::string& out)
{
    return resolveDataDirectory(out, "/HWTest_Results", "ZORVATEK_QORIN_HWTEST_DIR");
}

int32_t getSystemXmlDirectory(std::string& out)
{
    return resolveDataDirectory(out, "/SystemXML", "ZORVATEK_QORIN_SYSTEM_DIR");
}

int32_t getLogDirectory(std::string& out)
{
    return resolveDataDirectory(out, "/LogFiles", "ZORVATEK_QORIN_LOG_DIR");
}

int32_t getPersistenceDirectory(std::string& out)
{
    if (const char* persistence = std::getenv("ZORVATEK_PERSISTANCE")) {
        out = persistence;
        return ERR_NONE;
    }
    return getSystemXmlDirectory(out);
}

char* getApiLibraryDirectory(char* buffer, uint64_t size)
{
    if (buffer == nullptr || size == 0)
        return nullptr;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&getApiLibraryDirectory), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    const std::string path = fs::absolute(info.dli_fname).string();
    std::snprintf(buffer, size, "%s", path.c_str());
    return buffer;
}

char* getTempDirectory(char* buffer, uint64_t size)
{
    if (buffer == nullptr)
        return nullptr;
    const std::string path = getTempDirectoryPath();
    if (size <= path.size())
        return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

std::string getTempDirectoryPath()
{
    return fs::temp_directory_path().string();
}

} // namespace uni
