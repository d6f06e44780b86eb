#pragma once

#include <signal.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qn_testing {

// SIGPIPE ignored in this process while it lives, as the daemons ignore it.
class ScopedIgnoredSigpipe {
public:
    ScopedIgnoredSigpipe()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~ScopedIgnoredSigpipe() { ::sigaction(SIGPIPE, &previous_, nullptr); }
    ScopedIgnoredSigpipe(const ScopedIgnoredSigpipe&) = delete;
    ScopedIgnoredSigpipe& operator=(const ScopedIgnoredSigpipe&) = delete;

private:
    struct sigaction previous_ {};
};

// The command line that prints the "SigIgn:" line of /proc/self/status of the program it runs.
inline const char* const kPrintIgnoredSignals[] = {"grep", "^SigIgn:", "/proc/self/status"};

// Whether such a line names SIGPIPE; nothing for a text that holds no such line.
inline std::optional<bool> ignoresSigpipe(const std::string& text)
{
    const std::string prefix = "SigIgn:";
    const size_t at = text.find(prefix);
    if (at == std::string::npos)
        return std::nullopt;
    const uint64_t mask = std::stoull(text.substr(at + prefix.size()), nullptr, 16);
    return (mask >> (SIGPIPE - 1) & 1) != 0;
}

} // namespace qn_testing
