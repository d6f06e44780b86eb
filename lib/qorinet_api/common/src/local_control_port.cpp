#include "qorinet_api/common/src/local_control_port.h"

#include <fmt/format.h>

#include <charconv>

namespace qorinet_api {

LocalControlPort localControlPort(const EnvironmentLookup& environment)
{
    LocalControlPort control;
    const std::optional<std::string> text = environment(LocalControlPort::kVariable);
    if (!text || text->empty())
        return control;
    unsigned value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error == std::errc() && stop == end && value >= 1 && value <= 65535) {
        control.port = static_cast<uint16_t>(value);
        return control;
    }
    control.warning = fmt::format("{}={} is not a port (1-65535); the local control port is {}",
                                  LocalControlPort::kVariable, *text, control.port);
    return control;
}

} // namespace qorinet_api
