#pragma once

#include "qorin_api/top_level_api/can/if_socket_can_impl.h"
#include "qorin_api/top_level_api/can/socket_can_frames.h"
#include "qorin_api/top_level_api/can/socket_can_link.h"
#include "qorin_api/top_level_api/can/socket_can_os.h"
#include "uni/uni_thread/thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace can {

struct CanInfo {
    int32_t socket = -1;
    int32_t channel = 0;
    std::string name; // "can" and the channel
};

struct SocketCanChannelSocket {
    int32_t socket = -1;
    bool started = false;
};

// What the SocketCAN access needs besides link control.
struct SocketCanServices {
    std::shared_ptr<IfSocketCanOs> os;
    // The board's acquisition start {seconds, microseconds}; zero seconds: none yet.
    std::function<socket_can::FrameTime()> acquisitionStart;
};

// The work behind SocketCANImpl: per started channel a receive socket and a transmit-only
// socket on "can<channel>", and one receive thread ("QORIN::SocketCAN") while some channel is
// started, which queues received frames stamped relative to the acquisition start.
//
// Open, close, start, stop and the writes come from API threads that the CAN exports
// serialise; readers and the receive thread meet here. Lock order: the read lock (readers and
// resets) before the queue lock (the queue, the time reference and the channel tables, which
// the receive thread reads).
class SocketCANPrivateImpl : public uni::Thread {
public:
    // Throws std::runtime_error "Singleton not instantiated" without the simulator.
    SocketCANPrivateImpl(int board, SocketCanServices services);
    ~SocketCANPrivateImpl() override;

    bool isOpen() const { return open_; }
    bool open();
    bool close();
    void resetTransmitBackoff();
    bool isChannelStarted(int32_t channel);
    // All or nothing: a channel that cannot get both sockets keeps neither.
    bool startChannel(int32_t channel);
    bool stopChannel(int32_t channel);
    bool isStarted() const { return started_; }
    int32_t readFramesEx(BOARD_CAN_FD_FRAME* frames, uint32_t capacity, int32_t* count);
    int32_t readRawFramesEx(SocketCanRawFrame* frames, uint32_t capacity, int32_t* count);
    int32_t readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, uint32_t capacity, int32_t* count);
    int32_t writeFrame(const BOARD_CAN_FD_FRAME& record);
    // A negative count is refused and changes nothing.
    void setQueueCapacity(int32_t frames);
    bool hasQueue();
    void releaseQueue();
    void resetTimeReference();
    void loadTimeReference();
    bool hasTimeReference();

protected:
    void run() override;

private:
    int openCanSocket(int type);
    bool bindTo(int socket, int interfaceIndex);
    int openReceiveSocket(const std::string& name, int* interfaceIndex);
    int openTransmitSocket(int interfaceIndex);
    bool enableTimestamps(int socket);
    void closeSocket(int socket);
    void stopThread();
    void receiveFrom(int socket, socket_can::FrameTime* previous);
    // Caller holds both locks.
    void clearTimeReference();
    template <class Record, class Fill>
    int32_t read(Record* frames, uint32_t capacity, int32_t* count, Fill fill);

    const int board_;
    const can_socket_utils_proxy::SocketUtilProxy link_;
    const SocketCanServices services_;
    IfSocketCanOs& os_;

    // Set while open; the receive thread runs between a start and the stop of the last channel.
    int epoll_ = -1;
    int stopEvent_ = -1;
    std::atomic<bool> open_ {false};
    std::atomic<bool> started_ {false};
    std::atomic<bool> run_ {false};

    std::atomic<int64_t> backoffDeadline_;
    std::atomic<bool> linkUp_ {true};

    std::mutex readMutex_;
    std::mutex queueMutex_;
    // Under the queue lock.
    std::map<int32_t, SocketCanChannelSocket> receive_;
    std::map<int32_t, CanInfo> info_; // by receive socket
    std::map<int32_t, SocketCanChannelSocket> transmit_;
    std::vector<socket_can::SocketCanQueuedFrame> queue_;
    size_t capacity_ = 0;
    bool overflow_ = false;
    socket_can::FrameTime reference_;
    socket_can::FrameTime lastAccepted_;
    // Under the read lock.
    std::vector<socket_can::SocketCanQueuedFrame> transfer_;
};

} // namespace can
