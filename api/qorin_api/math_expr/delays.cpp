#include "qorin_api/math_expr/delays.h"

#include "qorin_api/math_expr/stateful_support.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace math_expr {

namespace {

using namespace stateful;

constexpr auto copyInfo = copyOfFirst;

// x delayed by a constant number of samples; zeros (or the initial value) come first.
struct Delay {
    Delay(std::span<const double> constants, double initial)
    {
        const double count = std::trunc(constantAt(constants, 0));
        if (!(count >= 0.0 && count <= 2147483647.0))
            return; // invalid: every result is NaN
        if (count > static_cast<double>(kMaxBufferLength))
            throw std::length_error("Delay longer than " + std::to_string(kMaxBufferLength) + " samples");
        buffer.assign(static_cast<std::size_t>(count), initial);
        position = 0;
    }

    double step(const TimeBase&, double x)
    {
        if (position < 0)
            return kNaN;
        if (buffer.empty())
            return x;
        const auto slot = static_cast<std::size_t>(position);
        const double delayed = buffer[slot];
        buffer[slot] = x;
        position = slot + 1 == buffer.size() ? 0 : position + 1;
        return delayed;
    }
    static constexpr auto inferInfo = copyInfo;

    std::vector<double> buffer;
    std::int64_t position = -1;
};

struct DelayZeros : Delay {
    explicit DelayZeros(std::span<const double> constants) : Delay(constants, 0.0) {}
};
struct DelayInitial : Delay {
    explicit DelayInitial(std::span<const double> constants) : Delay(constants, constantAt(constants, 1)) {}
};

// A queue that grows to the largest delay asked for and never shrinks. A count that is NaN,
// negative or beyond the bound would grow it forever: past the bound the oldest value is
// dropped instead.
struct GrowingDelay {
    double step(const TimeBase&, double x, double count)
    {
        queue.push_back(x);
        if (delayBelow(count, queue.size())) {
            const double delayed = queue.front();
            queue.pop_front();
            return delayed;
        }
        if (queue.size() > kMaxBufferLength)
            queue.pop_front();
        return kNaN;
    }
    // Whether the integer part of count is below size.
    static bool delayBelow(double count, std::size_t size)
    {
        const double whole = std::trunc(count);
        return whole >= 0.0 && whole < static_cast<double>(size);
    }
    static constexpr auto inferInfo = copyInfo;

    std::deque<double> queue;
};

// x taken at the trigger's rising edges.
struct Hold {
    double step(const TimeBase&, double x, double trigger)
    {
        if (risingEdge(triggerHigh, trigger))
            held = x;
        return held;
    }
    static constexpr auto inferInfo = copyInfo;

    double held = kNaN;
    bool triggerHigh = false;
};

struct HoldInitial : Hold {
    explicit HoldInitial(std::span<const double> constants) { held = constantAt(constants, 0); }
};

// One take per arming; armed after construction.
struct ArmedHold {
    explicit ArmedHold(std::span<const double> constants) : held(constantAt(constants, 0)) {}

    double step(const TimeBase&, double x, double trigger, double arm)
    {
        if (risingEdge(armHigh, arm))
            armed = true;
        if (risingEdge(triggerHigh, trigger) && armed) {
            held = x;
            armed = false;
        }
        return held;
    }
    static constexpr auto inferInfo = copyInfo;

    double held;
    bool triggerHigh = false;
    bool armHigh = false;
    bool armed = true;
};

ValueInfo countRange(std::span<const ValueInfo>) { return ValueInfo(0.0, kLargest); }

struct EdgeCounter {
    double step(const TimeBase&, double x)
    {
        if (risingEdge(xHigh, x))
            count = count + 1.0;
        return count;
    }
    static constexpr auto inferInfo = countRange;

    double count = 0.0;
    bool xHigh = false;
};

// Counts one edge per arming. The arm flag starts high, so an arm input that is high from
// the first step is no edge.
struct ArmedEdgeCounter {
    double step(const TimeBase&, double x, double arm) { return count(x, arm); }
    double count(double x, double arm)
    {
        if (risingEdge(armHigh, arm))
            armed = true;
        if (risingEdge(xHigh, x) && armed) {
            armed = false;
            edges = edges + 1.0;
        }
        return edges;
    }
    static constexpr auto inferInfo = countRange;

    double edges = 0.0;
    bool xHigh = false;
    bool armHigh = true;
    bool armed = true;
};

// The reset clears the count but does not arm.
struct ResettableEdgeCounter : ArmedEdgeCounter {
    double step(const TimeBase&, double x, double arm, double reset)
    {
        if (risingEdge(resetHigh, reset))
            edges = 0.0;
        return count(x, arm);
    }

    bool resetHigh = false;
};

constexpr StatefulFunction kEdgeCounter = describe<EdgeCounter>();
constexpr StatefulFunction kArmedEdgeCounter = describe<ArmedEdgeCounter>();
constexpr StatefulFunction kResettableEdgeCounter = describe<ResettableEdgeCounter>();
constexpr StatefulFunction kHold = describe<Hold>();
constexpr StatefulFunction kHoldInitial = describe<HoldInitial, ConstantPositions<2>>();
constexpr StatefulFunction kArmedHold = describe<ArmedHold, ConstantPositions<2>>();
constexpr StatefulFunction kGrowingDelay = describe<GrowingDelay>();
constexpr StatefulFunction kDelay = describe<DelayZeros, ConstantPositions<1>>();
constexpr StatefulFunction kDelayInitial = describe<DelayInitial, ConstantPositions<1, 2>>();

constexpr StatefulRegistration kDelayRegistrations[] = {
    {"ecnt", 1, StatefulTable::Stateful, &kEdgeCounter},
    {"ecnt", 2, StatefulTable::Stateful, &kArmedEdgeCounter},
    {"ecnt", 3, StatefulTable::Stateful, &kResettableEdgeCounter},
    {"hold", 2, StatefulTable::Stateful, &kHold},
    {"hold", 3, StatefulTable::Stateful, &kHoldInitial},
    {"hold", 4, StatefulTable::Stateful, &kArmedHold},
    {"experimentaldelay", 2, StatefulTable::Stateful, &kGrowingDelay},
    {"delay", 2, StatefulTable::Stateful, &kDelay},
    {"delay", 3, StatefulTable::Stateful, &kDelayInitial},
};

} // namespace

std::span<const StatefulRegistration> delaysAndCounters() { return kDelayRegistrations; }

} // namespace math_expr
