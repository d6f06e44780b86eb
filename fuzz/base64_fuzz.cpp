// Base64: arbitrary bytes encode and decode back; arbitrary texts decode or are refused.

#include "fuzz_target.h"

#include "uni/api_support/base64.h"

#include <boost/archive/iterators/dataflow_exception.hpp>

#include <algorithm>

namespace fuzz_base64 {

bool isAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace fuzz_base64

QN_FUZZ_TARGET(base64)
{
    using namespace fuzz_base64;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string encoded = uni::base64Encode(bytes);
    FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
    FUZZ_CHECK(uni::base64Decode(encoded) == bytes);

    const std::string text(fuzz::textOf(data, size));
    try {
        const std::vector<uint8_t> decoded = uni::base64Decode(text);
        FUZZ_CHECK(decoded.size() <= text.size());
        // Whole groups of alphabet characters carry no spare bits, so they encode back alike.
        if (text.size() % 4 == 0 && std::all_of(text.begin(), text.end(), isAlphabet))
            FUZZ_CHECK(uni::base64Encode(decoded) == text);
    } catch (const boost::archive::iterators::dataflow_exception&) {
        FUZZ_CHECK(!std::all_of(text.begin(), text.end(), [](char c) { return isAlphabet(c) || c == '='; }) ||
                   text.size() % 4 == 1);
    }
    return 0;
}
