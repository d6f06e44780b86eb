#pragma once

#include <functional>

namespace qn_testing {

// Exit code of runInVethNamespace when this host cannot make the namespace.
inline constexpr int kNoVethNamespace = 77;

// Runs body in a forked child inside a new user and network namespace (root there, nothing
// changes on the host) that holds a veth pair "qa"/"qb", both up and without addresses. Returns
// the body's result, kNoVethNamespace when the namespace or the pair cannot be made, 100 when
// the child died. The body runs single-threaded in the child: report failures on stderr.
int runInVethNamespace(const std::function<int()>& body);

} // namespace qn_testing
