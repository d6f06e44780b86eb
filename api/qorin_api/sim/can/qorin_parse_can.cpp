/*
 * Turns one text line of a CAN data file into a frame in two stages: a regular expression checks
 * the shape of the line, then from_chars converts the captured pieces. Groups 1 to 3 hold the
 * identifier, the extended marker and the timestamp; the data bytes follow from group 4. Values
 * gather in a local frame that is copied out only at the end.
 */
#include "qorin_api/sim/can/qorin_parse_can.h"

#include "qorin_api/log/api_trace.h"

// Atomic groups: std::regex has none.
#include <boost/regex.hpp>

#include <algorithm>
#include <charconv>

namespace sim {

namespace {

constexpr int maxDataBytes = 64;
constexpr int firstDataGroup = 4;

std::string buildCanLineExpression()
{
    std::string expression = R"(^(0[xX][0-9a-fA-F]{1,8})(\*?)\s+(\d+[.,]?\d*))";
    // A group that has matched is never reopened, so a bad tail fails at once instead of after
    // trying the many ways to spread the bytes over 64 optional groups. It also means that bytes
    // fill the groups from the first one without gaps.
    for (int byte = 0; byte < maxDataBytes; ++byte)
        expression += R"((?>(?>(?>\s+)([0-9a-fA-F]{1,2}))?))";
    expression += "$";
    return expression;
}

// Compiled on first use; only read afterwards.
const boost::regex& canLineRegex()
{
    static const boost::regex regex(canLineExpression(), boost::regex::perl);
    return regex;
}

template <class T>
bool parseWhole(const std::string& text, T& out, int base)
{
    // Succeeds only if the complete text is used up and the value fits T: "100" in base 16 is 256
    // and fails for a uint8_t.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out, base);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

const std::string& canLineExpression()
{
    static const std::string expression = buildCanLineExpression();
    return expression;
}

std::size_t canLineGroupCount()
{
    return canLineRegex().mark_count();
}

} // namespace sim

bool parseCan(SIMULATION_CAN_FRAME& frame, const std::string& line)
{
    QORIN_TRACE_SCOPE(2, " SIMULATION_CAN_FRAME frame = {{...}}, std::string line = '{}',", line);
    boost::smatch match;
    if (!boost::regex_search(line, match, sim::canLineRegex())) {
        QORIN_LOG_DEBUG("Unable to CAN-Parse line  std::string line = '{}',", line);
        return false;
    }
    SIMULATION_CAN_FRAME parsed;

    const std::string idText = match[1].str();
    uint32_t id = 0;
    // from_chars takes no "0x" prefix, so the first two characters are dropped.
    if (!sim::parseWhole(idText.substr(2), id, 16)) {
        QORIN_LOG_DEBUG("Unable to CAN-Parse ID  std::string id_str = '{}', std::string line = '{}',", idText, line);
        return false;
    }
    parsed.id = id;
    if (match[2].str() == "*")
        parsed.extended = 1;

    std::string timestampText = match[3].str();
    // The expression accepts a decimal comma but from_chars wants a point: "1,5" becomes "1.5".
    std::replace(timestampText.begin(), timestampText.end(), ',', '.');
    double timestamp = 0.0;
    const char* end = timestampText.data() + timestampText.size();
    if (std::from_chars(timestampText.data(), end, timestamp).ec != std::errc()) {
        QORIN_LOG_DEBUG("Unable to CAN-Parse Timestamp  std::string timestamp_str = '{}', std::string line = '{}',",
                        timestampText, line);
        return false;
    }
    parsed.timestamp = timestamp;

    for (int group = sim::firstDataGroup; group < sim::firstDataGroup + sim::maxDataBytes; ++group) {
        // The first unmatched group marks the end of the data.
        if (!match[group].matched)
            break;
        const std::string dataText = match[group].str();
        uint8_t byte = 0;
        if (!sim::parseWhole(dataText, byte, 16)) {
            QORIN_LOG_DEBUG("Unable to CAN-Parse Data  std::string data_str = '{}', std::string line = '{}',",
                            dataText, line);
            return false;
        }
        parsed.data[parsed.length++] = byte;
    }
    frame = parsed;
    return true;
}
