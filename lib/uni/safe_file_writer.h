#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace uni {

// Readable by everyone, changed only by the writer. Anything private gets 0600.
constexpr mode_t kSharedFileMode = 0644;

// What makes a written file survive a power loss: its data on the medium before it is renamed
// into place, and the directory's entry after. Tests replace it to see the order and to fail
// a step.
class IfFileSync {
public:
    virtual ~IfFileSync() = default;
    // 0, or the errno value of the failure.
    virtual int syncFile(int descriptor) = 0;
    virtual int syncDirectory(const std::string& directory) = 0;
};

// Installs the syncing (nullptr: fsync again) and returns the one before; for tests.
IfFileSync* setFileSync(IfFileSync* sync);

// Whether a written file must survive a power loss. Only a file that is removed again at once
// (a directory's write probe) goes without the syncs.
enum class Durability { synced, unsynced };

// The one way the library and the daemons, which run as root, write a file. The content goes
// to a new temporary file beside the path (opened with O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC),
// whose mode is set on the descriptor whatever the creation mask; when every write, the sync
// of the data and the close succeeded it is renamed over the path, and the directory is synced
// so that the rename itself lasts. It creates the path or replaces a regular file there; a path
// that names anything else is refused before and again right before the rename, and left as it
// is: a link (ELOOP, never followed), a folder (EISDIR), a device, FIFO or socket (EINVAL). No
// existing file's mode is touched. On failure before the rename the path keeps what it held
// and the temporary file is removed.
class SafeFileWriter {
public:
    SafeFileWriter(const std::string& path, mode_t mode, Durability durability = Durability::synced);
    // Removes the temporary file unless the content was committed.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Appends bytes. After the first failure it writes nothing more and answers false.
    bool write(const void* data, size_t size);
    // Syncs and closes the temporary file, renames it over the path and syncs the directory.
    // Answers the first failure of the whole write (open, mode, write, sync, close, rename),
    // empty when the file is in place for good. A failed directory sync comes last: the path
    // then holds the new content, which a power loss may still take back.
    std::error_code commit();

private:
    void fail(int error);
    void discard();

    std::string path_;
    Durability durability_;
    std::string temporary_;
    int descriptor_ = -1;
    std::error_code error_;
};

// The whole content in one call, as SafeFileWriter writes it.
std::error_code writeFileSafely(const std::string& path, std::string_view content, mode_t mode,
                                Durability durability = Durability::synced);

// The way a file that grows in place (a log file) is opened: O_WRONLY|O_CREAT|O_APPEND|
// O_NOFOLLOW|O_CLOEXEC, so a link planted at the path fails the open (ELOOP) and its target
// stays untouched. A file it creates gets `mode` whatever the creation mask; an existing one
// keeps its mode. Anything but a regular file is refused (a planted FIFO cannot block the
// open). truncate empties the file through the descriptor. Answers the descriptor, or -1 with
// the reason in `error`.
int openAppendFileSafely(const std::string& path, mode_t mode, bool truncate, std::error_code& error);

// The way a file a client names is read: opened with O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC, so a
// link at the path fails (ELOOP) and a planted FIFO or device cannot block the caller; then
// anything but a regular file is refused on the descriptor (EINVAL), and so is one larger than
// maxBytes (EFBIG), before a byte is read. `content` holds the file only on success.
std::error_code readFileSafely(const std::string& path, size_t maxBytes, std::string& content);

// The reason of a failure of the functions above in the operator's words: their own refusals
// ("a symbolic link", "a folder", "not a regular file", "too large") and otherwise the
// system's text.
std::string fileRefusalText(const std::error_code& error);

// Writes every byte to the descriptor, going on after interruptions and partial writes.
std::error_code writeAll(int descriptor, const void* data, size_t size);

} // namespace uni
