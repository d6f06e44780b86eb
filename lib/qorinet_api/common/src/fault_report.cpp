#include "qorinet_api/common/src/fault_report.h"

#include "uni/log/log_core.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace qorinet_api {

namespace {

void report(const uni::log::ChannelLogger& channel, uni::log::UniLogSeverityLevel::T level, std::string_view kind,
            const std::string& text)
{
    const std::string line = fmt::format("{}: {}{}\n", program_invocation_short_name, kind, text);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Whatever the daemon's log level: what the operator was told on the terminal is in the log.
    uni::log::writeAtAnyLevel(channel, level, text);
    uni::log::flushLogCore();
}

} // namespace

void reportFault(const uni::log::ChannelLogger& channel, const std::string& text)
{
    report(channel, uni::log::UniLogSeverityLevel::ERROR, "", text);
}

void reportWarning(const uni::log::ChannelLogger& channel, const std::string& text)
{
    report(channel, uni::log::UniLogSeverityLevel::WARNING, "warning: ", text);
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
