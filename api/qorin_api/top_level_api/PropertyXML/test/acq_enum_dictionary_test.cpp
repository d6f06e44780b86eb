/*
 * Pins the dictionary that translates between acquisition setting words and numbers, since the
 * lookups depend on both its codes and its row order. The first test fixes the table itself, the
 * next two look words and values up in each direction within a kind, and the last checks which
 * kind a signal route property name selects.
 */
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace acq_enum_dictionary_test {

TEST(AcqEnumDictionary, HoldsItsEntriesInOrder)
{
    // The count includes the closing row 112 with its empty name.
    EXPECT_EQ(std::size(AcqEnumDictionary), 113u);
    // An ordinary code joins the kind in the upper 16 bits to the value in the lower ones: 0x50043
    // is value 0x43 of kind 0x50000. The rows sampled lie mostly at the edges of a kind, where an
    // inserted or lost entry shows up as a shift.
    const struct {
        size_t row;
        uint32_t code;
        const char* name;
    } rows[] = {
        {0, 0x10001, "Master"},       {3, 0x2000f, "False"},          {13, 0xe0000, "False"},
        {15, 0x50000, "TRIG0"},       {26, 0x50043, "TRIG_OUT3"},     {39, 0x50035, "LBL0"},
        {60, 0x50014, "12.8MHz"},     {63, 0x50056, "IRIG_IN"},       {64, 0x50017, "PPS"},
        {81, 0x50025, "VCXO_CLK"},    {90, 0x50055, "FreqOut1"},      {91, 0x60000, "False"},
        {96, 0x70003, "PPS"},         {99, 0x80004, "CodeA_TTL"},     {103, 0xc0001, "Auto"},
        {108, 0xf0003, "Auto"},       {109, 0x7ffff200, "Off"},       {110, 0xa0000, "ExtSync01"},
        {111, 0x7ffffc00, "PARAM_NOT_USED"}, {112, 0x7ffff800, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(static_cast<uint32_t>(AcqEnumDictionary[r.row].code), r.code);
        EXPECT_STREQ(AcqEnumDictionary[r.row].name, r.name);
    }
    // Only the last entry ends the table.
    for (size_t i = 0; i + 1 < std::size(AcqEnumDictionary); ++i)
        EXPECT_NE(std::strlen(AcqEnumDictionary[i].name), 0u) << i;
}

TEST(AcqEnumDictionary, WordsToValues)
{
    // An ordinary match returns the code without its kind, so 0x60001 gives 1, while the special
    // words return their whole code. An unknown word gives 0x7ffff800, the code of the closing
    // row, but a null text gives 0xffff. With kAcqKindAny the row order decides: PPS is found at
    // row 64 (0x50017) before row 96 (0x70003).
    const struct {
        const char* text;
        uint32_t kind;
        uint32_t value;
    } cases[] = {
        {"TRIG_OUT3", 0x50000, 0x43},
        {"trig_out3", 0x50000, 0x43},
        {"True", 0x60000, 1},
        {"1", 0x60000, 0x7ffff800},        // digits are no words
        {"PosEdge", 0x70000, 0x7ffff800},  // a word of another kind
        {"off", 0xc0000, 0},               // the oversampling word comes before the special one
        {"Off", 0x60000, 0x7ffff200},
        {"PARAM_NOT_USED", 0x30000, 0x7ffffc00},
        {"PPS", kAcqKindAny, 0x17},        // the first kind that knows it
        {"PPS", 0x70000, 3},
        {"False", 0x20000, 0xf},
        {"False", kAcqKindAny, 0xf},
        {"ExtSync01", 0xa0000, 0},
        {"ExtSync01", 0x50000, 0x19},
        {nullptr, 0x50000, 0xffff},
        {"", 0x50000, 0x7ffff800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " in " + std::to_string(c.kind));
        EXPECT_EQ(StrToEnum_Acq(c.text, c.kind), c.value);
    }
}

TEST(AcqEnumDictionary, ValuesToWords)
{
    // A value without a word in its kind gives an empty string, not null, so the result can be
    // compared directly. Special codes are found under whatever ordinary kind is passed here, as
    // with 0x7ffff200 in 0x10000.
    const struct {
        uint32_t value;
        uint32_t kind;
        const char* word;
    } cases[] = {
        {0x43, 0x50000, "TRIG_OUT3"},
        {2, 0x60000, ""},
        {0x7ffffc00, 0x50000, "PARAM_NOT_USED"},
        {0x7ffff200, 0x10000, "Off"},
        {0, kAcqKindAny, ""},
        {0xf, 0x20000, "False"},
        {0, 0x30000, "False"},
        {0xc, 0x50000, ""}, // a gap of the signal sources
        {3, 0xf0000, "Auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.kind));
        EXPECT_STREQ(EnumToStr_Acq(c.value, c.kind), c.word);
    }
}

TEST(AcqEnumDictionary, SignalRoutePropertyKinds)
{
    EXPECT_EQ(GetSigRoutePropKind("Source"), 0x50000u);
    EXPECT_EQ(GetSigRoutePropKind("sOURCE"), 0x50000u);
    for (const char* name : {"Inverted", "GlitchFilt", "Divider", "DivHigh", "Inverted_Input", "iNVERTED_iNPUT",
                             "StartSync"})
        EXPECT_EQ(GetSigRoutePropKind(name), 0x60000u) << name;
    // Names outside the known set, and null, fall back to kAcqKindAny. TrigSource shows that the
    // whole name must match, not just its ending.
    EXPECT_EQ(GetSigRoutePropKind("ClkNum"), kAcqKindAny);
    EXPECT_EQ(GetSigRoutePropKind("TrigSource"), kAcqKindAny);
    EXPECT_EQ(GetSigRoutePropKind(nullptr), kAcqKindAny);
}

} // namespace acq_enum_dictionary_test
