#include "uni/keyed_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace keyed_hash_test {

// SipHash-1-3 as CPython 3.11 hashes bytes (its hash of the salt's eight bytes and the text),
// under the key its PYTHONHASHSEED gives: 0 the zero key, 12345 the one below.
TEST(KeyedHash, SipHash13AgreesWithAnIndependentImplementation)
{
    const std::string counting = [] {
        std::string bytes;
        for (int b = 8; b < 64; ++b)
            bytes.push_back(static_cast<char>(b));
        return bytes;
    }();
    const uni::HashKey zero;
    const uni::HashKey seeded {0x25556dc46dc3dca0ULL, 0xfc3ee4dbd06f6c90ULL};
    const struct {
        uint64_t salt;
        std::string_view bytes;
        uint64_t withZeroKey;
        uint64_t withSeededKey;
    } cases[] = {
        {0, "", 0xbd60acb658c79e45ULL, 0xe0c00e9ccd5b4660ULL},
        {0x0706050403020100ULL, "", 0xead411e67ebe2eeaULL, 0x354edb093928c942ULL},
        {0x0706050403020100ULL, std::string_view(counting).substr(0, 7), 0xf30eb725bb91c9eaULL, 0xbe8dc664d017b99eULL},
        {0x0706050403020100ULL, std::string_view(counting).substr(0, 8), 0x8972188433a5c5b7ULL, 0x2e932605ea370595ULL},
        {0x0706050403020100ULL, counting, 0x75e05fd5bbc870c6ULL, 0x02bf7cdeb211db1cULL},
        {5, "127.0.0.1", 0xaf7ef9ef02d13c9dULL, 0xad06a0f5be3b13efULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes");
        EXPECT_EQ(uni::sipHash13(zero, c.bytes, c.salt), c.withZeroKey);
        EXPECT_EQ(uni::sipHash13(seeded, c.bytes, c.salt), c.withSeededKey);
    }
}

// The process's key is drawn once: the same text hashes alike within the process, and neither
// the text nor its salt can be left out of the hash.
TEST(KeyedHash, TheProcessKeyIsOneAndNotTheZeroKey)
{
    EXPECT_EQ(uni::keyedHash("10.1.2.3"), uni::keyedHash(std::string("10.1.2.3")));
    EXPECT_EQ(uni::KeyedTextHash {}("10.1.2.3"), uni::keyedHash("10.1.2.3"));
    EXPECT_NE(uni::keyedHash("10.1.2.3", 1), uni::keyedHash("10.1.2.3", 2));
    EXPECT_NE(uni::keyedHash(""), uni::sipHash13({}, ""));
    std::set<uint64_t> distinct;
    for (int n = 0; n < 1000; ++n)
        distinct.insert(uni::keyedHash("127.0." + std::to_string(n / 256) + "." + std::to_string(n % 256)));
    EXPECT_EQ(distinct.size(), 1000u);
}

} // namespace keyed_hash_test
