#pragma once

#include <memory>
#include <optional>
#include <string>

namespace uni {

// Exclusive ownership of a resource by one process at a time, through an advisory lock on a
// file that holds the owner's process id. The lock goes with the owning process even when it
// ends without unlocking.
class LockFile {
public:
    virtual ~LockFile() = default;
    virtual bool isLocked() const = 0;
    // True when the file already held data when the lock was taken: its previous owner ended
    // without unlocking.
    virtual bool lastError() const = 0;
    // Releases the lock and removes the file; nothing when the lock is not held.
    virtual void unlock() = 0;
    // The errno of the step that failed to take the lock (EWOULDBLOCK: another process holds
    // it); 0 while held.
    virtual int failure() const = 0;
};

class LockFileImpl final : public LockFile {
public:
    explicit LockFileImpl(std::string path);
    ~LockFileImpl() override;
    LockFileImpl(const LockFileImpl&) = delete;
    LockFileImpl& operator=(const LockFileImpl&) = delete;

    bool isLocked() const override;
    bool lastError() const override;
    // The process id that the previous owner left in the file when lastError() holds, and it
    // can be read.
    std::optional<int> previousOwner() const { return previousOwner_; }
    void unlock() override;
    // Writes this process's id into the held file: a child that inherited the lock across a
    // fork names itself as the owner.
    void recordOwner();
    int failure() const override { return failure_; }

    const std::string& path() const { return path_; }

private:
    void lock();

    std::string path_;
    int descriptor_ = -1;
    bool stale_ = false;
    std::optional<int> previousOwner_;
    int failure_ = 0;
};

// The file of the lock named name: ".lock-<name>".
inline std::string lockFileName(const std::string& name)
{
    return ".lock-" + name;
}

// "<directory>/" + lockFileName(name), locked at once when possible; ask isLocked for the
// outcome.
std::shared_ptr<LockFile> createLockFile(const std::string& directory, const std::string& name);

// The process id that the owner of the lock file at the path wrote, when it can be read.
std::optional<int> lockFileOwner(const std::string& path);

namespace lock_file_detail {
// True when the descriptor's file is still the one reachable at the path: a descriptor of
// a file that its owner removed meanwhile must not count as the lock.
bool refersToPath(int descriptor, const std::string& path);
} // namespace lock_file_detail

} // namespace uni
