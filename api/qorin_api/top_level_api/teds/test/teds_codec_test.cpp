/*
 * Encodes TEDS descriptions into byte images and decodes images back, checking the values, the
 * printed dump and the errors. An image starts with the eight bytes of the Basic TEDS. Behind them
 * comes a chain in which a 2-bit selector tells what follows: 0 an IEEE template, 1 one of the
 * maker's own, 2 a 14-bit number that is either another manufacturer or a reserved code, 3 the end
 * of the chain. The fixture's template set serves both directions, and some images are written bit
 * by bit to reach chains that the encoder refuses to make.
 */
#include "qorin_api/top_level_api/teds/teds_codec.h"

#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace teds_codec_test {

using teds::BitStream;
using teds::EnumValue;
using teds::TEDSDescription;
using teds::TEDSTemplateInstance;
using Bytes = std::vector<uint8_t>;
using P = TEDSTemplateInstance::Property;

// IEEE templates (one with a select case), a maker's template, one of a foreign maker with a
// structure array, and a group for the reserved number 14.
constexpr char kTemplates[] = "TEMPLATE 0, 8, 25, \"Small\"\n"
                              "%A, , , 4, UNINT, ,\n"
                              "SELECTCASE \"S\", , 1\nCASE \"off\", 0\nENDCASE\nCASE \"on\", 1\n%B, , , 3, UNINT, ,\nENDCASE\nENDSELECT\n"
                              "ENDTEMPLATE\n"
                              "TEMPLATE 0, 8, 20, \"Twenty\"\n%Z, , , 8, UNINT, ,\nENDTEMPLATE\n"
                              "TEMPLATE 83, 8, 1, \"Maker\"\n%M, , , 8, UNINT, ,\nENDTEMPLATE\n"
                              "TEMPLATE 14, 8, 1, \"Reserved\"\n%Q, , , 8, UNINT, ,\nENDTEMPLATE\n"
                              "TEMPLATE 100, 6, 2, \"Foreign\"\n%F, , , 5, UNINT, ,\n"
                              "STRUCTARRAY Rows, \"\", , 3\n%R, , , 4, UNINT, ,\nENDSTRUCTARRAY\nENDTEMPLATE\n"
                              "VALIDATION_KEYCODE 0\n";

// The instances made here carry pointers into set, so they must not outlive the fixture.
// GoogleTest builds a new fixture for each test, so tests do not share a set.
class TedsCodec : public ::testing::Test {
protected:
    TedsCodec() { set.loadText(kTemplates); }

    // Decoded from the image, with the dump.
    TEDSDescription decoded(const Bytes& image, std::string* dump = nullptr) const
    {
        // A result of 1 means that there were bytes to decode, not that the chain was complete. A
        // failing EXPECT does not return, so the caller gets the description either way.
        TEDSDescription description;
        std::ostringstream out;
        EXPECT_EQ(teds::printTEDS(set, image, dump != nullptr ? &out : nullptr, description), 1);
        if (dump != nullptr)
            *dump = out.str();
        return description;
    }

    // For an id the set does not know, find gives null and the instance would carry no template.
    TEDSTemplateInstance instanceOf(uint32_t manufacturer, uint32_t id) const
    {
        TEDSTemplateInstance instance;
        instance.setTemplate(manufacturer, id, set.find(manufacturer, id));
        return instance;
    }

    // One of each: an IEEE template in case 1, the maker's, a foreign one with two rows and
    // a reserved number.
    TEDSDescription everyKind() const
    {
        TEDSDescription d;
        d.manufacturerId = 83;
        d.modelNumber = 4;
        d.versionLetter = 'A';
        d.versionNumber = 1;
        d.serialNumber = 5;
        TEDSTemplateInstance ieee = instanceOf(0, 25);
        const auto& small = *set.find(0, 25);
        ieee.addProperty(P::unsignedInt("A", 3, small.nodes()[0].get()));
        // The chosen case and its members are stored flat, one after the other: first the select
        // with the value 1, then B, the first node of case 1.
        const auto* select = dynamic_cast<const teds::tdl::nodes::SelectCase*>(small.nodes()[1].get());
        ieee.addProperty(P::select("", 1, select));
        ieee.addProperty(P::unsignedInt("B", 5, select->member(1, 0)));
        TEDSTemplateInstance maker = instanceOf(83, 1);
        // Without a node the property is matched by name when it is encoded.
        maker.addProperty(P::unsignedInt("M", 7, nullptr));
        TEDSTemplateInstance foreign = instanceOf(100, 2);
        foreign.addProperty(P::unsignedInt("F", 9, nullptr));
        const auto* rows = dynamic_cast<const teds::tdl::nodes::StructArray*>(set.find(100, 2)->nodes()[1].get());
        // One row names its node and the other does not; both have to encode alike.
        foreign.addProperty(P::rows("Rows", {{P::unsignedInt("R", 1, rows->member(0))}, {P::unsignedInt("R", 2, nullptr)}},
                                    rows));
        TEDSTemplateInstance reserved = instanceOf(14, 1);
        reserved.addProperty(P::unsignedInt("Q", 8, nullptr));
        // This order is also the order of the chain in the image.
        d.templates = {ieee, maker, foreign, reserved};
        return d;
    }

    teds::tdl::TemplateSet set;
};

TEST_F(TedsCodec, VersionFromTheFirstDescriptor)
{
    // From the lowest bit, the two bytes hold a 2-bit selector and an 8-bit template id. 0x60 is
    // selector 0 with id 24 and means version 1, while 0x64 is id 25 and means version 2. 0x61 has
    // selector 1, and 0x60 0x01 is id 24 + 64 = 88.
    const struct {
        uint8_t byte8, byte9;
        int32_t version;
    } cases[] = {{0x64, 0x00, 2}, {0x60, 0x00, 1}, {0x00, 0x00, 1}, {0x61, 0x00, 2}, {0x60, 0x01, 2}};
    for (const auto& c : cases) {
        Bytes image(16, 0);
        image[8] = c.byte8;
        image[9] = c.byte9;
        EXPECT_EQ(decoded(image).version, c.version) << std::hex << int {c.byte8} << " " << int {c.byte9};
    }
    // Too short to tell: version 2, and nothing is read past the end.
    for (const std::size_t length : {1u, 8u, 9u}) {
        // The block has exactly the length of the image, so that a read past the end leaves the
        // allocation and a memory checker can catch it. The version starts at 1 to show that 2 is
        // really stored.
        const auto image = std::make_unique<uint8_t[]>(length);
        TEDSDescription d;
        d.version = 1;
        EXPECT_EQ(teds::printTEDS(set, image.get(), length, nullptr, d), 1);
        EXPECT_EQ(d.version, 2);
    }
    TEDSDescription untouched;
    untouched.serialNumber = 9;
    // An empty image gives 0 and leaves the description as it was.
    EXPECT_EQ(teds::printTEDS(set, Bytes {}, nullptr, untouched), 0);
    EXPECT_EQ(untouched.serialNumber, 9u);
}

TEST_F(TedsCodec, BasicTedsInBothLayouts)
{
    TEDSDescription d;
    d.manufacturerId = 83;
    d.modelNumber = 4;
    d.versionLetter = 'B';
    d.versionNumber = 3;
    d.serialNumber = 123456;
    const Bytes two = teds::encodeTEDS(set, d, 16);
    uint64_t word = 0;
    // Byte i supplies the bits from 8 * i up, as the word is stored lowest byte first.
    for (int i = 0; i < 8; ++i)
        word |= uint64_t {two[static_cast<std::size_t>(i)]} << (8 * i);
    EXPECT_EQ(word, teds::packBasicTeds(83, 4, 'B', 3, 123456));
    EXPECT_EQ(two[8], 0x07) << "selector 3 and a free-form bit of 1";
    EXPECT_EQ(Bytes(two.begin() + 9, two.end()), Bytes(7, 0));

    // Version 1 is told by an IEEE template of id 24 or below right after the Basic TEDS; an
    // image without one reads as version 2.
    d.version = 1;
    // Both values are one bit too wide for version 2, which has 15 bits for the model and 24 for
    // the serial number. They come back whole below only if version 1 is used for encoding and
    // decoding alike.
    d.modelNumber = 0xFFFF;
    d.serialNumber = 0x1FFFFFF;
    EXPECT_EQ(decoded(teds::encodeTEDS(set, d, 16)).version, 2);
    d.templates.push_back(instanceOf(0, 20));
    d.templates.back().addProperty(P::unsignedInt("Z", 1, nullptr));
    const TEDSDescription one = decoded(teds::encodeTEDS(set, d, 16));
    EXPECT_EQ(one.version, 1);
    ASSERT_EQ(one.templates.size(), 1u);
    EXPECT_EQ(one.templates[0].idText(), "I20");
    EXPECT_EQ(one.manufacturerId, 83u);
    EXPECT_EQ(one.modelNumber, 0xFFFFu);
    EXPECT_EQ(one.versionLetter, 'B');
    EXPECT_EQ(one.serialNumber, 0x1FFFFFFu);

    // Eight bytes hold the Basic TEDS alone.
    EXPECT_EQ(teds::encodeTEDS(set, everyKind(), 8).size(), 8u);
    // Templates for which there is no room are dropped without an exception.
    EXPECT_TRUE(decoded(teds::encodeTEDS(set, everyKind(), 8)).templates.empty());

    d.version = 3;
    // Caught by hand because the message is checked along with the type.
    try {
        teds::encodeTEDS(set, d, 16);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported TEDS version");
    }
}

TEST_F(TedsCodec, EveryDescriptorKindRoundTripsWithItsDump)
{
    const TEDSDescription original = everyKind();
    const Bytes image = teds::encodeTEDS(set, original, 32);
    ASSERT_EQ(image.size(), 32u);
    std::string dump;
    const TEDSDescription d = decoded(image, &dump);
    // The selectors run 0, 1, 2, 2, 3. A use of 0 stands for a real manufacturer, here 100, whose
    // template follows; 14 is a reserved number, printed as use 5 without a manufacturer. M831 is
    // manufacturer 83 and id 1 written together.
    EXPECT_EQ(dump, "Basic TEDS: Mfgr 83; Model 4-A-1; Serial 5\n"
                    "Next Descriptor = 0\n"
                    "Next: IEEE template\n"
                    "  Template ID: I25-1\n"
                    "% Template 0-25 instance\n"
                    "%   A = 3\n"
                    "%    = 1, 'on'\n"
                    "%   B = 5\n"
                    "Next Descriptor = 1\n"
                    "Next: Manufacturer template\n"
                    "  Template ID: M831\n"
                    "% Template 83-1 instance\n"
                    "%   M = 7\n"
                    "Next Descriptor = 2\n"
                    "Next: User or different manufacturer template\n"
                    "  Use: 0 (mfgr=100)\n"
                    "Next Descriptor = 2\n"
                    "Next: User or different manufacturer template\n"
                    "  Use: 5 (mfgr=0)\n"
                    "Next Descriptor = 3\n"
                    "Next: Extended (Freeform? 0)\n");
    // The reserved number carries no template; the others come back as they were.
    ASSERT_EQ(d.templates.size(), 3u);
    // Manufacturer 100's template is the third, and Rows its second property. boost::get throws if
    // the value holds another type, so a wrong kind fails the test.
    const auto& rows = boost::get<TEDSTemplateInstance::Rows>(d.templates[2].propertyAt(1)->value());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(boost::get<uint32_t>(rows[1].at(0).value()), 2u);
    // Decoding, encoding and decoding again gives the same instances.
    const TEDSDescription again = decoded(teds::encodeTEDS(set, d, 32));
    ASSERT_EQ(again.templates.size(), d.templates.size());
    for (std::size_t t = 0; t < d.templates.size(); ++t) {
        // The printed texts stand in for a comparison of the instances, so names, values and order
        // all count.
        std::ostringstream first, second;
        d.templates[t].print(first, "");
        again.templates[t].print(second, "");
        EXPECT_EQ(first.str(), second.str());
    }

    // Decoding into the same description again appends.
    TEDSDescription twice;
    teds::printTEDS(set, image, nullptr, twice);
    teds::printTEDS(set, image, nullptr, twice);
    // Each run adds its three templates, so a caller who wants only the new ones must pass a fresh
    // description.
    EXPECT_EQ(twice.templates.size(), 6u);
}

TEST_F(TedsCodec, UseCodesAfterSelectorTwo)
{
    // A use of 0 means that the value is taken as a manufacturer number. The set knows neither 17
    // nor 16381, so decoding stops there. The other values carry no template, and the chain goes
    // on with the next selector.
    const struct {
        uint32_t value;
        int32_t use;
        bool goesOn;
    } cases[] = {{1, 2, true},     {2, 3, true},    {4, 4, true},     {10, 5, true},    {14, 5, true},
                 {0, 1, true},     {3, 1, true},    {16, 1, true},    {16382, 1, true}, {16383, 7, true},
                 {17, 0, false},   {16381, 0, false}};
    for (const auto& c : cases) {
        BitStream writer(16);
        // An all-zero Basic TEDS, selector 2, the value, then selector 3, whose line in the dump
        // proves that decoding went on. The first selector is not 0, so the image reads as version
        // 2.
        writer.writeBits(64, 0);
        writer.writeBits(2, 2);
        writer.writeBits(14, c.value);
        writer.writeBits(2, 3);
        std::string dump;
        decoded(Bytes(writer.data(), writer.end()), &dump);
        // The dump names the number only for use 0; the other uses print a manufacturer of 0.
        const std::string use = "  Use: " + std::to_string(c.use) + " (mfgr=" + std::to_string(c.use == 0 ? c.value : 0) + ")\n";
        EXPECT_NE(dump.find(use), std::string::npos) << c.value << "\n" << dump;
        // A template of a manufacturer the set does not know ends the chain.
        EXPECT_EQ(dump.find("Extended") != std::string::npos, c.goesOn) << c.value;
    }
}

TEST_F(TedsCodec, ChainsEndAtTemplatesTheSetCannotDecode)
{
    TEDSDescription d = everyKind();
    d.templates[1].setTemplate(83, 9, nullptr); // unknown to the set
    try {
        teds::encodeTEDS(set, d, 32);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid template");
    }
    BitStream writer(16);
    // The 14 and 50 bits fill the Basic TEDS. Then come selector 0 with template 25, A = 1 and
    // case 0, which has no members, and after that selector 1 with the unknown id.
    writer.writeBits(14, 83);
    writer.writeBits(50, 0);
    writer.writeBits(2, 0);
    writer.writeBits(8, 25);
    writer.writeBits(4, 1);
    writer.writeBits(1, 0);
    writer.writeBits(2, 1);
    writer.writeBits(8, 9); // the maker's template 9 is not in the set
    writer.writeBits(2, 3);
    std::string dump;
    const TEDSDescription partial = decoded(Bytes(writer.data(), writer.end()), &dump);
    // The id of the unknown template is still printed, but its instance is not added to the
    // description, and the selector 3 behind it is not reached.
    ASSERT_EQ(partial.templates.size(), 1u);
    EXPECT_NE(dump.find("  Template ID: M839\n% Template 83-9 instance\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Extended"), std::string::npos);
}

TEST_F(TedsCodec, EncodingStopsWhereTheImageIsFull)
{
    // Behind the Basic TEDS and a selector, template 25 takes 8 + 4 + 1 + 3 bits and ends after 82
    // bits; the maker's template ends after 100. So 9 and 10 bytes cut the first, 11 and 12 the
    // second, and 13 end inside the manufacturer number that follows. A full image is no error,
    // unlike an unknown template, and the cut images must still decode with a result of 1.
    for (const std::size_t length : {9u, 10u, 11u, 12u, 13u}) {
        const Bytes image = teds::encodeTEDS(set, everyKind(), length);
        EXPECT_EQ(image.size(), length);
        const TEDSDescription d = decoded(image);
        EXPECT_LE(d.templates.size(), 3u);
    }
}

} // namespace teds_codec_test
