#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "xml_wrapper/xpugi.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t kFirstDelayOrder = 2;

double filterDelayNs(const std::array<double, 13>& factors, uint32_t order, double fc)
{
    const uint32_t index = order - kFirstDelayOrder;
    if (index >= factors.size() || std::isnan(factors[index]))
        return 0.0;
    return (100000.0 / fc) * factors[index];
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

bool isSpecialAiMode(uint32_t mode)
{
    return mode < 60 && ((kSpecialAiModeMask >> mode) & 1U) != 0;
}

double besselFilterDelayNs(uint32_t order, double fc)
{
    return filterDelayNs(kBesselDelayFactors, order, fc);
}

double butterworthFilterDelayNs(uint32_t order, double fc)
{
    return filterDelayNs(kButterworthDelayFactors, order, fc);
}

int64_t interpolateDacWord(double x1, double x0, double y1, double y0, float x)
{
    const double slope = (y1 - y0) / (x1 - x0);
    const double value = y0 - x0 * slope + static_cast<double>(x) * slope;
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int getAmplifierType(pugi::xml_node node)
{
    const pugi::xml_node property = node.select_node("Property[@Name='AmplifierType']").node();
    const std::string text = trimmed(xpugi::getNodeText(property));
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const bool plus = begin != end && *begin == '+';
    if (plus)
        ++begin;
    if (begin == end || (plus && *begin == '-'))
        return -1;
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end ? value : -1;
}

std::pair<_sValNode, _sValNode> getHWRangePair(int board, int channel, cal::IfCalAccess& cal)
{
    _sValNode definition;
    _sValNode baseCal;
    if (cal.getHWRange(board, channel, cal::eHWRRANGEDEF, definition) != 0 ||
        cal.getHWRange(board, channel, cal::eHWRBASECAL, baseCal) != 0)
        return {_sValNode {}, _sValNode {}};
    return {definition, baseCal};
}

uint32_t replaceByte(uint32_t word, uint32_t byteIndex, uint8_t value)
{
    const uint32_t shift = (byteIndex * 8) % 32;
    return (word & ~(0xFFU << shift)) | (static_cast<uint32_t>(value) << shift);
}
