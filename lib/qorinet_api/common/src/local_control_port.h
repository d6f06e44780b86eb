#pragma once

// The port of the local control link on 127.0.0.1: qorinet-srv listens on it and qorinet-sys
// connects to it, so both take it from the same place. The environment may move it, so that the
// daemons of a test or a bench keep to ports of their own.

#include "qorinet_api/common/src/program_paths.h"

#include <cstdint>
#include <string>

namespace qorinet_api {

struct LocalControlPort {
    static constexpr uint16_t kDefault = 9257;
    static constexpr const char* kVariable = "ZORVATEK_QORINET_CTRL_PORT";

    uint16_t port = kDefault;
    // A value of the variable that names no port, with the port taken instead; empty otherwise.
    std::string warning;
};

// The variable's whole number 1-65535; unset or empty, the default without a word.
LocalControlPort localControlPort(const EnvironmentLookup& environment = processEnvironment);

} // namespace qorinet_api
