#pragma once

// The frames an application wrote on a simulated board, waiting for the simulator to take them
// into the board's receive ring as received frames. The queue is bounded by that ring: a frame
// that finds it holding as many frames as the ring does is dropped, as a full ring drops it.
// Any thread may call; the queue's lock is held only while the queue is touched.

#include <cstddef>
#include <deque>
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
        capacity_ = frames;
        if (frames_.size() > frames)
            frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(frames), frames_.end());
        if (frames_.empty())
            release();
    }
    // False, and the frame is dropped, when the queue holds a ring's worth.
    bool push(const Frame& frame)
    {
        std::lock_guard lock(mutex_);
        if (frames_.size() >= capacity_)
            return false;
        frames_.push_back(frame);
        return true;
    }
    size_t size() const
    {
        std::lock_guard lock(mutex_);
        return frames_.size();
    }
    // The oldest frame, taken out of the queue when `take` answers true for it.
    template <class Take>
    std::optional<Frame> popIf(Take take)
    {
        std::lock_guard lock(mutex_);
        if (frames_.empty() || !take(frames_.front()))
            return std::nullopt;
        Frame frame = frames_.front();
        frames_.pop_front();
        return frame;
    }
    // Drops the frames `drop` answers true for (those of a channel that stopped); the memory
    // goes back with the last frame.
    template <class Drop>
    void removeIf(Drop drop)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(frames_, drop);
        if (frames_.empty())
            release();
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        release();
    }

private:
    void release() { std::deque<Frame>().swap(frames_); }

    mutable std::mutex mutex_;
    size_t capacity_ = 0;
    std::deque<Frame> frames_;
};

} // namespace can
