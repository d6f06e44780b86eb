/*
 * Measures a signal one sample at a time, without a sample history: a measurement is a struct
 * whose step takes the time base and the current arguments, updates its members and returns the
 * result so far. Start, stop, reset and arm inputs act on rising edges, found from flags kept
 * between steps, so steps must come in time order. Wrappers add a reset or arm input to a plain
 * measurement. Apart from the samples, inferInfo estimates a result range. The table at the end
 * ties names and argument counts to the structs.
 */
#include "qorin_api/math_expr/running_measurements.h"

#include "qorin_api/math_expr/stateful_support.h"

#include <cmath>
#include <cstdint>

namespace math_expr {

namespace {

using namespace stateful;

// What the measurements claim when nothing is known of their input.
ValueInfo defaultRange() { return ValueInfo(-1000.0, 1000.0); }

// Suits results that stay within the range of the first input, such as an extreme or a mean.
ValueInfo copyOfFirstOrDefault(std::span<const ValueInfo> infos)
{
    return infos.empty() ? defaultRange() : infos.front();
}

// The measurement M with a reset input in front: a rising reset edge starts M over, and the
// sample of that step is the first of the new run.
template <class M>
struct WithReset {
    double step(const TimeBase& tb, double x, double reset)
    {
        // The old run goes before the sample is added, so that the sample is kept. Samples 2, 3, 4
        // with a reset edge at the third sum to 2, 5, 4.
        if (risingEdge(resetHigh, reset))
            measurement = M();
        return measurement.step(tb, x);
    }
    static constexpr auto inferInfo = M::inferInfo;

    M measurement;
    // Kept outside the measurement so that starting over does not clear it: a reset held high acts
    // once.
    bool resetHigh = false;
};

struct RunningSum {
    double step(const TimeBase&, double x) { return sum = x + sum; }
    static ValueInfo inferInfo(std::span<const ValueInfo>) { return defaultRange(); }

    double sum = 0.0;
};

// A NaN sample becomes the stored extreme and the next sample replaces it.
inline double lower(double stored, double x) { return stored < x ? stored : x; }
inline double higher(double stored, double x) { return stored > x ? stored : x; }

// Samples 3, NaN, 5 give 3, NaN, 5: comparisons with NaN are false and pick x, so the 3 is
// forgotten.
struct RunningMin {
    double step(const TimeBase&, double x) { return minimum = lower(minimum, x); }
    static constexpr auto inferInfo = copyOfFirstOrDefault;

    double minimum = kLargest;
};

struct RunningMax {
    double step(const TimeBase&, double x) { return maximum = higher(maximum, x); }
    static constexpr auto inferInfo = copyOfFirstOrDefault;

    double maximum = -kLargest;
};

struct RunningPeakToPeak {
    double step(const TimeBase&, double x)
    {
        minimum = lower(minimum, x);
        maximum = higher(maximum, x);
        // Samples 4, 1, 6 give 0, 3, 5.
        return maximum - minimum;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo> infos)
    {
        if (infos.empty())
            return defaultRange();
        ValueInfo info = infos.front();
        // The width must be taken before the minimum becomes 0: -2 to 5 gives 0 to 7.
        info.maximum = info.maximum - info.minimum;
        info.minimum = 0.0;
        return info;
    }

    double maximum = -kLargest;
    double minimum = kLargest;
};

// An RMS, with or without the mean, is not negative and cannot exceed the largest input magnitude:
// -3 to 2 gives 0 to 3.
ValueInfo rmsInfo(std::span<const ValueInfo> infos)
{
    if (infos.empty())
        return defaultRange();
    ValueInfo info = infos.front();
    const double a = std::fabs(info.minimum);
    const double b = std::fabs(info.maximum);
    info.minimum = 0.0;
    info.maximum = b > a ? b : a;
    return info;
}

// Single-pass (Welford) mean and sum of squared deviations; no sample history.
struct RunningMoments {
    void add(double x)
    {
        ++samples;
        // delta uses the old mean and the other factor below the new one; the update depends on
        // that order. Samples 2 and 4 give mean 3, squareSum (4 - 3) * 2 = 2 and variance 1.
        const double delta = x - mean;
        mean = mean + delta / static_cast<double>(samples);
        squareSum = (x - mean) * delta + squareSum;
    }
    double variance() const
    {
        // Divides by the sample count, not by one less.
        return samples == 0 ? kNaN : squareSum / static_cast<double>(samples);
    }

    std::uint64_t samples = 0;
    double squareSum = 0.0;
    double mean = 0.0;
};

struct RunningAverage : RunningMoments {
    double step(const TimeBase&, double x)
    {
        add(x);
        return mean;
    }
    static constexpr auto inferInfo = copyOfFirstOrDefault;
};

struct RunningRms : RunningMoments {
    double step(const TimeBase&, double x)
    {
        add(x);
        // The mean square is the variance plus the squared mean: samples 2 and 4 give sqrt(1 + 9),
        // the same as sqrt((4 + 16) / 2).
        return std::sqrt(variance() + mean * mean);
    }
    static constexpr auto inferInfo = rmsInfo;
};

struct RunningAcRms : RunningMoments {
    double step(const TimeBase&, double x)
    {
        add(x);
        return std::sqrt(variance());
    }
    static constexpr auto inferInfo = rmsInfo;
};

// 1 once x has risen since the start or the last reset. The reset clears the x flag, so an x
// that is still high at the reset step latches again at once.
struct LatchedEdge {
    double step(const TimeBase&, double x, double reset)
    {
        // Reset comes before x so that both can act in one step. resetHigh is not cleared, so a
        // held reset acts once.
        if (risingEdge(resetHigh, reset)) {
            output = 0.0;
            xHigh = false;
        }
        if (risingEdge(xHigh, x))
            output = 1.0;
        return output;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo> infos)
    {
        return infos.empty() ? defaultRange() : ValueInfo(0.0, 1.0);
    }

    double output = 0.0;
    bool xHigh = false;
    bool resetHigh = false;
};

// Fraction of the last full cycle during which x was high, updated at each rising edge.
struct DutyCycle {
    double step(const TimeBase& tb, double x)
    {
        // A fresh flag at every step, so no rise is ignored and the disarming is dropped on
        // return.
        bool alwaysArmed = true;
        return measure(tb, x, alwaysArmed);
    }
    // A rise counts only while armed, and disarms; an ignored rise does not move the rise
    // time. Falls always count.
    double measure(const TimeBase& tb, double x, bool& armed)
    {
        // Must be read before risingEdge updates xHigh; a flag that goes from high to low is a
        // fall.
        const bool wasHigh = xHigh;
        const bool rising = risingEdge(xHigh, x);
        const double t = tb.time();
        if (wasHigh && !xHigh) {
            fallTime = t;
        } else if (rising && armed) {
            armed = false;
            // Needs the previous rise time, so riseTime moves afterwards. Rise at 1 s, fall at 1.3
            // s and rise at 2 s give 0.3; the first rise gives NaN.
            duty = (fallTime - riseTime) / (t - riseTime);
            riseTime = t;
        }
        return duty;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo>) { return ValueInfo(0.0, 1.0); }

    double riseTime = kNaN;
    double fallTime = kNaN;
    double duty = kNaN;
    bool xHigh = false;
};

// Seconds between the last two accepted rising edges of x.
struct Period {
    double step(const TimeBase& tb, double x)
    {
        bool alwaysArmed = true;
        return measure(tb, x, alwaysArmed);
    }
    // As for the duty cycle: an edge counts only while armed, and disarms.
    double measure(const TimeBase& tb, double x, bool& armed)
    {
        // risingEdge stands first so that xHigh follows x even while disarmed; the other way
        // round, a disarmed step would skip the update.
        if (risingEdge(xHigh, x) && armed) {
            armed = false;
            const double t = tb.time();
            // NaN at the first accepted rise; rises at 1 s and 3.5 s then give 2.5.
            period = t - riseTime;
            riseTime = t;
        }
        return period;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo>) { return ValueInfo(0.0, 10.0); }

    double riseTime = kNaN;
    double period = kNaN;
    bool xHigh = false;
};

// The timing measurement M with an arm input: one measurement per arming, armed after
// construction.
template <class M>
struct Armed : M {
    double step(const TimeBase& tb, double x, double arm)
    {
        // Arm is read first, so a rise of x in the same step as the arm edge is accepted.
        if (risingEdge(armHigh, arm))
            armed = true;
        return M::measure(tb, x, armed);
    }

    // The first rise needs no arm edge, but it merely stores the rise time; a result needs another
    // accepted rise, and so an arm edge.
    bool armed = true;
    bool armHigh = false;
};

// Change of x between a start edge and the following stop edge.
struct ValueDifference {
    double step(const TimeBase&, double x, double start, double stop)
    {
        // Start is handled before stop: when both rise in one idle step, the run opens and closes
        // at once with a difference of 0. A start during a run and a stop outside one are ignored,
        // though their flags still follow the inputs.
        if (risingEdge(startHigh, start) && !running) {
            running = true;
            startValue = x;
        }
        if (risingEdge(stopHigh, stop) && running) {
            difference = x - startValue;
            running = false;
        }
        return difference;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo> infos)
    {
        const ValueInfo& first = copyOfFirst(infos);
        // Both values lie in the input range, so the change is at most its width either way: 2 to
        // 5 gives -3 to 3.
        const double span = first.maximum - first.minimum;
        return ValueInfo(-span, span);
    }

    double startValue = kNaN;
    double difference = kNaN;
    bool startHigh = false;
    bool stopHigh = false;
    bool running = false;
};

// Seconds of the current or last run.
struct Stopwatch {
    double step(const TimeBase& tb, double start, double stop)
    {
        // Both edges are taken before branching so that the two flags follow their inputs whether
        // or not the watch runs.
        const bool started = risingEdge(startHigh, start);
        const bool stopped = risingEdge(stopHigh, stop);
        const double t = tb.time();
        if (running) {
            if (!stopped)
                return t - startTime;
            elapsed = t - startTime;
            running = false;
            // A start edge in the stop step opens the next run, while this step still returns the
            // finished time. Without a stop, a start during a run is ignored.
            if (started) {
                running = true;
                startTime = t;
            }
            return elapsed;
        }
        if (started) {
            startTime = t;
            running = true;
            if (stopped) {
                elapsed = t - startTime;
                running = false;
            }
        }
        // NaN until the first start. Start at 2 s and stop at 5 s leaves 3 until the next start.
        return running ? t - startTime : elapsed;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo>) { return ValueInfo(0.0, 60.0); }

    double startTime = kNaN;
    double elapsed = kNaN;
    bool startHigh = false;
    bool stopHigh = false;
    bool running = false;
};

// Seconds of all runs since the start or the last reset.
struct AccumulatingStopwatch {
    double step(const TimeBase& tb, double start, double stop, double reset)
    {
        const bool started = risingEdge(startHigh, start);
        const bool stopped = risingEdge(stopHigh, stop);
        const double t = tb.time();
        bool endedNow = false;
        if (running) {
            if (stopped) {
                endRun(t);
                endedNow = true;
                if (started)
                    beginRun(t);
            }
        } else if (started) {
            beginRun(t);
            if (stopped) {
                endRun(t);
                endedNow = true;
            }
        }
        // Saved before the reset is applied, so that a run ending in the reset step still reports
        // its total once.
        const double stopTotal = total;
        if (risingEdge(resetHigh, reset)) {
            startTime = kNaN;
            total = kNaN;
            // Clearing these flags lets a start input that is still high begin a new run at the
            // next step; resetHigh stays, so a held reset acts once.
            startHigh = false;
            stopHigh = false;
            running = false;
        }
        if (endedNow)
            return stopTotal;
        // Runs from 1 s to 3 s and from 5 s on give 2 + 1 = 3 at 6 s.
        return running ? total + (t - startTime) : total;
    }
    void beginRun(double t)
    {
        // NaN marks that nothing has run since the start or the last reset; it must become 0 here,
        // or every later sum would stay NaN.
        if (std::isnan(total))
            total = 0.0;
        startTime = t;
        running = true;
    }
    void endRun(double t)
    {
        total = total + (t - startTime);
        running = false;
    }
    static ValueInfo inferInfo(std::span<const ValueInfo>) { return ValueInfo(0.0, 60.0); }

    double startTime = kNaN;
    double total = kNaN;
    bool startHigh = false;
    bool stopHigh = false;
    bool running = false;
    bool resetHigh = false;
};

constexpr StatefulFunction kSum = describe<RunningSum>();
constexpr StatefulFunction kSumReset = describe<WithReset<RunningSum>>();
constexpr StatefulFunction kMin = describe<RunningMin>();
constexpr StatefulFunction kMinReset = describe<WithReset<RunningMin>>();
constexpr StatefulFunction kMax = describe<RunningMax>();
constexpr StatefulFunction kMaxReset = describe<WithReset<RunningMax>>();
constexpr StatefulFunction kPeakToPeak = describe<RunningPeakToPeak>();
constexpr StatefulFunction kPeakToPeakReset = describe<WithReset<RunningPeakToPeak>>();
constexpr StatefulFunction kAverage = describe<RunningAverage>();
constexpr StatefulFunction kAverageReset = describe<WithReset<RunningAverage>>();
constexpr StatefulFunction kRms = describe<RunningRms>();
constexpr StatefulFunction kRmsReset = describe<WithReset<RunningRms>>();
constexpr StatefulFunction kAcRms = describe<RunningAcRms>();
constexpr StatefulFunction kAcRmsReset = describe<WithReset<RunningAcRms>>();
constexpr StatefulFunction kEdge = describe<LatchedEdge>();
constexpr StatefulFunction kDutyCycle = describe<DutyCycle>();
constexpr StatefulFunction kArmedDutyCycle = describe<Armed<DutyCycle>>();
constexpr StatefulFunction kPeriod = describe<Period>();
constexpr StatefulFunction kArmedPeriod = describe<Armed<Period>>();
constexpr StatefulFunction kValueDifference = describe<ValueDifference>();
constexpr StatefulFunction kStopwatch = describe<Stopwatch>();
constexpr StatefulFunction kAccumulatingStopwatch = describe<AccumulatingStopwatch>();

// The number equals the count of values step takes after the time base, and one name may have two
// entries: stopwatch with 2 arguments times single runs, with 3 it adds them up and takes a reset.
constexpr StatefulRegistration kMeasurementRegistrations[] = {
    {"measdiff", 3, StatefulTable::Stateful, &kValueDifference},
    {"stopwatch", 2, StatefulTable::Stateful, &kStopwatch},
    {"stopwatch", 3, StatefulTable::Stateful, &kAccumulatingStopwatch},
    {"rmin", 1, StatefulTable::Stateful, &kMin},
    {"rmin", 2, StatefulTable::Stateful, &kMinReset},
    {"rmax", 1, StatefulTable::Stateful, &kMax},
    {"rmax", 2, StatefulTable::Stateful, &kMaxReset},
    {"rrms", 1, StatefulTable::Stateful, &kRms},
    {"rrms", 2, StatefulTable::Stateful, &kRmsReset},
    {"racrms", 1, StatefulTable::Stateful, &kAcRms},
    {"racrms", 2, StatefulTable::Stateful, &kAcRmsReset},
    {"ravg", 1, StatefulTable::Stateful, &kAverage},
    {"ravg", 2, StatefulTable::Stateful, &kAverageReset},
    {"rp2p", 1, StatefulTable::Stateful, &kPeakToPeak},
    {"rp2p", 2, StatefulTable::Stateful, &kPeakToPeakReset},
    {"rsum", 1, StatefulTable::Stateful, &kSum},
    {"rsum", 2, StatefulTable::Stateful, &kSumReset},
    {"edge", 2, StatefulTable::Stateful, &kEdge},
    {"dutycycle", 1, StatefulTable::Stateful, &kDutyCycle},
    {"dutycycle", 2, StatefulTable::Stateful, &kArmedDutyCycle},
    {"period", 1, StatefulTable::Stateful, &kPeriod},
    {"period", 2, StatefulTable::Stateful, &kArmedPeriod},
};

} // namespace

std::span<const StatefulRegistration> runningMeasurements() { return kMeasurementRegistrations; }

} // namespace math_expr
