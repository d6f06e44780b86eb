/*
 * Moves CAN frames between the kernel's raw CAN sockets and the API's readers and writers.
 * startChannel opens a socket pair and registers the receiving one with epoll; run then waits for
 * events, and receiveFrom turns a received frame into a queued one with a relative time. The read
 * functions take frames out of that queue, while writeFrame goes straight to the channel's
 * transmit socket. open has to come before startChannel, which needs the epoll descriptor made
 * there. Frames are kept only once a queue capacity is set and an acquisition start is known.
 */
#include "qorin_api/top_level_api/can/socket_can_private_impl.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <linux/can/raw.h>
#include <linux/net_tstamp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace can {

using socket_can::FrameTime;
using socket_can::SocketCanQueuedFrame;

namespace {

// Bounds one wait, so the receive loop gets back to checking run_ even when no event arrives.
constexpr int kWaitMs = 100;
constexpr int kThreadPriority = 1;
// 2 ms: how long writeFrame refuses frames after a write that failed for another reason than a
// full queue.
constexpr int64_t kBackoffNs = 2000000;
constexpr int kTimestamping = SOF_TIMESTAMPING_RX_SOFTWARE | SOF_TIMESTAMPING_SOFTWARE | SOF_TIMESTAMPING_RAW_HARDWARE;
constexpr size_t kControlBytes = 88;

std::string socketName(int32_t channel)
{
    return "can" + std::to_string(channel);
}

} // namespace

// Members are set up in the order of their declaration: services_ keeps the object alive that os_
// refers to, and the deadline reads the clock through os_. With the present time as deadline the
// first write is not held back.
SocketCANPrivateImpl::SocketCANPrivateImpl(int board, SocketCanServices services)
    : uni::Thread("QORIN::SocketCAN", true),
      board_(board),
      link_(can_socket_utils_proxy::SocketUtilProxy::forBoard(board)),
      services_(std::move(services)),
      os_(*services_.os),
      backoffDeadline_(os_.steadyNanoseconds())
{
}

// The thread is stopped before the descriptors it works on are closed. After a close the tables
// are empty and both descriptors are -1, which closeSocket passes over, so nothing is closed
// twice.
SocketCANPrivateImpl::~SocketCANPrivateImpl()
{
    stopThread();
    for (const auto& [channel, socket] : receive_)
        closeSocket(socket.socket);
    for (const auto& [channel, socket] : transmit_)
        closeSocket(socket.socket);
    closeSocket(stopEvent_);
    closeSocket(epoll_);
}

void SocketCANPrivateImpl::closeSocket(int socket)
{
    if (socket >= 0)
        os_.close(socket);
}

// Builds the epoll set and the stop event in locals and stores them once both work, so a failed
// open leaves the object closed and can be tried again.
bool SocketCANPrivateImpl::open()
{
    if (open_)
        return true;
    const int epoll = os_.epollCreate();
    if (epoll < 0)
        return false;
    const int event = os_.eventCreate();
    epoll_event registration {};
    registration.events = EPOLLIN | EPOLLET;
    registration.data.fd = event;
    if (event < 0 || os_.epollControl(epoll, EPOLL_CTL_ADD, event, &registration) != 0) {
        closeSocket(event);
        closeSocket(epoll);
        return false;
    }
    epoll_ = epoll;
    stopEvent_ = event;
    {
        std::lock_guard queueLock(queueMutex_);
        overflow_ = false;
    }
    open_ = true;
    return true;
}

bool SocketCANPrivateImpl::close()
{
    if (!open_)
        return true;
    // The channel numbers are copied first: stopChannel takes the queue lock itself and erases
    // from receive_, so it can run neither under this lock nor inside this loop.
    std::vector<int32_t> channels;
    {
        std::lock_guard queueLock(queueMutex_);
        for (const auto& [channel, socket] : receive_)
            channels.push_back(channel);
    }
    for (const int32_t channel : channels)
        stopChannel(channel);
    stopThread();
    closeSocket(epoll_);
    closeSocket(stopEvent_);
    epoll_ = -1;
    stopEvent_ = -1;
    {
        std::lock_guard queueLock(queueMutex_);
        overflow_ = false;
    }
    open_ = false;
    started_ = false;
    return true;
}

void SocketCANPrivateImpl::resetTransmitBackoff()
{
    backoffDeadline_ = os_.steadyNanoseconds();
    linkUp_ = true;
}

bool SocketCANPrivateImpl::isChannelStarted(int32_t channel)
{
    std::lock_guard queueLock(queueMutex_);
    const auto found = receive_.find(channel);
    return found != receive_.end() && found->second.started;
}

bool SocketCANPrivateImpl::enableTimestamps(int socket)
{
    if (os_.setsockopt(socket, SOL_SOCKET, SO_TIMESTAMPING, &kTimestamping, sizeof kTimestamping) == 0)
        return true;
    std::perror("setsockopt SO_TIMESTAMPING is not supported by your Linux kernel");
    // The plain receive time still puts the frames in order against the acquisition start.
    const int on = 1;
    return os_.setsockopt(socket, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on) == 0;
}

// A raw CAN socket that takes CAN FD frames too.
int SocketCANPrivateImpl::openCanSocket(int type)
{
    const int socket = os_.socket(PF_CAN, type, CAN_RAW);
    if (socket >= 0) {
        const int on = 1;
        os_.setsockopt(socket, SOL_CAN_RAW, CAN_RAW_FD_FRAMES, &on, sizeof on);
    }
    return socket;
}

bool SocketCANPrivateImpl::bindTo(int socket, int interfaceIndex)
{
    sockaddr_can address {};
    address.can_family = AF_CAN;
    address.can_ifindex = interfaceIndex;
    return os_.bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The index is looked up through the new socket and handed back, as the transmit socket binds to
// the same interface. Timestamps are switched on before the bind, because frames can arrive from
// the bind on.
int SocketCANPrivateImpl::openReceiveSocket(const std::string& name, int* interfaceIndex)
{
    const int socket = openCanSocket(SOCK_RAW);
    if (socket < 0)
        return -1;
    *interfaceIndex = os_.interfaceIndex(socket, name.c_str());
    if (*interfaceIndex < 0 || !enableTimestamps(socket) || !bindTo(socket, *interfaceIndex)) {
        closeSocket(socket);
        return -1;
    }
    return socket;
}

// Never waits: a full transmit queue answers at once. An empty filter list: it receives nothing.
int SocketCANPrivateImpl::openTransmitSocket(int interfaceIndex)
{
    const int socket = openCanSocket(SOCK_RAW | SOCK_NONBLOCK);
    if (socket < 0)
        return -1;
    // The filter is emptied before the bind, so no frame can slip into a receive buffer that
    // nobody reads.
    if (os_.setsockopt(socket, SOL_CAN_RAW, CAN_RAW_FILTER, nullptr, 0) != 0 || !bindTo(socket, interfaceIndex)) {
        closeSocket(socket);
        return -1;
    }
    return socket;
}

bool SocketCANPrivateImpl::startChannel(int32_t channel)
{
    if (isChannelStarted(channel))
        return true;
    can_socket_utils_proxy::setLinkState(link_, can_socket_utils_proxy::interfaceName(channel),
                                         can_socket_utils_proxy::kLinkUp);
    resetTransmitBackoff();
    const std::string name = socketName(channel);
    int interfaceIndex = -1;
    const int receiver = openReceiveSocket(name, &interfaceIndex);
    if (receiver < 0)
        return false;
    const int transmitter = openTransmitSocket(interfaceIndex);
    if (transmitter < 0) {
        closeSocket(receiver);
        return false;
    }
    {
        std::lock_guard queueLock(queueMutex_);
        receive_[channel] = {receiver, true};
        info_[receiver] = {receiver, channel, name};
        transmit_[channel] = {transmitter, true};
        overflow_ = false;
    }
    // Registered last: the receive thread finds the channel in the tables for every event.
    epoll_event registration {};
    // Level-triggered, unlike the stop event: receiveFrom reads one frame per event, and a socket
    // with more frames waiting is reported again by the next wait.
    registration.events = EPOLLIN;
    registration.data.fd = receiver;
    if (os_.epollControl(epoll_, EPOLL_CTL_ADD, receiver, &registration) != 0) {
        {
            // The tables forget the sockets before these are closed, because the system can give a
            // closed descriptor's number out again and info_ is looked up by that number.
            std::lock_guard queueLock(queueMutex_);
            receive_.erase(channel);
            info_.erase(receiver);
            transmit_.erase(channel);
        }
        closeSocket(receiver);
        closeSocket(transmitter);
        return false;
    }
    started_ = true;
    // A thread that ended on its own (an exception it logged) starts again too.
    if (threadState() == Idle) {
        run_ = true;
        start();
        setPriority(kThreadPriority);
    }
    return true;
}

bool SocketCANPrivateImpl::stopChannel(int32_t channel)
{
    if (!isChannelStarted(channel))
        return true;
    can_socket_utils_proxy::setLinkState(link_, can_socket_utils_proxy::interfaceName(channel),
                                         can_socket_utils_proxy::kLinkDown);
    resetTransmitBackoff();
    int receiver = -1;
    int transmitter = -1;
    bool last = false;
    {
        std::lock_guard queueLock(queueMutex_);
        // Used without a check: isChannelStarted has just found the channel, and only startChannel
        // and stopChannel change the tables, in calls that do not overlap.
        const auto received = receive_.find(channel);
        receiver = received->second.socket;
        receive_.erase(received);
        info_.erase(receiver);
        if (const auto sent = transmit_.find(channel); sent != transmit_.end()) {
            transmitter = sent->second.socket;
            transmit_.erase(sent);
        }
        last = receive_.empty();
    }
    // Once out of the tables the receive thread no longer reads the socket.
    os_.epollControl(epoll_, EPOLL_CTL_DEL, receiver, nullptr);
    closeSocket(receiver);
    closeSocket(transmitter);
    // Done outside the queue lock, which the receive thread may need before it gets back to
    // checking run_.
    if (last)
        stopThread();
    return true;
}

void SocketCANPrivateImpl::stopThread()
{
    // The flag falls before the signal, so a thread woken by the signal finds run_ false. The
    // other way round it could clear the event and wait once more.
    run_ = false;
    if (stopEvent_ >= 0)
        os_.eventSignal(stopEvent_);
    stop();
}

void SocketCANPrivateImpl::run()
{
    size_t maxEvents = 1;
    {
        std::lock_guard queueLock(queueMutex_);
        lastAccepted_ = {};
        // Sized once, for the channels present when the thread starts. Channels added later lose
        // nothing: a ready socket that finds no place in this array is reported by a later wait.
        maxEvents = std::max<size_t>(receive_.size(), 1);
    }
    std::vector<epoll_event> events(maxEvents);
    FrameTime previous;
    while (run_) {
        const int ready = os_.epollWait(epoll_, events.data(), static_cast<int>(maxEvents), kWaitMs);
        for (int i = 0; i < ready; ++i) {
            // Ends this round, not the thread, which goes by run_. A signal left over from an
            // earlier stop is therefore just cleared, and the sockets skipped by the break are
            // still ready at the next wait.
            if (events[static_cast<size_t>(i)].data.fd == stopEvent_) {
                os_.eventClear(stopEvent_);
                break;
            }
            receiveFrom(events[static_cast<size_t>(i)].data.fd, &previous);
        }
    }
}

void SocketCANPrivateImpl::receiveFrom(int socket, FrameTime* previous)
{
    SocketCanQueuedFrame queued;
    sockaddr_can source {};
    alignas(cmsghdr) uint8_t control[kControlBytes];
    iovec io {&queued.frame, sizeof queued.frame};
    msghdr message {};
    message.msg_name = &source;
    message.msg_namelen = sizeof source;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received = 0;
    {
        // Under the lock the socket is the channel's: a stop cannot close it meanwhile.
        std::lock_guard queueLock(queueMutex_);
        const auto info = info_.find(socket);
        if (info == info_.end())
            return;
        const auto channel = receive_.find(info->second.channel);
        if (channel == receive_.end() || !channel->second.started)
            return;
        queued.channel = info->second.channel;
        // Must not block: the queue lock is held, and a wait here would hold up the readers and a
        // stop of the channel.
        received = os_.recvmsg(socket, &message, MSG_DONTWAIT);
    }
    // Whole frames pass: 16 bytes for a classic frame, 72 for CAN FD. A failed read (-1) or
    // another length ends here.
    if (received != static_cast<ssize_t>(CAN_MTU) && received != static_cast<ssize_t>(CANFD_MTU))
        return;
    // Sent by this host, our own transmit socket among them.
    if ((message.msg_flags & MSG_DONTROUTE) != 0)
        return;
    queued.fd = received == static_cast<ssize_t>(CANFD_MTU);
    if (!queued.fd)
        queued.frame.flags = 0;
    // A message without a timestamp takes over the time of the frame before it, from whichever
    // channel that came.
    const FrameTime time = socket_can::receiveTime(message).value_or(*previous);
    *previous = time;

    std::unique_lock queueLock(queueMutex_);
    if (reference_.isZero()) {
        // loadTimeReference takes the read lock and then this one, so calling it with this one
        // held would lock the mutex twice and turn the lock order round.
        queueLock.unlock();
        loadTimeReference();
        queueLock.lock();
        // No acquisition start yet, or a reset since the load: nothing to measure against.
        if (reference_.isZero())
            return;
    }
    queued.time = socket_can::relativeTime(time, reference_);
    // Drops frames from before the acquisition start and frames older than the last accepted one,
    // so queued times never go back. With 2.5 s accepted last, 2.4 s is dropped and another 2.5 s
    // is kept.
    if (queued.time.seconds < 0 || queued.time < lastAccepted_)
        return;
    // A full queue keeps its older frames and loses the new one. The loss is remembered for the
    // next read that delivers frames, and lastAccepted_ moves on all the same.
    if (queue_.size() < capacity_)
        queue_.push_back(queued);
    else
        overflow_ = true;
    lastAccepted_ = queued.time;
}

void SocketCANPrivateImpl::clearTimeReference()
{
    reference_ = {};
    lastAccepted_ = {};
    queue_.clear();
    transfer_.clear();
}

void SocketCANPrivateImpl::resetTimeReference()
{
    std::scoped_lock locks(readMutex_, queueMutex_);
    clearTimeReference();
}

// Starts from a clean state, because frames already queued were measured against the old
// reference. acquisitionStart runs under the queue lock and so must not call a method here that
// takes it. With zero seconds the reference stays unset, and receiveFrom tries again at the next
// frame.
void SocketCANPrivateImpl::loadTimeReference()
{
    resetTimeReference();
    std::lock_guard queueLock(queueMutex_);
    const FrameTime start = services_.acquisitionStart();
    if (start.seconds != 0)
        reference_ = start;
}

bool SocketCANPrivateImpl::hasTimeReference()
{
    std::lock_guard queueLock(queueMutex_);
    return !reference_.isZero();
}

void SocketCANPrivateImpl::setQueueCapacity(int32_t frames)
{
    if (frames < 0) {
        QORIN_LOG_ERROR("SocketCAN board {}: a queue of {} frames is refused", board_, frames);
        return;
    }
    std::lock_guard readLock(readMutex_);
    std::lock_guard queueLock(queueMutex_);
    // Room is made here so that receiving does not have to allocate. A smaller capacity discards
    // nothing: with 40 frames queued and a new limit of 10, new frames are lost until reads bring
    // the queue below 10.
    queue_.reserve(static_cast<size_t>(frames));
    transfer_.reserve(static_cast<size_t>(frames));
    capacity_ = static_cast<size_t>(frames);
}

bool SocketCANPrivateImpl::hasQueue()
{
    std::lock_guard queueLock(queueMutex_);
    return capacity_ != 0;
}

void SocketCANPrivateImpl::releaseQueue()
{
    std::lock_guard readLock(readMutex_);
    std::lock_guard queueLock(queueMutex_);
    capacity_ = 0;
    queue_.clear();
    transfer_.clear();
}

// Moves up to capacity of the oldest frames into transfer_ under the queue lock and converts them
// after letting it go, so the receive thread does not wait for the conversion. The read lock is
// held throughout, as transfer_ is shared by all readers. Of 10 queued frames a read of 4 takes
// the first 4 and leaves 6. ERR_STATUS_OVERWRITE comes together with valid frames.
template <class Record, class Fill>
int32_t SocketCANPrivateImpl::read(Record* frames, uint32_t capacity, int32_t* count, Fill fill)
{
    std::lock_guard readLock(readMutex_);
    bool overflow = false;
    {
        std::lock_guard queueLock(queueMutex_);
        if (queue_.empty())
            return 0;
        const auto moved = static_cast<std::ptrdiff_t>(std::min<size_t>(capacity, queue_.size()));
        transfer_.assign(queue_.begin(), queue_.begin() + moved);
        queue_.erase(queue_.begin(), queue_.begin() + moved);
        overflow = overflow_;
        overflow_ = false;
    }
    *count = 0;
    for (const SocketCanQueuedFrame& queued : transfer_) {
        Record& out = frames[*count];
        out = Record {};
        fill(queued, &out);
        ++*count;
    }
    transfer_.clear();
    return overflow ? ERR_STATUS_OVERWRITE : 0;
}

int32_t SocketCANPrivateImpl::readFramesEx(BOARD_CAN_FD_FRAME* frames, uint32_t capacity, int32_t* count)
{
    return read(frames, capacity, count, &socket_can::fillFdFrame);
}

int32_t SocketCANPrivateImpl::readRawFramesEx(SocketCanRawFrame* frames, uint32_t capacity, int32_t* count)
{
    return read(frames, capacity, count, &socket_can::fillRawFrame);
}

int32_t SocketCANPrivateImpl::readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, uint32_t capacity, int32_t* count)
{
    return read(frames, capacity, count, &socket_can::fillNgFrame);
}

int32_t SocketCANPrivateImpl::writeFrame(const BOARD_CAN_FD_FRAME& record)
{
    // The low byte alone names the channel: 0x0103 is channel 3.
    const auto channel = static_cast<int32_t>(record.channel & 0xFF);
    int transmitter = -1;
    {
        std::lock_guard queueLock(queueMutex_);
        const auto received = receive_.find(channel);
        const auto sent = transmit_.find(channel);
        if (received == receive_.end() || !received->second.started || sent == transmit_.end())
            return ERR_CAN_NOT_STARTED;
        transmitter = sent->second.socket;
    }
    const int64_t now = os_.steadyNanoseconds();
    if (now < backoffDeadline_)
        return ERR_TIMEOUT;
    const std::string name = can_socket_utils_proxy::interfaceName(channel);
    if (!linkUp_) {
        can_socket_utils_proxy::setLinkState(link_, name, can_socket_utils_proxy::kLinkUp);
        linkUp_ = true;
    }
    const socket_can::TransmitFrame frame = socket_can::transmitFrame(record);
    const ssize_t written = os_.write(transmitter, &frame.frame, frame.size);
    if (written == static_cast<ssize_t>(frame.size))
        return 0;
    // A full transmit queue empties by itself: the link stays.
    if (written < 0 && (errno == ENOBUFS || errno == EAGAIN || errno == EWOULDBLOCK))
        return ERR_TIMEOUT;
    can_socket_utils_proxy::setLinkState(link_, name, can_socket_utils_proxy::kLinkDown);
    linkUp_ = false;
    // A failure at 10,000,000 ns sets the deadline to 12,000,000: a write at 11,999,999 answers
    // ERR_TIMEOUT untried, one at 12,000,000 raises the link again and is sent.
    backoffDeadline_ = now + kBackoffNs;
    return ERR_TIMEOUT;
}

} // namespace can
