#pragma once

#include <new>
#include <utility>

namespace uni {

// An object built in place and never destroyed: static destructors that run after its own
// turn (those of a library's singletons among them) still find it usable. What it owns must
// be released explicitly; it takes no heap memory of its own, so nothing of it outlives an
// unloaded library.
template <class T>
class ImmortalObject {
public:
    template <class... Args>
    explicit ImmortalObject(Args&&... args)
    {
        new (storage_) T(std::forward<Args>(args)...);
    }
    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

} // namespace uni
