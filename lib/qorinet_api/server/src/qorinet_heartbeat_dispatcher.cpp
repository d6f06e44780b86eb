#include "qorinet_api/server/src/qorinet_heartbeat_dispatcher.h"

#include "uni/channel_logger.h"

#include <sys/time.h>

#include <algorithm>

namespace qorinet_api {

namespace {

UNI_CHANNEL_LOGGER(qnhb)

constexpr int32_t kHeartbeatWaitMs = 50;

void logHeartbeat(const char* text)
{
    unilogger_qnhb().write(uni::log::UniLogSeverityLevel::INFO, text);
}

int64_t timeOfDayUs()
{
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

} // namespace

QORINetHeartbeatDispatcher::QORINetHeartbeatDispatcher() : QORINetHeartbeatDispatcher(&timeOfDayUs) {}

QORINetHeartbeatDispatcher::QORINetHeartbeatDispatcher(WallClock clock)
    : uni::Thread("QORINet_Heartbeat_Dispatcher", true), clock_(std::move(clock))
{
}

QORINetHeartbeatDispatcher::~QORINetHeartbeatDispatcher()
{
    detach();
    stop();
}

bool QORINetHeartbeatDispatcher::isActive() const
{
    const State state = threadState();
    return state == Starting || state == Running;
}

int QORINetHeartbeatDispatcher::attach(MessageSendQueue* connection)
{
    if (connection == nullptr)
        return kQnNullArgument;
    logHeartbeat("##SRVHD## attach");
    if (isActive())
        detach();
    // The thread has ended (or never ran): nothing reads it now.
    connection_ = connection;
    start();
    started_.wait();
    logHeartbeat("##SRVHD## attach DONE");
    return 0;
}

void QORINetHeartbeatDispatcher::detach()
{
    logHeartbeat("##SRVHD## detach");
    if (isActive()) {
        events_.post(EndLoop, nullptr, 0);
        stop();
        connection_ = nullptr;
    }
    logHeartbeat("##SRVHD## detach DONE");
}

void QORINetHeartbeatDispatcher::addHeartbeat(int command)
{
    std::lock_guard<std::mutex> hold(registrationsLock_);
    registrations_.push_back({command, clock_()});
    // The calling thread scans here in place of a wake-up of the dispatcher's: a heartbeat
    // of another running command that fell due is not held back until the next wait ends.
    // The new registration alone is not due.
    if (registrations_.size() > 1 && isActive())
        sendDueHeartbeats();
}

void QORINetHeartbeatDispatcher::removeHeartbeat(int command)
{
    {
        std::lock_guard<std::mutex> hold(registrationsLock_);
        if (std::erase_if(registrations_, [command](const Registration& r) { return r.command == command; }) != 0)
            return;
    }
    if (!isActive())
        return;
    events_.send(Scan, nullptr, 0);
}

void QORINetHeartbeatDispatcher::sendDueHeartbeats()
{
    for (Registration& registration : registrations_) {
        if (clock_() - registration.last <= kIntervalUs)
            continue;
        const auto command = static_cast<uint16_t>((registration.command | kHeartbeatBit) & 0xFFFF);
        // A failed send is the command server's to notice on its own side.
        connection_->send(nullptr, command, 0);
        registration.last = clock_();
    }
}

void QORINetHeartbeatDispatcher::run()
{
    started_.post();
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(registrationsLock_);
            sendDueHeartbeats();
        }
        int32_t id = 0;
        uint32_t length = 0;
        if (events_.wait(id, length, kHeartbeatWaitMs) < 0)
            continue;
        events_.complete(0);
        if (id == EndLoop)
            return;
        // Any other event asks for no more than the scan at the top of the loop.
    }
}

} // namespace qorinet_api
