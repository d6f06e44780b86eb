/*
 * Converts CAN bit timings between CANBitTimingRecord and XML attributes. The text readers load
 * their input with pugixml, pick top-level elements by name and leave the attributes to
 * parseCANBitTimingNode; the text writers build a document through appendCANBitTimingParameters
 * and print it with rawXmlText. Numbers go through strict local readers that take the whole
 * attribute text or refuse it. Nothing is rolled back: after a failure the output keeps what was
 * stored before it.
 */
#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"

#include "xml_wrapper/xpugi_document.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace can_bit_timing {

constexpr char kElement[] = "CANBitTimingParameters";

// A plain range test, so the locale plays no part and a negative char is harmless, which
// std::isdigit does not promise.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from pos on; their count.
size_t skipDigits(std::string_view text, size_t& pos)
{
    const size_t start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos - start;
}

// A decimal floating-point number and nothing else: sign, digits, point, exponent. No blanks,
// no "inf", "nan" or hexadecimal forms.
std::optional<float> readDecimalFloat(std::string_view text)
{
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const size_t numberStart = pos;
    // Digits on both sides of the point are counted together: "5." and ".5" pass, "." alone does
    // not.
    size_t digits = skipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += skipDigits(text, pos);
    }
    // Also stops the empty text, which is what pugixml yields for a missing attribute, so text[0]
    // exists further down.
    if (digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (skipDigits(text, pos) == 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // Read as a double so that a magnitude beyond float shows as such rather than as an error.
    const std::string_view number = text.substr(numberStart);
    // The number is parsed without its sign, because from_chars refuses a leading "+"; the minus
    // is applied at the end.
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves value unchanged on a range error, so the text has to tell the direction:
    // "1e400" gives infinity, "1e-400" gives 0.
    if (error == std::errc::result_out_of_range) {
        if (number.find("e-") == std::string_view::npos && number.find("E-") == std::string_view::npos)
            return std::numeric_limits<float>::infinity();
        value = 0.0; // below the smallest double
    } else if (error != std::errc {} || end != number.data() + number.size()) {
        return std::nullopt;
    }
    // Must come before the cast: converting a finite double beyond float's range is undefined.
    // samplePointOf later refuses the infinity.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    const auto single = static_cast<float>(value);
    return text[0] == '-' ? -single : single;
}

// An optional sign and decimal digits whose value fits 32 bits; "-" negates modulo 2^32.
std::optional<uint32_t> readWord(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so value is below 2^32 before the next multiplication and the
        // 64-bit sum cannot overflow. "4294967295" passes, "4294967296" fails.
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    const auto word = static_cast<uint32_t>(value);
    // Unsigned subtraction wraps: "-1" becomes 0xFFFFFFFF, which readField stores as -1.
    return negative ? 0U - word : word;
}

// The percentage rounded to a tenth, as a fraction; none when the tenfold value is no int32.
std::optional<float> samplePointOf(float percent)
{
    // For example 87.54 gives 875.4, rounds to 875 and returns 0.875.
    const float tenfold = std::roundf(10.0F * percent);
    // Guards the cast below, which is undefined outside int32. The upper bound is exclusive
    // because 2147483648 is a float value but already one too large for int32.
    if (!std::isfinite(tenfold) || tenfold < -2147483648.0F || tenfold >= 2147483648.0F)
        return std::nullopt;
    return static_cast<float>(static_cast<int32_t>(tenfold)) / 1000.0F;
}

// A missing attribute reads as empty text and so fails; field is untouched on failure. Values from
// 2147483648 up are accepted and come out negative.
bool readField(pugi::xml_node element, const char* name, int32_t& field)
{
    const std::optional<uint32_t> word = readWord(element.attribute(name).value());
    if (!word)
        return false;
    field = static_cast<int32_t>(*word);
    return true;
}

// The callers use c_str() of the returned temporary within one statement; that is long enough, as
// pugixml copies the text into the attribute.
std::string decimal(int32_t value)
{
    return std::to_string(value);
}

// Siblings of other names are skipped and nested elements are not searched. A document without a
// matching element is a success that appends nothing; on failure the records before the bad
// element stay in out.
bool readTopLevel(const pugi::xml_document& doc, std::vector<CANBitTimingRecord>* out)
{
    for (pugi::xml_node element = doc.child(kElement); element; element = element.next_sibling(kElement)) {
        CANBitTimingRecord timing;
        if (!parseCANBitTimingNode(element, &timing))
            return false;
        out->push_back(timing);
    }
    return true;
}

} // namespace can_bit_timing

using namespace can_bit_timing;

std::string rawXmlText(const pugi::xml_node& node)
{
    return xpugi::toFormattedString(node, pugi::format_raw);
}

bool parseCANBitTimingNode(pugi::xml_node element, CANBitTimingRecord* out)
{
    if (out == nullptr)
        return false;
    const std::optional<float> percent = readDecimalFloat(element.attribute("SamplePoint").value());
    const std::optional<float> samplePoint = percent ? samplePointOf(*percent) : std::nullopt;
    if (!samplePoint)
        return false;
    out->SamplePoint = *samplePoint;
    // The short-circuit keeps the reading order: once one field fails, the later ones are not
    // touched.
    if (!readField(element, "TSeg1", out->TSeg1) || !readField(element, "TSeg2", out->TSeg2) ||
        !readField(element, "BTL", out->BTL))
        return false;
    // Absent and empty differ: without the attribute the prescaler is 0, while Prescaler="" goes
    // to readField and fails.
    if (!element.attribute("Prescaler")) {
        out->Prescaler = 0;
        return true;
    }
    return readField(element, "Prescaler", out->Prescaler);
}

void writeCANBitTimingNode(pugi::xml_node element, const CANBitTimingRecord& timing, bool withPrescaler)
{
    // Large enough for any finite float: the greatest one times 100 has 41 digits before the
    // point, plus sign, point, two decimals and the terminator.
    char percent[64];
    // 0.875 is written as "87.50", which parseCANBitTimingNode turns back into 0.875.
    std::snprintf(percent, sizeof percent, "%.2f", static_cast<double>(timing.SamplePoint) * 100.0);
    // append_attribute does not look for an existing attribute of that name, so the element should
    // be a fresh one; a second call on it would duplicate the attributes.
    element.append_attribute("SamplePoint") = percent;
    element.append_attribute("BTL") = decimal(timing.BTL).c_str();
    element.append_attribute("TSeg1") = decimal(timing.TSeg1).c_str();
    element.append_attribute("TSeg2") = decimal(timing.TSeg2).c_str();
    if (withPrescaler)
        element.append_attribute("Prescaler") = decimal(timing.Prescaler).c_str();
}

bool parseCANBitTimingParameters(const std::string& xml, CANBitTimingRecord* out)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()))
        return false;
    const pugi::xml_node element = doc.child(kElement);
    // A null out is left to parseCANBitTimingNode, which refuses it.
    return element && parseCANBitTimingNode(element, out);
}

std::string& writeCANBitTimingParameters(std::string& out, const CANBitTimingRecord& timing, bool withPrescaler)
{
    pugi::xml_document doc;
    // The document is passed as a plain node handle; the handle refers to the same tree, so the
    // child lands in doc.
    appendCANBitTimingParameters(doc, timing, withPrescaler);
    out = rawXmlText(doc);
    return out;
}

bool parseCANBitTimingParametersList(const char* xml, std::vector<CANBitTimingRecord>* out)
{
    pugi::xml_document doc;
    // The null tests have to stand before strlen. load_buffer also refuses a text with no element
    // at all, such as an empty one.
    if (xml == nullptr || out == nullptr || !doc.load_buffer(xml, std::strlen(xml)))
        return false;
    return readTopLevel(doc, out);
}

bool parseCANBitTimingElementTexts(const IDElementVec& elements, std::vector<CANBitTimingRecord>* out)
{
    if (out == nullptr)
        return false;
    for (const IDElement& element : elements) {
        // Kept in a named string so that data() and size() below refer to the same living text.
        const std::string text = element.getValue().toString();
        pugi::xml_document doc;
        // Each value is a document of its own, and one bad text ends the loop with the records of
        // the earlier texts already in out. An empty list of elements succeeds.
        if (!doc.load_buffer(text.data(), text.size()) || !readTopLevel(doc, out))
            return false;
    }
    return true;
}

void writeCANBitTimingParametersList(std::string& out, const std::vector<CANBitTimingRecord>& timings,
                                     bool withPrescaler)
{
    pugi::xml_document doc;
    // The records become sibling top-level elements without a common root; pugixml accepts that
    // form when parseCANBitTimingParametersList reads it back.
    for (const CANBitTimingRecord& timing : timings)
        appendCANBitTimingParameters(doc, timing, withPrescaler);
    out = rawXmlText(doc);
}

void appendCANBitTimingParameters(pugi::xml_node parent, const CANBitTimingRecord& timing, bool withPrescaler)
{
    writeCANBitTimingNode(parent.append_child(kElement), timing, withPrescaler);
}
