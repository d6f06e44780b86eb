/*
 * Turns environment variables and fixed bases into the directories the library works in.
 * candidatesOf lists the possible paths in order of preference, and dataDirectory walks that list,
 * creating and probing, until one takes a file. The client folder uses the same list but goes by
 * existence, without a probe. The plain getters discard the reasons for a refusal, while
 * resolveStartUpDirectories collects them for its caller. Only the fallback root is kept between
 * calls.
 */
#include "qorin_api/log/data_directories.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/file_functions.h"
#include "uni/qorin_config_directory.h"
#include "uni/safe_file_writer.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fs = std::filesystem;

namespace uni {
namespace {

// The sub-path must begin with "/": join glues it on as it is and dataFolderNames cuts off its
// first character. A null variable means that no variable of its own names the directory.
struct DataDirectory {
    const char* subPath;
    const char* variable;
};

constexpr DataDirectory kLogDirectory{"/LogFiles", "ZORVATEK_QORIN_LOG_DIR"};
constexpr DataDirectory kSystemXmlDirectory{"/SystemXML", "ZORVATEK_QORIN_SYSTEM_DIR"};
constexpr DataDirectory kHwTestDirectory{"/HWTest_Results", "ZORVATEK_QORIN_HWTEST_DIR"};
constexpr DataDirectory kBackupDirectory{"/Backup", "ZORVATEK_QORIN_BACKUP_DIR"};
constexpr DataDirectory kClientFileDirectory{"/ClientFiles", nullptr};
// In the order start-up takes them.
constexpr DataDirectory kDataDirectories[] = {kLogDirectory, kSystemXmlDirectory, kHwTestDirectory, kBackupDirectory};

std::string& fallbackRoot()
{
    // Built on first use, so it is ready even for a call made while other static objects are being
    // initialised.
    static std::string root;
    return root;
}

// Joins as the path libraries append: a part that begins with "/" is glued on unchanged,
// any other after a "/" unless the base already ends in one.
std::string join(const std::string& base, const std::string& part)
{
    // "/srv" and "/Qorin" give "/srv/Qorin"; "/srv" and "Qorin" give the same. "/srv/" and
    // "/Qorin" give "/srv//Qorin", since a doubled separator is not collapsed.
    if (part.empty() || part.front() == '/' || base.empty() || base.back() == '/')
        return base + part;
    return base + "/" + part;
}

// The probe's error, none when the directory takes files.
std::error_code writeProbe(const std::string& directory)
{
    // A name of its own each time: a link planted under a fixed name would fail the probe.
    const std::string probe = uniqueFilePath(directory.c_str(), "wt");
    // Removed again at once: the probe need not survive a power loss.
    if (const std::error_code error = writeFileSafely(probe, "Test\n", kSharedFileMode, Durability::unsynced))
        return error;
    // The write has already answered the question, so a failed removal does not count against the
    // directory.
    std::error_code ignored;
    fs::remove(probe, ignored);
    return {};
}

// Fills the reason only for a caller that asked for it.
void explain(std::string* reason, std::string text)
{
    if (reason != nullptr)
        *reason = std::move(text);
}

int32_t configDirectory(std::string& out, std::string* reason)
{
    // Without a candidate, out keeps what the caller passed in, and a text that is not empty is
    // then used as the directory.
    if (std::string candidate = configDirectoryCandidate(); !candidate.empty())
        out = std::move(candidate);
    if (out.empty()) {
        explain(reason, "no configuration directory: none of ZORVATEK_QORIN_CONFIG_DIR, ZORVATEK_HOME and HOME is "
                        "set, and " + fallbackRoot() + "/etc/Zorvatek does not exist");
        return ERROR_COULD_NOT_DETERMINE_CONFIG_PATH;
    }
    // An existing entry is taken as it is, whatever its kind and mode.
    if (fs::exists(out))
        return ERR_NONE;
    // Unlike the data directories, the configuration directory gets no write probe.
    if (const std::error_code error = createDataDirectories(out)) {
        explain(reason, "cannot create the configuration directory " + out + ": " + error.message());
        return ERROR_COULD_NOT_CREATE_PATH;
    }
    return ERR_NONE;
}

// A data directory's candidate and what put it on the list: a variable's name, or the
// fixed base that exists.
struct Candidate {
    std::string path;
    std::string origin;
};

// The order of the pushes is the order of preference. For "/LogFiles", ZORVATEK_HOME=/opt/z gives
// "/opt/z/Qorin/LogFiles" and HOME=/home/u gives "/home/u/Zorvatek/Qorin/LogFiles".
std::vector<Candidate> candidatesOf(const std::string& subPath, const char* variableName)
{
    std::vector<Candidate> candidates;
    // The outer test keeps a null name away from getenv, as for the client folder, which has no
    // variable.
    if (const char* value = variableName != nullptr ? std::getenv(variableName) : nullptr)
        candidates.push_back({join(join(value, "/Qorin"), subPath), variableName});
    if (const char* home = std::getenv("ZORVATEK_HOME"))
        candidates.push_back({join(join(home, "/Qorin"), subPath), "ZORVATEK_HOME"});
    const std::string var = fallbackRoot() + "/var/opt/Zorvatek";
    // The fixed base is listed only when it exists; the bases from variables are listed unchecked
    // and may be created later.
    if (fs::exists(var))
        candidates.push_back({join(join(var, "/Qorin"), subPath), "/var/opt/Zorvatek"});
    if (const char* home = std::getenv("HOME"))
        candidates.push_back({join(join(home, "/Zorvatek/Qorin"), subPath), "HOME"});
    return candidates;
}

// reason: why none could be taken; taken: set when one was, after others were refused.
int32_t dataDirectory(std::string& out, const std::string& subPath, const char* variableName, std::string* reason,
                      std::string* taken = nullptr)
{
    std::string refused; // each candidate refused, what named it and why
    for (const Candidate& candidate : candidatesOf(subPath, variableName)) {
        // A directory that cannot be created still gets its probe: the probe decides.
        std::error_code error;
        if (!fs::exists(candidate.path))
            error = createDataDirectories(candidate.path);
        if (const std::error_code probe = writeProbe(candidate.path); !probe) {
            out = candidate.path;
            // A text in refused means that a better candidate was passed over, which start-up
            // reports. When the first candidate is taken, taken stays as it was.
            if (!refused.empty())
                explain(taken, "no writable directory for " + subPath + ": " + refused + "; " + candidate.path + " (" +
                                   candidate.origin + ") is taken instead");
            break;
        } else if (!error) {
            // An error from creating the directory is the earlier cause, so the probe's error is
            // reported only when there was none.
            error = probe;
        }
        refused += (refused.empty() ? "" : "; ") + candidate.path + " (" + candidate.origin + "): " + error.message();
    }
    // Tests the text and not the loop's outcome, so a path the caller left in out counts as
    // success even when each candidate was refused. Callers that need a fresh answer must pass an
    // empty text.
    if (!out.empty())
        return ERR_NONE;
    const std::string variable = variableName != nullptr ? std::string(variableName) + ", " : std::string();
    // An empty refused here means there were no candidates at all, which gets a message of its
    // own.
    explain(reason, refused.empty() ? "no directory for " + subPath + ": none of " + variable +
                                          "ZORVATEK_HOME and HOME is set, and " + fallbackRoot() +
                                          "/var/opt/Zorvatek does not exist"
                                    : "no writable directory for " + subPath + ": " + refused);
    return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
}

} // namespace

std::string setFallbackRoot(std::string root)
{
    // After the swap, root holds the previous value, which the caller can pass back to restore it.
    std::swap(fallbackRoot(), root);
    return root;
}

// Works from the top down: for "/srv/Qorin/LogFiles" it tests "/", "/srv", "/srv/Qorin" and then
// the whole path, making what is missing. After a failure, the parents already made stay.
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
            // Saved at once, because the is_directory call below may change errno.
            const int error = errno;
            // EEXIST is no failure when a directory is there now, as when another process made it
            // after the test above. Anything else in the way is reported as ENOTDIR.
            if (error != EEXIST || !fs::is_directory(current, unknown))
                return {error == EEXIST ? ENOTDIR : error, std::generic_category()};
        }
    }
    return {};
}

std::string configDirectoryCandidate()
{
    return qorinConfigDirectory(fallbackRoot());
}

int32_t getConfigDirectory(std::string& out)
{
    return configDirectory(out, nullptr);
}

std::vector<std::string> dataDirectoryCandidates(const std::string& subPath, const char* variableName)
{
    std::vector<std::string> paths;
    for (Candidate& candidate : candidatesOf(subPath, variableName))
        paths.push_back(std::move(candidate.path));
    return paths;
}

int32_t resolveDataDirectory(std::string& out, const std::string& subPath, const char* variableName)
{
    return dataDirectory(out, subPath, variableName, nullptr);
}

int32_t resolveStartUpDirectories(std::string& failure, std::vector<std::string>& replaced)
{
    std::string directory;
    if (const int32_t result = configDirectory(directory, &failure); result != 0)
        return result;
    for (const DataDirectory& data : kDataDirectories) {
        // Without this, the previous directory's path would make dataDirectory report success even
        // if it found none.
        directory.clear();
        std::string taken;
        if (const int32_t result = dataDirectory(directory, data.subPath, data.variable, &failure, &taken); result != 0)
            return result;
        if (!taken.empty())
            replaced.push_back(std::move(taken));
    }
    return ERR_NONE;
}

std::vector<std::string> dataFolderNames()
{
    std::vector<std::string> names;
    for (const DataDirectory& data : kDataDirectories)
        names.emplace_back(data.subPath + 1); // less its leading '/'
    // Added by hand, because the client folder is not in kDataDirectories and so start-up does not
    // create it.
    names.emplace_back(kClientFileDirectory.subPath + 1);
    return names;
}

int32_t getBackupDirectory(std::string& out)
{
    return resolveDataDirectory(out, kBackupDirectory.subPath, kBackupDirectory.variable);
}

int32_t getHwTestDirectory(std::string& out)
{
    return resolveDataDirectory(out, kHwTestDirectory.subPath, kHwTestDirectory.variable);
}

int32_t getSystemXmlDirectory(std::string& out)
{
    return resolveDataDirectory(out, kSystemXmlDirectory.subPath, kSystemXmlDirectory.variable);
}

int32_t getLogDirectory(std::string& out)
{
    return resolveDataDirectory(out, kLogDirectory.subPath, kLogDirectory.variable);
}

int32_t findClientFileDirectory(std::string& out)
{
    for (Candidate& candidate : candidatesOf(kClientFileDirectory.subPath, kClientFileDirectory.variable)) {
        std::error_code unknown;
        // symlink_status does not follow links, so a link whose target is missing still counts as
        // an entry, and so does one whose status cannot be read.
        if (fs::symlink_status(candidate.path, unknown).type() != fs::file_type::not_found) {
            out = std::move(candidate.path);
            return ERR_NONE;
        }
    }
    return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
}

int32_t getClientFileDirectory(std::string& out)
{
    // An existing folder wins over a better place where none exists yet: one under HOME stays in
    // use after ZORVATEK_HOME is set, as long as no client folder exists there.
    if (findClientFileDirectory(out) == ERR_NONE)
        return ERR_NONE;
    for (Candidate& candidate : candidatesOf(kClientFileDirectory.subPath, kClientFileDirectory.variable)) {
        // An error code that tests false means the directory was created.
        if (!createDataDirectories(candidate.path)) {
            out = std::move(candidate.path);
            return ERR_NONE;
        }
    }
    return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
}

int32_t getPersistenceDirectory(std::string& out)
{
    // Taken without the "/Qorin" part that the other directories get.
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
    // Asks the loader which object file contains this very function, hence its own address.
    if (::dladdr(reinterpret_cast<void*>(&getApiLibraryDirectory), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // The loader may report a relative name; it is completed from the current working directory.
    const std::string path = fs::absolute(info.dli_fname).string();
    std::snprintf(buffer, size, "%s", path.c_str());
    return buffer;
}

char* getTempDirectory(char* buffer, uint64_t size)
{
    if (buffer == nullptr)
        return nullptr;
    const std::string path = getTempDirectoryPath();
    // The size must exceed the length to leave room for the terminating zero: "/tmp" needs 5
    // bytes.
    if (size <= path.size())
        return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

std::string getTempDirectoryPath()
{
    // This overload throws filesystem_error when the path found is not a directory.
    return fs::temp_directory_path().string();
}

} // namespace uni
