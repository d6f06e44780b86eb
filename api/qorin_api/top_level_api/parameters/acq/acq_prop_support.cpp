/*
 * Compares, formats and collects text for the acquisition settings. Numbers become either a
 * dictionary word or plain digits, and values with a unit are streamed once the unit is known to
 * have a name. AcqTextBuffer and appendFormat work as a pair: appendFormat measures and writes,
 * and calls grow when the text does not fit.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"

#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"
#include "qorin_api/units/unit_table.h"
#include "uni/api_support/conversion.h"

#include <boost/lexical_cast.hpp>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <typeinfo>

bool StrEqualNoCase(const std::string& a, const char* b)
{
    // The null test must come first, because strcasecmp may not be given a null pointer.
    return b != nullptr && ::strcasecmp(a.c_str(), b) == 0;
}

void formatAcqFloat(std::string& out, int kind, float x)
{
    // Truncated toward zero to 64 bits, of which the low 32 count; out of range gives 0.
    const double truncated = std::trunc(static_cast<double>(x));
    // The limit lies just below 2^63, about 9.223e18, so the cast is always defined; NaN fails the
    // comparison and gives 0 too. A value of -1 is looked up as 0xFFFFFFFF.
    const int64_t wide = std::fabs(truncated) < 9.2e18 ? static_cast<int64_t>(truncated) : 0;
    const char* name = EnumToStr_Acq(static_cast<uint32_t>(wide), static_cast<uint32_t>(kind));
    if (name != nullptr && name[0] != '\0') {
        out = name;
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%0.7G", static_cast<double>(x));
    out = text;
}

std::string scalarText(const Scalar& value)
{
    const char* name = unitName(value.unit);
    if (name == nullptr || *name == '\0')
        throw boost::bad_lexical_cast(typeid(Scalar), typeid(std::string));
    std::ostringstream text;
    text << value;
    return text.str();
}

bool wholeTextAsFloat(const std::string& text, float* value)
{
    return parseFloatText(text, value, *value);
}

std::string makeIntString(int n)
{
    std::string text;
    uni::intToString(n, text, "");
    return text;
}

// A capacity of 0 becomes 1, which leaves room for the terminating zero.
AcqTextBuffer::AcqTextBuffer(size_t capacity) : capacity_(std::clamp<size_t>(capacity, 1, kInlineCapacity)) {}

AcqTextBuffer::~AcqTextBuffer()
{
    if (onHeap())
        std::free(data_);
}

bool AcqTextBuffer::grow()
{
    if (capacity_ >= kMaxCapacity)
        return false;
    const size_t bigger = std::min(capacity_ * 2, kMaxCapacity);
    // Inline storage cannot be passed to realloc, so the first growth allocates and copies the
    // text with its zero. When an allocation fails, the old text and capacity stay as they were.
    if (!onHeap()) {
        auto* block = static_cast<char*>(std::malloc(bigger));
        if (block == nullptr)
            return false;
        std::memcpy(block, data_, length_ + 1);
        data_ = block;
    } else {
        auto* block = static_cast<char*>(std::realloc(data_, bigger));
        if (block == nullptr)
            return false;
        data_ = block;
    }
    capacity_ = bigger;
    return true;
}

void appendFormat(AcqTextBuffer& buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second attempt needs its own copy.
    va_copy(again, args);
    size_t room = buffer.capacity_ - buffer.length_;
    int needed = std::vsnprintf(buffer.data_ + buffer.length_, room, format, args);
    va_end(args);
    if (needed >= 0 && static_cast<size_t>(needed) >= room) {
        bool grown = false;
        // With capacity 256, length 250 and 300 characters to add, the room grows from 6 to 262
        // and then to 774, where the text fits.
        while (static_cast<size_t>(needed) >= buffer.capacity_ - buffer.length_ && buffer.grow())
            grown = true;
        if (grown) {
            room = buffer.capacity_ - buffer.length_;
            needed = std::vsnprintf(buffer.data_ + buffer.length_, room, format, again);
        }
    }
    va_end(again);
    // vsnprintf returns the full length even when it cut the text, so the length grows by what was
    // really written.
    if (needed > 0)
        buffer.length_ += std::min(static_cast<size_t>(needed), room - 1);
}
