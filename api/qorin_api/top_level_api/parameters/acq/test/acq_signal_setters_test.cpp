#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "acq_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace acq_signal_setters_test {

using namespace acq_test;

// A stored field of item 0 or 1, read and written as a word.
struct Access {
    std::function<uint32_t(AcqStoredSettings&, int)> get;
    std::function<void(AcqStoredSettings&, int, uint32_t)> set;
};

// Routed signal TRIG n.
template <class T>
Access trigAccess(T SigRouteEntry::*field)
{
    return {[=](AcqStoredSettings& a, int i) { return static_cast<uint32_t>(a.SigRoute[kSigRouteTrig + i].*field); },
            [=](AcqStoredSettings& a, int i, uint32_t v) { a.SigRoute[kSigRouteTrig + i].*field = static_cast<T>(v); }};
}

template <class Entry, class T>
Access access(std::array<Entry, 2> AcqStoredSettings::*table, T Entry::*field)
{
    return {[=](AcqStoredSettings& a, int i) { return static_cast<uint32_t>((a.*table)[i].*field); },
            [=](AcqStoredSettings& a, int i, uint32_t v) { (a.*table)[i].*field = static_cast<T>(v); }};
}

// One per-item setter reduced to (board, item, keyword, value) and its stored field.
struct ItemRow {
    const char* name;
    std::function<int(int, int, const std::string&, uint32_t)> call;
    Access stored;
    const char* keyword;
    const char* property;
    bool limits;   // else elements
    bool byteWide; // a byte: no not-used test
    int notUsed;
    int notValidOrTooHigh;
    int tooLow;
    int channelError;     // item badItem or -1
    int missingResult;    // property missing from the group
    int flagKind;         // 0 none, 1 routing, 2 internal signal of the item
    int badItem = 2;      // the first number past the signal's
};

template <class Record, class Setter>
std::function<int(int, int, const std::string&, uint32_t)> caller(Setter setter, uint32_t Record::*field)
{
    return [setter, field](int b, int t, const std::string& k, uint32_t v) {
        Record record;
        record.*field = v;
        return setter(b, t, k, record);
    };
}

template <class Record, class Setter>
std::function<int(int, int, const std::string&, uint32_t)> byteCaller(Setter setter, uint8_t Record::*field)
{
    return [setter, field](int b, int t, const std::string& k, uint32_t v) {
        Record record;
        record.*field = static_cast<uint8_t>(v);
        return setter(b, t, k, record);
    };
}

std::vector<ItemRow> itemRows()
{
    using IS = BOARD_INT_SIG_PROP;
    using RP = BOARD_SIG_ROUTE_PROP;
    return {
        {"RouteSource", caller<RP>(SetAcqSigRouteSource, &RP::Source), trigAccess(&SigRouteEntry::Source), "TRIG",
         "Source", false, false, WARNING_SIGROUTE_SOURCE_NOT_USED, ERR_SIGROUTE_ITEM_NOT_VALID, 0,
         ERR_SIGROUTE_CHANNEL_NOT_VALID, ERR_SIGROUTE_ITEM_NOT_VALID, 1, 8},
        {"RouteInverted", byteCaller<RP>(SetAcqSigRouteInverted, &RP::Inverted), trigAccess(&SigRouteEntry::Inverted),
         "TRIG", "Inverted", false, true, 0, ERR_SIGROUTE_ITEM_NOT_VALID, 0, ERR_SIGROUTE_CHANNEL_NOT_VALID,
         ERR_INTERNAL_ERROR, 1, 8},
        {"RouteGlitchFilt", caller<RP>(SetAcqSigRouteGlitchFilt, &RP::GlitchFilt),
         trigAccess(&SigRouteEntry::GlitchFilt), "TRIG", "GlitchFilt", false, false,
         WARNING_SIGROUTE_GLITCHFILT_NOT_USED, ERR_SIGROUTE_ITEM_NOT_VALID, 0, ERR_SIGROUTE_CHANNEL_NOT_VALID,
         ERR_INTERNAL_ERROR, 1, 8},
        {"ClkInterval", caller<IS>(SetAcqClkInterval, &IS::ClkInterval),
         access(&AcqStoredSettings::FreqOut, &FreqOutEntry::ClkInterval), "FreqOut", "ClkInterval",
         true, false, WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH, ERROR_INTSIG_DIVIDER_TOO_LOW,
         ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 0},
        {"ClkDenom", caller<IS>(SetAcqClkDenom, &IS::ClkDenom),
         access(&AcqStoredSettings::FreqOut, &FreqOutEntry::ClkDenom), "FreqOut", "ClkDenom", true,
         false, WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH, ERROR_INTSIG_DIVIDER_TOO_LOW,
         ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 0},
        {"ClkNum", caller<IS>(SetAcqClkNum, &IS::ClkNum),
         access(&AcqStoredSettings::FreqOut, &FreqOutEntry::ClkNum), "FreqOut", "ClkNum", true, false,
         WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH, ERROR_INTSIG_DIVIDER_TOO_LOW,
         ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 0},
        {"FreqOutDivider", caller<IS>(SetAcqFreqOutDivider, &IS::Divider),
         access(&AcqStoredSettings::FreqOut, &FreqOutEntry::Divider), "FreqOut", "Divider", true,
         false, WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH, ERROR_INTSIG_DIVIDER_TOO_LOW,
         ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 0},
        {"ContinuousOutput", caller<RP>(SetAcqSigRouteContOut, &RP::ContinuousOutput),
         access(&AcqStoredSettings::FreqOut, &FreqOutEntry::ContinuousOutput), "FreqOut",
         "ContinuousOutput", false, false, WARNING_SIGROUTE_GLITCHFILT_NOT_USED, ERR_SIGROUTE_ITEM_NOT_VALID, 0,
         ERR_SIGROUTE_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 0},
        {"IntSigSource", caller<IS>(SetAcqIntSigSource, &IS::Source),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::Source), "IntSig", "Source", false, false,
         WARNING_INTSIG_SOURCE_NOT_USED, ERR_INTSIG_ITEM_NOT_VALID, 0, ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR,
         2},
        {"IntSigGlitchFilt", caller<IS>(SetAcqIntSigGlitchFilt, &IS::GlitchFilt),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::GlitchFilt), "IntSig", "GlitchFilt", false,
         false, WARNING_INTSIG_GLITCHFILT_NOT_USED, ERR_INTSIG_ITEM_NOT_VALID, 0, ERR_INTSIG_CHANNEL_NOT_VALID,
         ERR_INTERNAL_ERROR, 2},
        {"IntSigDivider", caller<IS>(SetAcqIntSigDivider, &IS::Divider),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::Divider), "IntSig", "Divider", true, false,
         WARNING_INTSIG_DIVIDER_NOT_USED, ERROR_INTSIG_DIVIDER_TOO_HIGH, ERROR_INTSIG_DIVIDER_TOO_LOW,
         ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 2},
        {"IntSigDivHigh", caller<IS>(SetAcqIntSigDivHigh, &IS::DivHigh),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::DivHigh), "IntSig", "DivHigh", true, false,
         WARNING_INTSIG_DIVHIGH_NOT_USED, ERROR_INTSIG_DIVHIGH_TOO_HIGH, ERROR_INTSIG_DIVHIGH_TOO_LOW,
         ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 2},
        {"IntSigInverted", byteCaller<IS>(SetAcqIntSigInverted, &IS::Inverted),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::Inverted), "IntSig", "Inverted",
         false, true, 0, ERR_INTSIG_ITEM_NOT_VALID, 0, ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR, 2},
        {"IntSigInvertedInput", byteCaller<IS>(SetAcqIntSigInvertedInput, &IS::Inverted_Input),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::Inverted_Input), "IntSig",
         "Inverted_Input", false, true, 0, ERR_INTSIG_ITEM_NOT_VALID, 0, ERR_INTSIG_CHANNEL_NOT_VALID,
         ERR_INTERNAL_ERROR, 2},
        {"IntSigStartSync", byteCaller<IS>(SetAcqIntSigStartSync, &IS::StartSync),
         access(&AcqStoredSettings::IntSig, &IntSigEntry::StartSync), "IntSig",
         "StartSync", false, true, 0, ERR_INTSIG_ITEM_NOT_VALID, 0, ERR_INTSIG_CHANNEL_NOT_VALID, ERR_INTERNAL_ERROR,
         2},
    };
}

class AcqSignalSetters_Items : public ::testing::TestWithParam<ItemRow> {
protected:
    int call(uint32_t value, int item = 1, int boardNo = 0) { return GetParam().call(boardNo, item, GetParam().keyword, value); }
    uint32_t stored(int item = 1) { return GetParam().stored.get(board.acq(), item); }
    void setStored(uint32_t value, int item = 1) { GetParam().stored.set(board.acq(), item, value); }
    Prop::Property& property() { return board.group(std::string(GetParam().keyword) + "1", GetParam().property); }
    std::vector<int> flags()
    {
        const AcqStoredSettings& a = board.acq();
        return {a.AcqSettingsChanged, a.SigRouteChanged, a.IntSig0Changed, a.IntSig1Changed};
    }
    std::vector<int> successFlags() const
    {
        switch (GetParam().flagKind) {
        case 1:
            return {0, 1, 0, 0};
        case 2:
            return {0, 0, 0, 1};
        default:
            return {0, 0, 0, 0};
        }
    }

    AcqBoardTree board;
};

TEST_P(AcqSignalSetters_Items, NumbersNotUsedUnchangedAndMissingProperty)
{
    const ItemRow& row = GetParam();
    for (const int boardNo : {129, -1})
        EXPECT_EQ(call(1, 1, boardNo), ERR_BOARD_NOT_FOUND) << boardNo;
    for (const int item : {row.badItem, -1})
        EXPECT_EQ(call(1, item), row.channelError) << item;
    if (!row.byteWide) {
        setStored(kNotUsedCode);
        EXPECT_EQ(call(1), row.notUsed);
        EXPECT_EQ(stored(), kNotUsedCode);
    }
    setStored(1);
    EXPECT_EQ(call(1), ERR_NONE) << "unchanged";
    EXPECT_EQ(call(0), row.missingResult);
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(flags(), (std::vector<int> {0, 0, 0, 0}));
}

TEST_P(AcqSignalSetters_Items, ValidatesInTheItemsGroup)
{
    const ItemRow& row = GetParam();
    setStored(0);
    if (row.limits) {
        limits(property(), "2", "100");
        EXPECT_EQ(call(101), row.notValidOrTooHigh);
        EXPECT_EQ(call(1), row.tooLow);
        EXPECT_EQ(stored(), 0u);
        EXPECT_EQ(call(100), ERR_NONE);
        EXPECT_EQ(stored(), 100u);
    } else {
        words(property(), {1});
        EXPECT_EQ(call(2), row.notValidOrTooHigh);
        EXPECT_EQ(stored(), 0u);
        EXPECT_EQ(call(1), ERR_NONE);
        EXPECT_EQ(stored(), 1u);
    }
    EXPECT_EQ(flags(), successFlags());
    EXPECT_EQ(stored(0), 0u) << "item 0 untouched";
}

INSTANTIATE_TEST_SUITE_P(Rows, AcqSignalSetters_Items, ::testing::ValuesIn(itemRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AcqSignalSetters_Items, DividersWithoutBothLimitsStoreNothing)
{
    AcqBoardTree board;
    setAttribute(board.group("IntSig0", "Divider"), "ProgMax", "10");
    BOARD_INT_SIG_PROP request;
    request.Divider = 5;
    EXPECT_EQ(SetAcqIntSigDivider(0, 0, "IntSig", request), ERR_INTERNAL_ERROR);
    EXPECT_EQ(board.acq().IntSig[0].Divider, 0u);
    EXPECT_EQ(board.acq().IntSig0Changed, 0);
    request.Divider = 16777217u;
    limits(board.group("IntSig0", "Divider"), "0", "4294967295");
    EXPECT_EQ(SetAcqIntSigDivider(0, 0, "IntSig", request), ERR_NONE);
    EXPECT_EQ(board.acq().IntSig[0].Divider, 16777217u);
    EXPECT_EQ(board.acq().IntSig0Changed, 1);
    EXPECT_EQ(board.acq().IntSig1Changed, 0);
}

// The routed signals: keyword, number range, group name and glitch filter.
TEST(AcqSignalSetters_Routes, SourceGoesToTheSignalsEntryAndGroup)
{
    AcqBoardTree board;
    words(board.group("TRIG5", "Source"), {0x43});
    BOARD_SIG_ROUTE_PROP request;
    request.Source = 0x43;
    EXPECT_EQ(SetAcqSigRouteSource(0, 5, "TRIG", request), ERR_NONE);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteTrig + 5].Source, 0x43u);
    EXPECT_EQ(board.acq().SigRouteChanged, 1);
    EXPECT_EQ(board.acq().AcqSettingsChanged, 0);
    board.removeGroups();
    EXPECT_EQ(SetAcqSigRouteSource(0, 5, "trig", request), ERR_NONE) << "unchanged: the tree is not consulted";

    words(board.group("ExtSync03", "Source"), {7});
    words(board.group("StarHub", "Source"), {8});
    request.Source = 7;
    EXPECT_EQ(SetAcqSigRouteSource(0, 3, "ExtSync", request), ERR_NONE);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteExtSync + 3].Source, 7u);
    request.Source = 8;
    EXPECT_EQ(SetAcqSigRouteSource(0, 77, "StarHub", request), ERR_NONE) << "a signal without number ignores it";
    EXPECT_EQ(board.acq().SigRoute[kSigRouteStarHub].Source, 8u);

    request.Source = 9;
    EXPECT_EQ(SetAcqSigRouteSource(0, 0, "AUX", request), ERR_SIGROUTE_ITEM_NOT_VALID) << "a missing Source property";
    board.acq().SigRoute[kSigRouteAux].Source = kNotUsedCode;
    EXPECT_EQ(SetAcqSigRouteSource(0, 0, "AUX", request), WARNING_SIGROUTE_SOURCE_NOT_USED);
    EXPECT_EQ(SetAcqSigRouteSource(0, 0, "IntSig", request), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(SetAcqSigRouteSource(129, 0, "AUX", request), ERR_BOARD_NOT_FOUND);
}

TEST(AcqSignalSetters_Routes, NumberRangesAndGlitchFilterFamilies)
{
    AcqBoardTree board;
    struct Case {
        const char* keyword;
        int number;
        int result; // of a GlitchFilt request without property
    };
    for (const Case c : {Case {"TRIG_IN", 0, ERR_TARGET_UNKNOWN}, Case {"TRIG", 8, ERR_SIGROUTE_CHANNEL_NOT_VALID},
                         Case {"TRIG", -1, ERR_SIGROUTE_CHANNEL_NOT_VALID}, Case {"Star", 12, ERR_INTERNAL_ERROR},
                         Case {"Star", 13, ERR_SIGROUTE_CHANNEL_NOT_VALID}, Case {"LBR", 7, ERR_INTERNAL_ERROR},
                         Case {"ExtSync", 0, ERR_TARGET_UNKNOWN}, Case {"CLK1OUT", 0, ERR_TARGET_UNKNOWN},
                         Case {"acqclk", 0, ERR_INTERNAL_ERROR}, Case {"FreqOut", 0, ERR_TARGET_UNKNOWN}}) {
        BOARD_SIG_ROUTE_PROP request;
        request.GlitchFilt = 1;
        EXPECT_EQ(SetAcqSigRouteGlitchFilt(0, c.number, c.keyword, request), c.result) << c.keyword << c.number;
    }
    board.acq().SigRoute[kSigRouteStar + 2].GlitchFilt = kNotUsedCode;
    BOARD_SIG_ROUTE_PROP request;
    EXPECT_EQ(SetAcqSigRouteGlitchFilt(0, 2, "Star", request), WARNING_SIGROUTE_GLITCHFILT_NOT_USED);
    EXPECT_EQ(SetAcqSigRouteInverted(0, 31, "ExtSync", request), ERR_NONE) << "unchanged False";
    EXPECT_EQ(SetAcqSigRouteInverted(0, 32, "ExtSync", request), ERR_SIGROUTE_CHANNEL_NOT_VALID);
}

TEST(AcqSignalSetters_Routes, InvertedIsAByteAmongTheElements)
{
    AcqBoardTree board;
    words(board.group("IRIG_IO", "Inverted"), {0, 1});
    BOARD_SIG_ROUTE_PROP request;
    request.Inverted = 1;
    EXPECT_EQ(SetAcqSigRouteInverted(0, 0, "IRIG_IO", request), ERR_NONE);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteIrigIo].Inverted, 1);
    EXPECT_EQ(board.acq().SigRouteChanged, 1);
    request.Inverted = 2;
    EXPECT_EQ(SetAcqSigRouteInverted(0, 0, "IRIG_IO", request), ERR_SIGROUTE_ITEM_NOT_VALID);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteIrigIo].Inverted, 1);
    EXPECT_EQ(SetAcqSigRouteInverted(0, 0, "AcqStart", request), ERR_INTERNAL_ERROR) << "no property";
}

TEST(AcqSignalSetters_Routes, ContinuousOutputOnlyOnFrequencyOutputs)
{
    AcqBoardTree board;
    BOARD_SIG_ROUTE_PROP request;
    EXPECT_EQ(SetAcqSigRouteContOut(0, 0, "IntSig", request), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(SetAcqSigRouteContOut(-1, 0, "FreqOut", request), ERR_BOARD_NOT_FOUND);
}

} // namespace acq_signal_setters_test
