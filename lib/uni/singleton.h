#pragma once

#include <memory>
#include <stdexcept>

namespace uni {

// One process-wide instance of T, created and destroyed explicitly (T derives from
// Singleton<T>). Creation and destruction are not synchronised: they belong to start-up
// and shut-down of one thread; reading the instance afterwards is safe from any thread.
template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* CreateInstance()
    {
        if (holder_)
            throw std::runtime_error("CreateInstance called more than once.");
        holder_ = std::shared_ptr<T>(new T());
        return holder_.get();
    }

    static T* instance()
    {
        if (!holder_)
            throw std::runtime_error("Singleton not instantiated");
        return holder_.get();
    }

    static bool hasInstance() { return static_cast<bool>(holder_); }

    // A shared owner taken through sharedInstance keeps the object alive after this.
    static void DestroyInstance() { holder_.reset(); }

    static std::shared_ptr<T> sharedInstance()
    {
        if (!holder_)
            throw std::runtime_error("Singleton not instantiated");
        return holder_;
    }

protected:
    Singleton() = default;

private:
    static inline std::shared_ptr<T> holder_;
};

} // namespace uni
