#pragma once

// What the chip models share: the bus address behind the mutex that serialises every
// operation, the return to idle of the simple models, and the state objects and answers of
// the models whose states throw for what they refuse.

#include "qorin_api/sim/i2c_devices/i2c_device.h"

#include <mutex>

namespace qorin_api_sim {

template <typename Mutex>
class ChipModel : public IfI2CDevice {
public:
    uint8_t address() const override
    {
        std::lock_guard lock(mutex_);
        return address_;
    }

protected:
    explicit ChipModel(uint8_t address) : address_(address) {}

    mutable Mutex mutex_;
    uint8_t address_;
};

// A model whose every stop, and every byte it refuses, ends the transfer in State::Idle.
template <typename State>
class IdleOnStopModel : public ChipModel<std::mutex> {
public:
    _drv_return_code onByte(uint8_t byte, bool start, bool stop) final
    {
        std::lock_guard lock(mutex_);
        const _drv_return_code answer = handleByte(byte, start, stop);
        if (stop || answer != ApiSuccess)
            state_ = State::Idle;
        return answer;
    }

    State state() const
    {
        std::lock_guard lock(mutex_);
        return state_;
    }

protected:
    explicit IdleOnStopModel(uint8_t address) : ChipModel(address) {}

    // Called under the mutex.
    virtual _drv_return_code handleByte(uint8_t byte, bool start, bool stop) = 0;

    State state_ = State::Idle;
};

// A write-only model of that kind: reads deliver nothing, and a read with stop ends the
// transfer.
template <typename State>
class WriteOnlyModel : public IdleOnStopModel<State> {
public:
    _drv_return_code read(uint8_t*, bool, bool stop) final
    {
        std::lock_guard lock(this->mutex_);
        if (stop)
            this->state_ = State::Idle;
        return ApiSuccess;
    }

protected:
    using IdleOnStopModel<State>::IdleOnStopModel;
};

// A model whose read transactions deliver the bytes readNext gives while in State::Reading; a
// read in any other state but Idle is refused and ends the transfer.
template <typename State>
class ReadableModel : public IdleOnStopModel<State> {
public:
    _drv_return_code read(uint8_t* out, bool, bool stop) final
    {
        std::lock_guard lock(this->mutex_);
        if (this->state_ == State::Idle)
            return ApiSuccess;
        if (this->state_ != State::Reading) {
            this->state_ = State::Idle;
            return ApiFailed;
        }
        const uint8_t byte = readNext();
        if (out != nullptr)
            *out = byte;
        if (stop)
            this->state_ = State::Idle;
        return ApiSuccess;
    }

protected:
    using IdleOnStopModel<State>::IdleOnStopModel;

    // Called under the mutex.
    virtual uint8_t readNext() = 0;
};

// Base of the state objects of a model that keeps its protocol in states; each state refers
// back to its model.
template <typename Model>
class StateOf {
public:
    explicit StateOf(Model& device) : device_(device) {}
    virtual ~StateOf() = default;
    StateOf(const StateOf&) = delete;
    StateOf& operator=(const StateOf&) = delete;

protected:
    Model& device_;
};

// ApiSuccess when the step returns, the answer it throws as a status value (a multiplexer's
// child refusing a byte), ApiFailed for any other exception.
template <typename Step>
_drv_return_code answerOf(Step step)
{
    try {
        step();
        return ApiSuccess;
    } catch (_drv_return_code answer) {
        return answer;
    } catch (...) {
        return ApiFailed;
    }
}

} // namespace qorin_api_sim
