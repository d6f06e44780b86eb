#pragma once

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>

// The one process-wide implementation of an interface that a neighbouring module installs
// at start-up (tests install fakes). Any thread may read it.
template <class Interface>
class InstalledService {
public:
    // Installs `service` (null: none) and returns the previous one.
    Interface* install(Interface* service) { return installed_.exchange(service); }

    // Null while none is installed.
    Interface* find() const { return installed_.load(); }

    // The installed one, else `fallback` (the module's own answer while none is installed).
    Interface& findOr(Interface& fallback) const
    {
        Interface* service = installed_.load();
        return service != nullptr ? *service : fallback;
    }

    // std::runtime_error "Singleton not instantiated" while none is installed.
    Interface& get() const
    {
        Interface* service = installed_.load();
        if (service == nullptr)
            throw std::runtime_error("Singleton not instantiated");
        return *service;
    }

private:
    std::atomic<Interface*> installed_ {nullptr};
};

// A process-wide table of values (factories, module functions) that the library installs when
// it loads and tests replace. Readers get a copy, so a table never changes under them.
template <class Table>
class InstalledTable {
public:
    // Installs `table` and returns the previous one.
    Table install(Table table)
    {
        std::lock_guard lock(mutex_);
        std::swap(table_, table);
        return table;
    }

    Table get() const
    {
        std::lock_guard lock(mutex_);
        return table_;
    }

private:
    mutable std::mutex mutex_;
    Table table_ {};
};
