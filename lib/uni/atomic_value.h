#pragma once

#include <atomic>

namespace uni {

// A value that threads may read while another writes it, and that copies like a plain value,
// so that it can stand in a struct that is copied whole. Each read and write is one atomic
// access; a copy reads the source and then writes the target, which is not one step.
template <class T>
class AtomicValue {
public:
    AtomicValue() = default;
    AtomicValue(T value) : value_(value) {}
    AtomicValue(const AtomicValue& other) : value_(other.load()) {}
    AtomicValue& operator=(const AtomicValue& other)
    {
        store(other.load());
        return *this;
    }
    AtomicValue& operator=(T value)
    {
        store(value);
        return *this;
    }

    operator T() const { return load(); }
    T load() const { return value_.load(); }
    void store(T value) { value_.store(value); }

private:
    std::atomic<T> value_ {};
};

} // namespace uni
