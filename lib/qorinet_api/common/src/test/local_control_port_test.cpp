/*
 * Checks how an environment value becomes the local control port: a valid port is used, and a bad
 * one gives the default and a warning.
 */
#include "qorinet_api/common/src/local_control_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace local_control_port_test {

using qorinet_api::LocalControlPort;

// Passes in a lookup function instead of changing the process environment, and checks that the
// expected variable is the one asked for.
LocalControlPort readWith(std::optional<std::string> value)
{
    return qorinet_api::localControlPort([value](const char* name) -> std::optional<std::string> {
        EXPECT_STREQ(name, "ZORVATEK_QORINET_CTRL_PORT");
        return value;
    });
}

TEST(LocalControlPort, APortMovesItAndAnythingElseIsNamedWithTheDefaultTaken)
{
    // Unset and empty both mean the default, without a warning. The range ends at 65535, so 65536
    // is refused, and a sign, blank or trailing letter spoils the whole value. The last value
    // exceeds 32 bits and must not wrap round into a valid port.
    const struct {
        std::optional<std::string> value;
        uint16_t port;
        bool warned;
    } cases[] = {
        {std::nullopt, 9257, false}, {"", 9257, false},       {"9300", 9300, false}, {"1", 1, false},
        {"65535", 65535, false},     {"abc", 9257, true},     {"0", 9257, true},     {"70000", 9257, true},
        {"65536", 9257, true},       {"-1", 9257, true},      {"9300x", 9257, true}, {" 9300", 9257, true},
        {"+9300", 9257, true},       {"99999999999", 9257, true},
    };
    for (const auto& c : cases) {
        const std::string shown = c.value.value_or("(unset)");
        const LocalControlPort control = readWith(c.value);
        EXPECT_EQ(control.port, c.port) << shown;
        // The warning repeats the value as it was read; the cases that expect one all have a
        // value, so it can be dereferenced.
        if (c.warned)
            EXPECT_EQ(control.warning, "ZORVATEK_QORINET_CTRL_PORT=" + *c.value +
                                           " is not a port (1-65535); the local control port is 9257");
        else
            EXPECT_EQ(control.warning, "") << shown;
    }
}

} // namespace local_control_port_test
