#include "uni/net/socket_handle.h"

namespace uni::net {

template class SocketGroup<TCPSocket>;
template class SocketGroup<UDPSocket>;
template class SocketGroup<TCPSocketFake>;
template class SocketGroup<UDPSocketFake>;
template class SocketHandle<TCPSocket>;
template class SocketHandle<UDPSocket>;
template class SocketHandle<TCPSocketFake>;
template class SocketHandle<UDPSocketFake>;
template class ServerSocketHandle<TCPSocket>;
template class ServerSocketHandle<TCPSocketFake>;

} // namespace uni::net
