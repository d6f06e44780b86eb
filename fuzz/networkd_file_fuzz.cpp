// The systemd-networkd unit file reader: whatever the file holds, its normalised form must
// settle, so that the node rewrites the file at most once and never lets it grow.

#include "fuzz_target.h"

#include "qorinet_api/common/src/sysd_network_config.h"

#include <sstream>

namespace fuzz_networkd_file {

qorinet_api::SysDNetworkConfig parsed(const std::string& text)
{
    qorinet_api::SysDNetworkConfig config;
    std::istringstream input(text);
    config.parse(input);
    return config;
}

} // namespace fuzz_networkd_file

QN_FUZZ_TARGET(networkd_file)
{
    using namespace fuzz_networkd_file;
    qorinet_api::SysDNetworkConfig config = parsed(std::string(fuzz::textOf(data, size)));
    qorinet_api::SysDNetworkConfig normalized = config;
    normalized.normalize();
    qorinet_api::SysDNetworkConfig twice = normalized;
    twice.normalize();
    FUZZ_CHECK(twice == normalized);

    const std::string first = config.toString();
    qorinet_api::SysDNetworkConfig reread = parsed(first);
    const std::string second = reread.toString();
    const std::string third = parsed(second).toString();
    FUZZ_CHECK(third == second);
    FUZZ_CHECK(second.size() <= first.size());
    return 0;
}
