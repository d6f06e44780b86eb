#pragma once

#include "uni/net/socket_fake.h"
#include "uni/net/tcp_socket.h"

#include <cstdint>
#include <memory>
#include <string>

namespace uni::net {

// Connects a closed shared stream socket to address:port. -9 when it is open already (it is
// left as it is), -4 for a null socket, else the connect result: 0 or -16 (closed again).
int32_t connectSocket(const std::string& address, int32_t port, const std::shared_ptr<TCPSocket>& socket);
// The same for an in-process fake socket, through the fake socket registry.
int32_t connectFakeSocket(const std::string& address, int32_t port, const std::shared_ptr<TCPSocketFake>& socket);

} // namespace uni::net
