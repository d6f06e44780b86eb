// Lines of a simulated board's CAN data file: a refused line leaves the frame as it was, an
// accepted one keeps its fields in their bounds (length up to 64, the bytes past it 0, the
// extended mark 0 or 1, a finite time that is not negative), and the frame written out as a
// line reads back as the same frame.

#include "fuzz_target.h"

#include "qorin_api/sim/can/qorin_parse_can.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace fuzz_can_frame_line {

bool sameFrame(const SIMULATION_CAN_FRAME& a, const SIMULATION_CAN_FRAME& b)
{
    return a.id == b.id && std::memcmp(&a.timestamp, &b.timestamp, sizeof a.timestamp) == 0 &&
           a.length == b.length && std::equal(a.data, a.data + 64, b.data) && a.extended == b.extended;
}

SIMULATION_CAN_FRAME sentinel()
{
    SIMULATION_CAN_FRAME frame;
    frame.id = 0xDEADBEEF;
    frame.timestamp = -1.5;
    frame.length = 200;
    std::fill(frame.data, frame.data + 64, uint8_t {0xA5});
    frame.extended = 7;
    return frame;
}

std::string lineOf(const SIMULATION_CAN_FRAME& frame)
{
    char time[400];
    const auto written = std::to_chars(time, time + sizeof time, frame.timestamp, std::chars_format::fixed);
    FUZZ_CHECK(written.ec == std::errc());
    std::string line = fmt::format("0x{:X}{} {}", frame.id, frame.extended ? "*" : "",
                                   std::string_view(time, static_cast<size_t>(written.ptr - time)));
    for (uint8_t i = 0; i < frame.length; ++i)
        line += fmt::format(" {:x}", frame.data[i]);
    return line;
}

void checkLine(const std::string& line)
{
    const SIMULATION_CAN_FRAME before = sentinel();
    SIMULATION_CAN_FRAME frame = before;
    if (!parseCan(frame, line)) {
        FUZZ_CHECK(sameFrame(frame, before));
        return;
    }
    FUZZ_CHECK(frame.length <= 64);
    FUZZ_CHECK(std::all_of(frame.data + frame.length, frame.data + 64, [](uint8_t b) { return b == 0; }));
    FUZZ_CHECK(frame.extended == 0 || frame.extended == 1);
    FUZZ_CHECK(std::isfinite(frame.timestamp) && frame.timestamp >= 0.0);

    SIMULATION_CAN_FRAME again;
    FUZZ_CHECK(parseCan(again, lineOf(frame)));
    FUZZ_CHECK(sameFrame(again, frame));
}

} // namespace fuzz_can_frame_line

QN_FUZZ_TARGET(can_frame_line)
{
    using namespace fuzz_can_frame_line;
    const std::string text(fuzz::textOf(data, size));
    checkLine(text);
    // The file reader hands over its lines one by one.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (start != 0 || end != text.size())
            checkLine(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
