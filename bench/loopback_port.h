#pragma once

// The local port a socket was bound to (the system's choice when it asked for port 0).

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

inline uint16_t boundPort(int descriptor)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}
