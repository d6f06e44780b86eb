// The route-netlink messages of the CAN FD bit timings and the data-phase limits, on bytes
// written out here by hand (numbers, not the kernel's names).
#include "qorin_api/top_level_api/can/can_netlink_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace can_netlink_messages_test {

namespace netlink = can_socket_utils_proxy::netlink;

// Assembles messages in wire order through chained calls, each returning the object itself.
// Lengths are passed in and never computed, so a wrong length in the tested code cannot be hidden
// by the same mistake here.
class Bytes {
public:
    Bytes& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first, which equals netlink's host byte order on a little-endian machine.
    Bytes& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    Bytes& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    Bytes& text(const std::string& t)
    {
        for (char c : t)
            u8(static_cast<uint8_t>(c));
        // The closing zero counts in the attribute's length: "can0" is 5 bytes, plus 4 of header
        // gives 9.
        return u8(0);
    }
    Bytes& pad()
    {
        // Attributes start on 4-byte boundaries, but the padding is not part of their stated
        // length: a name attribute of 9 bytes takes up 12. The count runs from the start of the
        // buffer, which works because messages here start on such a boundary too.
        while (bytes.size() % 4 != 0)
            u8(0);
        return *this;
    }
    // Writes the 4-byte header only; the payload comes from the calls that follow, and the length
    // must cover both.
    Bytes& attribute(uint16_t length, uint16_t type) { return u16(length).u16(type); }
    Bytes& message(uint32_t length, uint16_t type, uint16_t flags, uint32_t sequence)
    {
        return u32(length).u16(type).u16(flags).u32(sequence).u32(0);
    }
    // Sixteen zero bytes: with no interface index given, the name attribute has to select the
    // link.
    Bytes& emptyLink() { return u8(0).u8(0).u16(0).u32(0).u32(0).u32(0); }
    Bytes& words(std::initializer_list<uint32_t> values)
    {
        for (uint32_t v : values)
            u32(v);
        return *this;
    }

    std::vector<uint8_t> bytes;
};

TEST(CanNetlinkMessages, FdBitTimingRequestBytes)
{
    const can_bittiming nominal {0, 0, 100, 6, 7, 6, 1, 8};
    const can_bittiming data {0, 0, 38, 2, 3, 2, 1, 3};
    Bytes expected;
    // 144 = 16 for the message header + 16 for the link header + 12 for the padded name + 100 for
    // the link information.
    expected.message(144, 16, 1 | 4, 7).emptyLink();
    expected.attribute(9, 3).text("can0").pad();
    // Nested lengths include their children: 88 = 4 + 12 + 36 + 36, and 100 = 4 + 8 + 88.
    expected.attribute(100, 18);
    expected.attribute(8, 1).text("can");
    expected.attribute(88, 2);
    expected.attribute(12, 5).words({0x20, 0x20});
    expected.attribute(36, 1).words({0, 0, 100, 6, 7, 6, 1, 8});
    expected.attribute(36, 9).words({0, 0, 38, 2, 3, 2, 1, 3});
    EXPECT_EQ(netlink::fdBitTimingRequest("can0", 7, nominal, data), expected.bytes);
}

TEST(CanNetlinkMessages, LinkQueryBytes)
{
    Bytes expected;
    // The name attribute of 10 bytes is padded to 12, so the message has 16 + 16 + 12 = 44.
    expected.message(44, 18, 1, 9).emptyLink();
    expected.attribute(10, 3).text("can12").pad();
    EXPECT_EQ(netlink::linkQuery("can12", 9), expected.bytes);
}

TEST(CanNetlinkMessages, NamesTheKernelCannotHoldGiveNoMessage)
{
    // An interface name has 16 bytes including its closing zero, so 15 characters are the longest
    // that fit.
    for (const std::string& name : {std::string(), std::string(16, 'c')}) {
        EXPECT_TRUE(netlink::fdBitTimingRequest(name, 1, {}, {}).empty());
        EXPECT_TRUE(netlink::linkQuery(name, 1).empty());
    }
    EXPECT_FALSE(netlink::linkQuery(std::string(15, 'c'), 1).empty());
}

Bytes acknowledgement(uint32_t sequence, int32_t error)
{
    // 36 = 16 for the header + 4 for the status + 16 for the header of the request being answered,
    // which repeats its sequence number.
    Bytes answer;
    answer.message(36, 2, 0, sequence).u32(static_cast<uint32_t>(error)).message(144, 16, 5, sequence);
    return answer;
}

// A link answer of interface "can0" whose CAN data holds the nominal limits and, when asked,
// the data-phase ones; `linkInfoType` may carry the nested flag.
Bytes linkAnswer(uint32_t sequence, bool withDataLimits, uint16_t linkInfoType = 18)
{
    // One limits attribute is 4 of header, a 16-byte name and eight 4-byte words, 52 in all. With
    // both sets infoData is 108, linkInfo 120 and the whole message 164.
    const uint16_t limits = 4 + 16 + 32;
    const uint16_t infoData = 4 + limits + (withDataLimits ? limits : 0);
    const uint16_t linkInfo = 4 + 8 + infoData;
    Bytes answer;
    answer.message(16 + 16 + 12 + linkInfo, 16, 0, sequence).emptyLink();
    answer.attribute(9, 3).text("can0").pad();
    answer.attribute(linkInfo, linkInfoType);
    answer.attribute(8, 1).text("can");
    answer.attribute(infoData, 2);
    // "m_can" with its zero is 6 bytes; the 2 and 8 zero bytes after it fill the name field to 16.
    answer.attribute(limits, 2).text("m_can").u16(0).words({0, 0});
    answer.words({2, 256, 2, 128, 128, 1, 512, 1});
    if (withDataLimits) {
        answer.attribute(limits, 10).text("m_can").u16(0).words({0, 0});
        answer.words({1, 32, 1, 16, 16, 1, 32, 1});
    }
    return answer;
}

TEST(CanNetlinkMessages, AnswersOfTheKernel)
{
    EXPECT_EQ(netlink::readAnswer(acknowledgement(7, 0).bytes, 7).status, 0);
    EXPECT_EQ(netlink::readAnswer(acknowledgement(7, -ENODEV).bytes, 7).status, -ENODEV);
    // No status at all differs from status 0: the caller has to go on waiting for its own answer.
    EXPECT_FALSE(netlink::readAnswer(acknowledgement(6, 0).bytes, 7).status) << "another request's answer";
    Bytes two = acknowledgement(6, -EPERM);
    const std::vector<uint8_t> ours = acknowledgement(7, 0).bytes;
    // One buffer can hold several messages, and the refusal with sequence 6 must not be taken for
    // ours.
    two.bytes.insert(two.bytes.end(), ours.begin(), ours.end());
    EXPECT_EQ(netlink::readAnswer(two.bytes, 7).status, 0) << "past the other one";

    for (const uint16_t linkInfoType : {uint16_t {18}, uint16_t {18 | 0x8000}}) {
        const netlink::Answer answer = netlink::readAnswer(linkAnswer(3, true, linkInfoType).bytes, 3);
        EXPECT_EQ(answer.status, 0);
        ASSERT_TRUE(answer.dataLimits);
        EXPECT_STREQ(answer.dataLimits->name, "m_can");
        EXPECT_EQ(answer.dataLimits->tseg1_max, 32U);
        EXPECT_EQ(answer.dataLimits->tseg2_max, 16U);
        EXPECT_EQ(answer.dataLimits->brp_max, 32U);
    }
    const netlink::Answer classic = netlink::readAnswer(linkAnswer(3, false).bytes, 3);
    EXPECT_EQ(classic.status, 0);
    EXPECT_FALSE(classic.dataLimits) << "a controller without CAN FD";
}

TEST(CanNetlinkMessages, MalformedAnswersAreRefused)
{
    std::vector<uint8_t> cut = linkAnswer(3, true).bytes;
    // The header still states 164 bytes while only 160 are there.
    cut.resize(cut.size() - 4);
    EXPECT_EQ(netlink::readAnswer(cut, 3).status, -EBADMSG) << "a message longer than what came";

    std::vector<uint8_t> tooShort = acknowledgement(3, 0).bytes;
    const uint32_t bad = 8;
    // The first word is the message length, and 8 is less than the 16 bytes of the header itself.
    std::memcpy(tooShort.data(), &bad, sizeof bad);
    EXPECT_EQ(netlink::readAnswer(tooShort, 3).status, -EBADMSG) << "a length below the header";

    std::vector<uint8_t> badAttribute = linkAnswer(3, true).bytes;
    const uint16_t huge = 0xFFF0;
    // 32 skips the two headers and 12 the padded name, which lands on the length of the link
    // information attribute. The message's own length stays right, so the status is still 0 and
    // only the limits are lost.
    std::memcpy(badAttribute.data() + 32 + 12, &huge, sizeof huge);
    const netlink::Answer answer = netlink::readAnswer(badAttribute, 3);
    EXPECT_EQ(answer.status, 0);
    EXPECT_FALSE(answer.dataLimits) << "an attribute past its message";

    EXPECT_FALSE(netlink::readAnswer({}, 3).status);
}

} // namespace can_netlink_messages_test
