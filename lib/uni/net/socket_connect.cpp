#include "uni/net/socket_connect.h"

namespace uni::net {

int32_t connectSocket(const std::string& address, int32_t port, const std::shared_ptr<TCPSocket>& socket)
{
    if (!socket)
        return kUniNullArgument;
    if (socket->getDescriptor() != -1)
        return kUniSystemError;
    socket->setPeerAddress(address, static_cast<uint16_t>(port));
    return socket->connect();
}

int32_t connectFakeSocket(const std::string& address, int32_t port, const std::shared_ptr<TCPSocketFake>& socket)
{
    if (!socket)
        return kUniNullArgument;
    if (socket->isOpen())
        return kUniSystemError;
    socket->setPeerAddress(address, port);
    return socket->connect();
}

} // namespace uni::net
