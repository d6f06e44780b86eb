/*
 * Forks a child that moves itself into fresh user and network namespaces, adds the veth pair with
 * the ip command and runs the caller's function there. The child's exit code carries the outcome
 * back to the waiting parent, so results must fit in 0 to 255 and differ from 77 and 100 to be
 * told apart.
 */
#include "testing/veth_namespace.h"

#include "uni/command_runner.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qn_testing {

namespace {

bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd == -1)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

[[noreturn]] void enterNamespaceAndRun(const std::function<int()>& body)
{
    // Read before unshare, after which the unmapped ids would show as the overflow id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // An unprivileged process may write gid_map only after setgroups is denied.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0 || !writeProcFile("/proc/self/setgroups", "deny")
        || !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
        || !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        ::_exit(kNoVethNamespace);
    uni::SpawnCommandRunner runner;
    const std::vector<std::vector<std::string>> setup {
        {"ip", "link", "add", "qa", "type", "veth", "peer", "name", "qb"},
        {"ip", "link", "set", "qa", "up"},
        {"ip", "link", "set", "qb", "up"},
    };
    for (const auto& argv : setup) {
        if (!runner.run(argv).succeeded())
            ::_exit(kNoVethNamespace);
    }
    ::_exit(body());
}

} // namespace

int runInVethNamespace(const std::function<int()>& body)
{
    // The child leaves through _exit, so it runs none of the exit handlers inherited from the
    // parent.
    const pid_t child = ::fork();
    if (child == 0)
        enterNamespaceAndRun(body);
    if (child < 0)
        return kNoVethNamespace;
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return 100;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace qn_testing
