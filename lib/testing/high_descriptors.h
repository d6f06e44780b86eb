#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace qn_testing {

// Takes every free descriptor number below floor while it lives, so that the next descriptor
// this process opens is numbered floor or above, as in a daemon whose launcher left that many
// open. The soft limit of open files is raised as far as that needs, and set back afterwards.
class ScopedHighDescriptors {
public:
    explicit ScopedHighDescriptors(int floor)
    {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        // Room above the floor for what the test opens there.
        const auto wanted = static_cast<rlim_t>(floor) + 256;
        if (previous_.rlim_cur < wanted) {
            rlimit raised = previous_;
            raised.rlim_cur = std::min(wanted, previous_.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &raised);
        }
        for (;;) {
            const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
                break;
            if (descriptor >= floor) {
                ::close(descriptor);
                reached_ = true;
                break;
            }
            held_.push_back(descriptor);
        }
    }
    ~ScopedHighDescriptors()
    {
        for (const int descriptor : held_)
            ::close(descriptor);
        ::setrlimit(RLIMIT_NOFILE, &previous_);
    }
    ScopedHighDescriptors(const ScopedHighDescriptors&) = delete;
    ScopedHighDescriptors& operator=(const ScopedHighDescriptors&) = delete;

    // False when the limit of open files kept the floor out of reach.
    bool reached() const { return reached_; }

private:
    rlimit previous_ {};
    std::vector<int> held_;
    bool reached_ = false;
};

} // namespace qn_testing
