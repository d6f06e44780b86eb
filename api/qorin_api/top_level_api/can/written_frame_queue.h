#pragma once

// The frames an application wrote on a simulated board, waiting for the simulator to take them
// into the board's receive ring as received frames. The queue is bounded by that ring: a frame
// that finds it holding as many frames as the ring does is dropped, as a full ring drops it.
// Any thread may call; the queue's lock is held only while the queue is touched.

#include "uni/bounded_fifo.h"

#include <cstddef>
#include <mutex>
#include <optional>

namespace can {

template <class Frame>
class WrittenFrameQueue {
public:
    // The frames of the receive ring; a smaller ring drops the newest frames beyond it.
    void setCapacity(size_t frames)
    {
        std::lock_guard lock(mutex_);
        frames_.setCapacity(frames);
    }
    // False, and the frame is dropped, when the queue holds a ring's worth.
    bool push(const Frame& frame)
    {
        std::lock_guard lock(mutex_);
        return frames_.push(frame);
    }
    bool empty() const
    {
        std::lock_guard lock(mutex_);
        return frames_.empty();
    }
    // The oldest frame, taken out of the queue when `take` answers true for it.
    template <class Take>
    std::optional<Frame> popIf(Take take)
    {
        std::lock_guard lock(mutex_);
        return frames_.popIf(take);
    }
    std::optional<Frame> pop()
    {
        std::lock_guard lock(mutex_);
        return frames_.pop();
    }
    // Drops the frames `drop` answers true for (those of a channel that stopped); the memory
    // goes back with the last frame.
    template <class Drop>
    void removeIf(Drop drop)
    {
        std::lock_guard lock(mutex_);
        frames_.removeIf(drop);
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        frames_.clear();
    }

private:
    mutable std::mutex mutex_;
    uni::BoundedFifo<Frame> frames_;
};

} // namespace can
