#include "qorinet_api/common/src/program_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace qorinet_api {

namespace {

constexpr char kCommonDocuments[] = "%COMMON_DOCUMENTS%";
constexpr mode_t kDirectoryMode = 0755;

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Why an existing entry is no directory of our own that nobody else may write (one safe to put
// our files in); empty when it is one.
std::string untrustedReason(const std::filesystem::path& path, const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return path.string() + " is a symbolic link";
    if (!S_ISDIR(status.st_mode))
        return path.string() + " is not a directory";
    if (status.st_uid != ::geteuid())
        return fmt::format("{} belongs to user {}, not to user {}", path.string(), status.st_uid, ::geteuid());
    if ((status.st_mode & S_IWOTH) != 0)
        return path.string() + " may be written by every user";
    return {};
}

// Sets the problem when the caller asked for it; false, for the caller's return.
bool refuse(std::string* problem, std::string text)
{
    if (problem != nullptr)
        *problem = std::move(text);
    return false;
}

std::string systemReason(const std::string& what, const std::filesystem::path& path, int error)
{
    return fmt::format("{} {}: {}", what, path.string(), std::strerror(error));
}

} // namespace

std::optional<std::string> processEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string programPathTemplate(int kind, const std::string& programName)
{
    switch (kind) {
    case LOCK_DIRECTORY:
        return "/run/lock/Zorvatek/" + programName;
    case LOG_DIRECTORY:
        return std::string(kCommonDocuments) + "/" + programName + "/log";
    default:
        return {};
    }
}

std::filesystem::path resolvePathPlaceholders(int kind, const ProgramPathContext& context)
{
    std::string base;
    if (const std::optional<std::string> home = context.environment("ZORVATEK_HOME"))
        base = *home;
    else if (const std::optional<std::string> userHome = context.environment("HOME"))
        base = (std::filesystem::path(*userHome) / "Zorvatek").string();

    std::map<std::string, std::string> placeholders;
    if (!base.empty())
        placeholders[kCommonDocuments] = base;

    std::string path = programPathTemplate(kind, context.programName);
    if (kind == LOCK_DIRECTORY)
        path = context.root + path;
    for (const auto& [placeholder, replacement] : placeholders)
        replaceAll(path, placeholder, replacement);

    std::error_code error;
    const std::filesystem::path absolute =
        path.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
    return error ? std::filesystem::path(path) : absolute;
}

bool ensureDirectory(const std::filesystem::path& path, std::string* problem)
{
    if (path.empty())
        return refuse(problem, "no directory is named");
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        std::string reason = untrustedReason(path, status);
        return reason.empty() || refuse(problem, std::move(reason));
    }
    // Not a directory: a level above is none, which the parent's check names.
    if (errno != ENOENT && errno != ENOTDIR)
        return refuse(problem, systemReason("cannot examine", path, errno));

    if (path.has_parent_path() && path.parent_path() != path) {
        const std::filesystem::path parent = path.parent_path();
        std::error_code error;
        if (!std::filesystem::exists(parent, error)) {
            if (error)
                return refuse(problem, systemReason("cannot examine", parent, error.value()));
            if (!ensureDirectory(parent, problem))
                return false;
        } else if (!std::filesystem::is_directory(parent, error)) {
            return refuse(problem, parent.string() + " is not a directory");
        }
    }
    if (::mkdir(path.c_str(), kDirectoryMode) != 0 && errno != EEXIST)
        return refuse(problem, systemReason("cannot create", path, errno));
    // The creation mask may have taken bits away; a racing creator must still pass the checks.
    if (::lstat(path.c_str(), &status) != 0)
        return refuse(problem, systemReason("cannot examine", path, errno));
    if (std::string reason = untrustedReason(path, status); !reason.empty())
        return refuse(problem, std::move(reason));
    if (::chmod(path.c_str(), kDirectoryMode) != 0)
        return refuse(problem, systemReason("cannot set the mode of", path, errno));
    return true;
}

} // namespace qorinet_api
