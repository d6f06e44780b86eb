#pragma once

// Faults that keep a daemon from serving as it was asked, told the operator where the fault is
// known: one line on standard error and an error record that reaches the log file at once.

#include "uni/channel_logger.h"
#include "uni/net/tcp_socket.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qorinet_api {

// "<program>: <text>" on standard error; the text as an error record of the channel, which
// every log level lets through, and the log flushed so that the record does not wait for the
// log's own thread.
void reportFault(const uni::log::ChannelLogger& channel, const std::string& text);
// The same for an input the daemon could not take as it was given while it serves on: the line
// reads "<program>: warning: <text>", the record is a warning.
void reportWarning(const uni::log::ChannelLogger& channel, const std::string& text);

// "cannot listen on 127.0.0.1:9237 (TCP, control): Address already in use" for a listening
// stream socket or a receiving datagram socket whose open failed; role names the service.
std::string listenFailureText(const uni::Socket& socket, std::string_view role);
void reportListenFailure(const uni::log::ChannelLogger& channel, const uni::Socket& socket, std::string_view role);
// Reports every socket of the list that is not open.
void reportUnopenedListeners(const uni::log::ChannelLogger& channel,
                             const std::vector<std::shared_ptr<uni::TCPSocket>>& sockets, std::string_view role);

} // namespace qorinet_api
