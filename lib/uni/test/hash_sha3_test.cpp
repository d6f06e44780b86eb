/*
 * Tests uni::HashSHA3 at 256, 384 and 512 bits against stored digests and against OpenSSL's SHA-3.
 * One helper takes a message through init, update, finalize and the hex getter of a new object,
 * another has OpenSSL hash the same message, and both give upper-case hex so that the strings
 * compare directly. The two sides differ where a message is one byte short of a block, so those
 * lengths have stored digests and the sweep against OpenSSL skips them. The other tests cover
 * split input, reset and what the accessors answer before finalize.
 */
#include "uni/hash_sha3.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

namespace hash_sha3_test {

// The bytes count up and wrap at 256, so byte 256 is 0 again; neighbouring bytes differ, which
// lets a lost or swapped byte change the digest.
std::vector<uint8_t> message(size_t n)
{
    std::vector<uint8_t> m(n);
    for (size_t i = 0; i < n; ++i)
        m[i] = static_cast<uint8_t>(i);
    return m;
}

std::string hexOf(const std::vector<uint8_t>& bytes)
{
    // Upper case, as getDigestHex writes it; the comparisons are of plain strings. 0xA7 gives 'A'
    // from the high four bits, then '7'.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

std::string digestHex(int bits, const std::vector<uint8_t>& data)
{
    uni::HashSHA3 hash;
    EXPECT_EQ(hash.init(bits), 0);
    // For the empty message data() may be null, so update has to accept a null pointer with length
    // 0.
    hash.update(data.data(), static_cast<uint32_t>(data.size()));
    hash.finalize();
    std::string hex;
    hash.getDigestHex(hex);
    return hex;
}

std::string fips202Hex(int bits, const std::vector<uint8_t>& data)
{
    // Any size but 256 and 384 selects SHA3-512, which writes 64 bytes, while the buffer holds
    // bits / 8: call this with 256, 384 or 512 only.
    const EVP_MD* md = bits == 256 ? EVP_sha3_256() : bits == 384 ? EVP_sha3_384() : EVP_sha3_512();
    std::vector<uint8_t> out(static_cast<size_t>(bits / 8));
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr), 1);
    return hexOf(out);
}

TEST(HashSHA3, PublishedValuesInUpperCase)
{
    struct Case {
        int bits;
        std::string text;
        std::string hex;
    };
    const Case cases[] = {
        {256, "", "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A"},
        {256, "abc", "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"},
        {384, "", "0C63A75B845E4F7D01107D852E4C2485C51A50AAAA94FC61995E71BBEE983A2AC3713831264ADB47FB6BD1E058D5F004"},
        {384, "abc", "EC01498288516FC926459F58E2C6AD8DF9B473CB0FC08C2596DA7CF0E49BE4B298D88CEA927AC7F539F1EDF228376D25"},
        {512, "",
         "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A615B2123AF1F5F94C11E3E9402C3AC558F500199D95B6D3E3"
         "01758586281DCD26"},
        {512, "abc",
         "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E10E116E9192AF3C91A7EC57647E3934057340B4CF408D5A5"
         "6592F8274EEC53F0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " '" + c.text + "'");
        EXPECT_EQ(digestHex(c.bits, std::vector<uint8_t>(c.text.begin(), c.text.end())), c.hex);
    }
}

// One byte short of a block, the domain byte ends that block and a whole padding block
// follows: the protocol's digest, not the FIPS 202 one.
TEST(HashSHA3, LengthsOneShortOfABlockGiveTheProtocolDigest)
{
    struct Case {
        int bits;
        size_t length;
        std::string hex;
    };
    // The blocks are 136, 104 and 72 bytes long for 256, 384 and 512 bits, so 135, 103 and 71 are
    // one short of the first block and 271 = 2 * 136 - 1 is one short of the second.
    const Case cases[] = {
        {256, 135, "F404D22E2E1D0522D565F860850C742F4ECBD146803F4ADC544C3D7F1650814E"},
        {256, 271, "A3EBDBF7860AD95468E1AEBD3C99549ED7231F52253CBE48482E306EED515F62"},
        {384, 103, "70DFB1D387E945547633DF36A8E241BB2626B8FF0C24F75D65A6A8097ADBAB83415D12964C79B428757A382B99D60633"},
        {512, 71,
         "57E98CABA1F7A41B3E5DE3B8F46A1819D24E5A1F8A43FC07483DABD9A1D85EE62C36D1C32097537FBCB4A61FC945506EB8C9254873A312EF"
         "39B88BDB5698C3E1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "/" + std::to_string(c.length));
        const auto m = message(c.length);
        EXPECT_EQ(digestHex(c.bits, m), c.hex);
        // Pins the difference itself: a change that made these lengths follow FIPS 202 would fail
        // here as well as on the stored digest.
        EXPECT_NE(digestHex(c.bits, m), fips202Hex(c.bits, m));
    }
}

TEST(HashSHA3, EveryOtherLengthEqualsFips202)
{
    for (int bits : {256, 384, 512}) {
        // The block is the 200-byte Keccak state less twice the digest length: for 256 bits 200 -
        // 64 = 136 bytes.
        const size_t rate = 200 - static_cast<size_t>(bits) / 4;
        // Runs two bytes past the third block, for 256 bits up to 410, so that each padding
        // position is met with none, one and two full blocks before it.
        for (size_t n = 0; n <= 3 * rate + 2; ++n) {
            // For 256 bits this leaves out 135, 271 and 407.
            if (n % rate == rate - 1)
                continue;
            const auto m = message(n);
            ASSERT_EQ(digestHex(bits, m), fips202Hex(bits, m)) << bits << " bits, " << n << " bytes";
        }
    }
}

TEST(HashSHA3, PartsAndSingleBytesGiveTheSameDigest)
{
    // 1000 = 7 * 136 + 48, so the message fills several blocks and ends inside one, away from the
    // length that is one short.
    const auto m = message(1000);
    const std::string whole = digestHex(256, m);
    // Parts of 135, 136 and 137 bytes end just before, on and just after a block boundary; the
    // small ones fill a block over many calls.
    for (uint32_t part : {1u, 3u, 7u, 8u, 13u, 135u, 136u, 137u}) {
        SCOPED_TRACE(part);
        uni::HashSHA3 hash;
        for (size_t at = 0; at < m.size(); at += part)
            hash.update(m.data() + at, static_cast<uint32_t>(std::min<size_t>(part, m.size() - at)));
        hash.finalize();
        std::string hex;
        hash.getDigestHex(hex);
        EXPECT_EQ(hex, whole);
        EXPECT_EQ(hash.total(), 1000u);
    }
    uni::HashSHA3 byteWise;
    for (uint8_t b : m)
        byteWise.absorbByte(b);
    byteWise.finalize();
    std::string hex;
    byteWise.getDigestHex(hex);
    EXPECT_EQ(hex, whole);
}

TEST(HashSHA3, SizesAndReset)
{
    uni::HashSHA3 hash;
    EXPECT_EQ(hash.bits(), 256);
    EXPECT_EQ(hash.digestLength(), 32u);
    // A refused size returns -5 and must leave the object at its former size, here the 256 bits of
    // a new one.
    EXPECT_EQ(hash.init(224), -5);
    EXPECT_EQ(hash.bits(), 256);
    // reset returns the block length in bytes, not the digest length: 136, then 104 and 72 for the
    // wider digests.
    EXPECT_EQ(hash.reset(), 136u);
    EXPECT_EQ(hash.init(384), 0);
    EXPECT_EQ(hash.reset(), 104u);
    EXPECT_EQ(hash.init(512), 0);
    EXPECT_EQ(hash.reset(), 72u);
    EXPECT_EQ(hash.digestLength(), 64u);
    // Nothing is finished yet, so the last valid index reads 0; index 64 is past the 64-byte
    // digest and reads 0 too.
    EXPECT_EQ(hash.digestByte(63), 0);
    EXPECT_EQ(hash.digestByte(64), 0);

    // reset starts a new message: the same digest as a fresh object.
    hash.update("xyz", 3);
    hash.finalize();
    hash.reset();
    hash.update("abc", 3);
    hash.finalize();
    std::string hex;
    hash.getDigestHex(hex);
    EXPECT_EQ(hex, digestHex(512, {'a', 'b', 'c'}));
}

TEST(HashSHA3, DigestAccessorsAnswerOnlyWhenFinished)
{
    uni::HashSHA3 hash;
    hash.update("abc", 3);
    // A fill pattern rather than zeros, so that an accessor that cleared the buffer would be
    // noticed as well.
    std::vector<uint8_t> out(32, 0x5A);
    std::string hex = "untouched";
    hash.getDigest(out.data());
    hash.getDigestHex(hex);
    EXPECT_EQ(out, std::vector<uint8_t>(32, 0x5A));
    EXPECT_EQ(hex, "untouched");
    EXPECT_FALSE(hash.verify(out.data()));

    hash.finalize();
    hash.getDigest(out.data());
    EXPECT_TRUE(hash.verify(out.data()));
    // One changed bit in the last byte shows that the comparison reaches the end of the digest.
    out[31] ^= 1;
    EXPECT_FALSE(hash.verify(out.data()));
    EXPECT_FALSE(hash.verify(nullptr));

    // A later update without reset leaves the stored digest.
    hash.update("more", 4);
    // Flipping the same bit again restores the digest of "abc".
    out[31] ^= 1;
    EXPECT_TRUE(hash.verify(out.data()));

    uni::HashSHA3 same;
    // The other object has not been finalized, so there is no digest to equal.
    EXPECT_FALSE(hash.equals(same));
    same.update("abc", 3);
    same.finalize();
    EXPECT_TRUE(hash.equals(same));
    uni::HashSHA3 wider;
    wider.init(512);
    wider.update("abc", 3);
    wider.finalize();
    // Same text but 32 against 64 digest bytes: asked from both sides, since either object's
    // length could be the one used.
    EXPECT_FALSE(hash.equals(wider));
    EXPECT_FALSE(wider.equals(hash));
}

} // namespace hash_sha3_test
