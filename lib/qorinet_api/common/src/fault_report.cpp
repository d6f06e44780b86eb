#include "qorinet_api/common/src/fault_report.h"

#include "uni/log/log_core.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace qorinet_api {

void reportFault(const uni::log::ChannelLogger& channel, const std::string& text)
{
    const std::string line = fmt::format("{}: {}\n", program_invocation_short_name, text);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    channel.write(uni::log::UniLogSeverityLevel::ERROR, text);
    uni::log::flushLogCore();
}

void reportWarning(const uni::log::ChannelLogger& channel, const std::string& text)
{
    const std::string line = fmt::format("{}: warning: {}\n", program_invocation_short_name, text);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    channel.write(uni::log::UniLogSeverityLevel::WARNING, text);
    uni::log::flushLogCore();
}

std::string listenFailureText(const uni::Socket& socket, std::string_view role)
{
    const char* transport = dynamic_cast<const uni::TCPSocket*>(&socket) != nullptr ? "TCP" : "UDP";
    const std::string reason =
        socket.openError() != 0 ? std::generic_category().message(socket.openError()) : std::string("not opened");
    return fmt::format("cannot listen on {}:{} ({}, {}): {}", socket.getLocalAddress(), socket.getLocalPort(),
                       transport, role, reason);
}

void reportListenFailure(const uni::log::ChannelLogger& channel, const uni::Socket& socket, std::string_view role)
{
    reportFault(channel, listenFailureText(socket, role));
}

void reportUnopenedListeners(const uni::log::ChannelLogger& channel,
                             const std::vector<std::shared_ptr<uni::TCPSocket>>& sockets, std::string_view role)
{
    for (const auto& socket : sockets) {
        if (socket->getDescriptor() == -1)
            reportListenFailure(channel, *socket, role);
    }
}

} // namespace qorinet_api
