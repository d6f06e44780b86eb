/*
 * Creates a probe file, tries to hand it to each user in turn, and reports the first refusal as
 * text a test can show.
 */
#include "testing/file_owner_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qn_testing {

std::optional<std::string> whyFilesCannotGoTo(const std::filesystem::path& dir, std::initializer_list<uid_t> users)
{
    const std::filesystem::path probe = dir / "owner-probe";
    // O_EXCL makes a file already there an error, so the chown and unlink below only touch the
    // probe made here.
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return "no probe file " + probe.string() + ": " + std::strerror(errno);
    std::optional<std::string> why;
    for (const uid_t user : users) {
        // A group of -1 leaves the group unchanged, so only the owner is tested.
        if (::fchown(fd, user, static_cast<gid_t>(-1)) != 0) {
            why = "a file cannot be given to user " + std::to_string(user) + " here (chown: " + std::strerror(errno) +
                  ")";
            break;
        }
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return why;
}

} // namespace qn_testing
