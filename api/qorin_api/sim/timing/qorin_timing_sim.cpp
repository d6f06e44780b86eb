#include "qorin_api/sim/timing/qorin_timing_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/timing/sim_clock.h"
#include "uni/api_support/text_utils.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

namespace sim {

namespace {
constexpr int64_t microsPerSecond = 1'000'000;

// A moment of the host clock as the time registers see it.
struct LocalMoment {
    int64_t localMicros;   // local time, microseconds since 1970-01-01 local
    int64_t microsOfDay;   // since local midnight
    int dayOfYear;         // 1 for 1 January
    int year;
};

int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

LocalMoment localMoment(int64_t utcMicros)
{
    const int64_t seconds = floorDiv(utcMicros, microsPerSecond);
    const int64_t fraction = utcMicros - seconds * microsPerSecond;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    const int64_t secondOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return {.localMicros = (seconds + local.tm_gmtoff) * microsPerSecond + fraction,
            .microsOfDay = secondOfDay * microsPerSecond + fraction,
            .dayOfYear = local.tm_yday + 1,
            .year = local.tm_year + 1900};
}

int64_t localNowMicros()
{
    return localMoment(simClockMicros()).localMicros;
}

uint32_t bcd(uint32_t value)
{
    return ((value / 10) << 4) | (value % 10);
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

QorinTimingSim::QorinTimingSim() : busyUntil_(localNowMicros()) {}

void QorinTimingSim::attach(QorinBoardSim* board)
{
    board_ = board;
    bars_ = &board->bars();
    if (bars_->isValidOffset(QorinBarSim::bar1, commandRegister))
        bars_->addObserver(QorinBarSim::bar1, commandRegister, this, &QorinTimingSim::onCommandWrite);

    // In this order; each handler computes from the value stored by the last write.
    const std::pair<uint32_t, RegisterReadHandler> handlers[] = {
        {commandRegister, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t v) { return readCommand(v); }},
        {timeCodeRegister, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t v) { return readTimeCode(v); }},
        {millisecondRegister, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return readMilliseconds(); }},
        {yearRegister, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t v) { return readYear(v); }},
        {utcSecondsRegister, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return readUtcSeconds(); }},
        {utcNanosecondsRegister, [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return latchedNanoseconds_; }},
    };
    for (const auto& [offset, handler] : handlers)
        bars_->installHandler(QorinBarSim::bar1, offset, handler);
}

bool QorinTimingSim::isTimingV3() const
{
    const int board = static_cast<int>(board_->boardNumber());
    const QorinBoardType type = boardAccess().getBoardType(board);
    if (type == TAT_CTRL_V2)
        return true;
    if (type != TAT_TIMING)
        return false;
    // Two rules of their own: only the short suffix ignores case.
    const std::string name = boardAccess().getInternalName(board);
    return endsWith(uni::asciiLowerCase(name), "-v3") || endsWith(name, "-v3-noconnectorpanel");
}

bool QorinTimingSim::isRawMode() const
{
    return isTimingV3() && !board_->isSyncSourceGpsPtpOrIrig();
}

uint32_t QorinTimingSim::readTimeCode(uint32_t stored)
{
    if (isRawMode())
        return stored;
    const LocalMoment now = localMoment(simClockMicros());
    const auto seconds = static_cast<uint32_t>((now.microsOfDay / microsPerSecond) % 60);
    const auto minutes = static_cast<uint32_t>((now.microsOfDay / (60 * microsPerSecond)) % 60);
    const auto hours = static_cast<uint32_t>(now.microsOfDay / (3600 * microsPerSecond));
    latchedMillisecondOfDay_ = static_cast<uint32_t>(now.microsOfDay / 1000);
    const auto dayCount = static_cast<uint32_t>((now.dayOfYear + 1) % 1000);
    return bcd(seconds) | (bcd(minutes) << 7) | (bcd(hours) << 14) | (bcd(dayCount % 100) << 21)
           | ((dayCount / 100) << 29);
}

uint32_t QorinTimingSim::readYear(uint32_t stored) const
{
    if (isRawMode())
        return stored;
    const int year = localMoment(simClockMicros()).year;
    return bcd(static_cast<uint32_t>((std::max(year, 2000) - 2000) % 100));
}

uint32_t QorinTimingSim::readMilliseconds() const
{
    return isRawMode() ? 0 : latchedMillisecondOfDay_ << 16;
}

uint32_t QorinTimingSim::readCommand(uint32_t stored) const
{
    if (localNowMicros() > busyUntil_)
        return (stored & 0xFFFAFFFE) | 0x50000;
    return stored | 0x50000;
}

uint32_t QorinTimingSim::readUtcSeconds()
{
    const int64_t utc = simClockMicros();
    const int64_t seconds = floorDiv(utc, microsPerSecond);
    latchedNanoseconds_ = static_cast<uint32_t>((utc - seconds * microsPerSecond) * 1000);
    return static_cast<uint32_t>(seconds);
}

void QorinTimingSim::onCommandWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    if ((value & 1) != 0)
        busyUntil_ = localNowMicros() + busyMicroseconds;
}

} // namespace sim
