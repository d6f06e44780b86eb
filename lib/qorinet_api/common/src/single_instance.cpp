/*
 * Holds a lock file named after the program and the port for as long as the object lives. The
 * constructor settles the outcome: lock held, refused because another process has it, or failed
 * for a different reason. In that last case held() and refused() are both false and only problem()
 * tells why.
 */
#include "qorinet_api/common/src/single_instance.h"

#include "uni/api_support/lock_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace qorinet_api {

SingleInstance::SingleInstance(const ProgramPathContext& context, int port)
{
    const std::filesystem::path directory = resolvePathPlaceholders(LOCK_DIRECTORY, context);
    const std::string path = (directory / fmt::format("{}.{}.lock", context.programName, port)).string();
    if (std::string reason; !ensureDirectory(directory, &reason)) {
        problem_ = fmt::format("lock directory {} is not usable: {}", directory.string(), reason);
        return;
    }
    auto lock = std::make_unique<uni::LockFileImpl>(path);
    if (lock->isLocked()) {
        // The lock is held in this branch, and lastError() then marks a takeover; without a known
        // previous owner the text names only the file.
        if (lock->lastError()) {
            const std::optional<int> owner = lock->previousOwner();
            takeOver_ = owner ? fmt::format("took over the lock file {} of process {}, which ended without removing it",
                                            path, *owner)
                              : fmt::format("took over the lock file {}, which a process that ended left behind", path);
        }
        lock_ = std::move(lock);
        return;
    }
    const int error = lock->failure();
    // This error alone counts as another running instance; the owner's number is added to the text
    // when it can be read.
    if (error == EWOULDBLOCK) {
        refused_ = true;
        if (const std::optional<int> owner = uni::lockFileOwner(path))
            problem_ = fmt::format("already running on port {} as process {} (lock file {})", port, *owner, path);
        else
            problem_ = fmt::format("already running on port {} (lock file {})", port, path);
        return;
    }
    problem_ = fmt::format("cannot take the lock file {}{}{}", path, error != 0 ? ": " : "",
                           error != 0 ? std::strerror(error) : "");
}

// Defined here because the header only declares LockFileImpl, and unique_ptr needs the complete
// type to delete it.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::held() const
{
    return lock_ != nullptr;
}

bool SingleInstance::refused() const
{
    return refused_;
}

void SingleInstance::recordOwner()
{
    if (lock_)
        lock_->recordOwner();
}

} // namespace qorinet_api
