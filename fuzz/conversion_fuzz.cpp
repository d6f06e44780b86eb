// Integer texts: every parser either refuses (leaving the default) or gives a value that
// prints and reads back as itself.

#include "fuzz_target.h"

#include "uni/api_support/conversion.h"

namespace fuzz_conversion {

// A value that is never a parse result of the fuzzed texts below unless they spell it.
template <class T>
constexpr T kDefault = static_cast<T>(42);

template <class T>
void checkDecimal(const std::string& text, bool (*parse)(const std::string&, T&, T),
                  bool (*print)(T, std::string&, const std::string&))
{
    T value {};
    if (!parse(text, value, kDefault<T>)) {
        FUZZ_CHECK(value == kDefault<T>);
        return;
    }
    std::string printed;
    FUZZ_CHECK(print(value, printed, "fallback"));
    T again {};
    FUZZ_CHECK(parse(printed, again, kDefault<T>));
    FUZZ_CHECK(again == value);
}

template <class T>
void checkHex(const std::string& text, bool (*parse)(const std::string&, T&, T))
{
    T value {};
    if (!parse(text, value, kDefault<T>)) {
        FUZZ_CHECK(value == kDefault<T>);
        return;
    }
    T again {};
    FUZZ_CHECK(parse("0x" + uni::toString(value), again, kDefault<T>));
    FUZZ_CHECK(again == value);
}

template <class T>
void checkStreamHex(const std::string& text, bool (*parse)(const std::string&, T&, T),
                    bool (*parseC)(const char*, T&, T))
{
    T value {};
    const bool ok = parse(text, value, kDefault<T>);
    FUZZ_CHECK(ok || value == kDefault<T>);
    T viaC {};
    if (text.find('\0') == std::string::npos) {
        FUZZ_CHECK(parseC(text.c_str(), viaC, kDefault<T>) == ok);
        FUZZ_CHECK(viaC == value);
    }
}

} // namespace fuzz_conversion

QN_FUZZ_TARGET(conversion)
{
    using namespace fuzz_conversion;
    const std::string text(fuzz::textOf(data, size));

    checkDecimal<int8_t>(text, uni::parseInt8, uni::int8ToString);
    checkDecimal<uint8_t>(text, uni::parseUInt8, uni::uint8ToString);
    checkDecimal<int16_t>(text, uni::parseInt16, uni::int16ToString);
    checkDecimal<uint16_t>(text, uni::parseUInt16, uni::uint16ToString);
    checkDecimal<int32_t>(text, uni::parseInt32, uni::intToString);
    checkDecimal<uint32_t>(text, uni::parseUInt32, uni::uintToString);
    checkDecimal<long long>(text, uni::parseInt64, uni::int64ToString);
    checkDecimal<unsigned long long>(text, uni::parseUInt64, uni::uint64ToString);

    checkHex<int16_t>(text, uni::parseHexInt16);
    checkHex<uint16_t>(text, uni::parseHexUInt16);
    checkHex<int32_t>(text, uni::parseHexInt32);
    checkHex<uint32_t>(text, uni::parseHexOrDecimal32);
    checkHex<unsigned long long>(text, uni::parseHexUInt64);

    checkStreamHex<int8_t>(text, uni::parseHexInt8, uni::parseHexInt8);
    checkStreamHex<uint8_t>(text, uni::parseHex16, uni::parseHex16);
    return 0;
}
