#include "qorin_api/model/export_mutex/driver_gate.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qorin {
namespace {

// Calls inside count themselves before they look for a change, and a change announces itself
// before it counts them (both sequentially consistent), so that one of the two always sees
// the other. The mutex only serves the waits.
struct Gate {
    std::atomic<int> users {0};
    std::atomic<bool> changing {false};
    std::mutex mutex;
    std::condition_variable changed;
    std::mutex changes;
};

Gate& gate()
{
    static Gate instance;
    return instance;
}

// Built while the library loads, before any export can run.
[[maybe_unused]] const Gate& loadTimeGate = gate();

// Uses and changes this thread is inside.
thread_local int insideDepth = 0;

void leave(Gate& g)
{
    if (g.users.fetch_sub(1) == 1 && g.changing.load()) {
        std::lock_guard lock(g.mutex);
        g.changed.notify_all();
    }
}

} // namespace

DriverUse::DriverUse(WhileChanging whileChanging)
{
    if (insideDepth > 0) {
        ++insideDepth;
        admitted_ = true;
        return;
    }
    Gate& g = gate();
    for (;;) {
        g.users.fetch_add(1);
        if (!g.changing.load())
            break;
        leave(g);
        if (whileChanging == WhileChanging::refuse)
            return;
        std::unique_lock lock(g.mutex);
        g.changed.wait(lock, [&] { return !g.changing.load(); });
    }
    ++insideDepth;
    admitted_ = true;
    counted_ = true;
}

DriverUse::~DriverUse()
{
    if (!admitted_)
        return;
    --insideDepth;
    if (counted_)
        leave(gate());
}

DriverChange::DriverChange()
{
    Gate& g = gate();
    g.changes.lock();
    {
        std::unique_lock lock(g.mutex);
        g.changing.store(true);
        g.changed.wait(lock, [&] { return g.users.load() == 0; });
    }
    ++insideDepth;
}

DriverChange::~DriverChange()
{
    Gate& g = gate();
    --insideDepth;
    {
        std::lock_guard lock(g.mutex);
        g.changing.store(false);
    }
    g.changed.notify_all();
    g.changes.unlock();
}

InsideDriverChange::InsideDriverChange()
{
    ++insideDepth;
}

InsideDriverChange::~InsideDriverChange()
{
    --insideDepth;
}

bool isInsideDriverGate()
{
    return insideDepth > 0;
}

} // namespace qorin
