/*
 * Translates between the words used for AI channel settings and their numeric codes. A code holds
 * its kind in the upper 16 bits and the stored value in the lower 16. The table is copied once, in
 * its written order, into a shared registry, and each lookup goes through that registry together
 * with a kind that narrows the search. Going from word to number strips the kind again, so a
 * caller must remember which kind a stored number belongs to in order to get its word back.
 */
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include "qorin_api/units/unit_table.h"

#include <array>
#include <mutex>

namespace {

// In filling order: where a word occurs in several kinds, the earlier row answers a lookup in
// every kind ("TypeK" is an input type first, "Input" too).
constexpr std::array<UnitRegistry::Row, 203> kAiEnumRows {{
    // kind 0x10000
    {0x10000u, "Calibration"}, {0x10001u, "Voltage"}, {0x10002u, "Resistance"}, {0x10003u, "RTD-Temperature"},
    {0x10004u, "IEPE"}, {0x10005u, "Bridge"}, {0x10006u, "Current"}, {0x10007u, "Charge"},
    {0x10008u, "Potentiometer"}, {0x10009u, "Frequency"}, {0x1000au, "ExcCurrentMonitor"},
    {0x1000bu, "ExcVoltMonitor"}, {0x1000cu, "CAN"}, {0x10032u, "MonitorOutput"}, {0x10033u, "MathOutput"},
    {0x10034u, "ConstOutput"}, {0x10036u, "FunctionGenerator"}, {0x10037u, "ModeOff"},
    {0x10038u, "StreamOutput"}, {0x1003au, "ChannelSum"}, {0x1000du, "SNX-BR-TH-K"},
    {0x1000eu, "SNX-BR-TH-J"}, {0x1000fu, "SNX-BR-TH-T"}, {0x10010u, "SNX-BR-ACC"},
    {0x10011u, "SNX-BR-ACC-S1"}, {0x10012u, "SNX-V-ACC"}, {0x10013u, "SNX-V-ACC-S1"}, {0x1003bu, "SNX2-ACC"},
    {0x10014u, "SNX-BR-V-200"}, {0x10039u, "SNX-BR-V-200-2"}, {0x10015u, "SNX-BR-CH-50"},
    {0x10016u, "SNX-BR-CH-50-L-S1"}, {0x10017u, "SNX-BR-CH-50-L-S2"}, {0x10018u, "SNX-V-CHA-50"},
    {0x10019u, "SNX-BR-CH-100"}, {0x1001au, "SNX-BR-TH-E"}, {0x1001bu, "SNX-BR-TH-N"},
    {0x1001cu, "SNX-BR-TH-R"}, {0x1001du, "SNX-BR-TH-S"}, {0x1001eu, "SNX-BR-TH-B"},
    {0x1001fu, "SNX-BR-TH-L"}, {0x10020u, "SNX-BR-TH-C"}, {0x10021u, "SNX-BR-TH-U"}, {0x10022u, "SNX-BR-RTD"},
    {0x10023u, "SNX-V-RTD"}, {0x10024u, "SNX-BR-LVDT"}, {0x10030u, "SNX-BR-CH-5-V2"},
    {0x10031u, "SNX-BR-CH-100-V2"}, {0x10025u, "SNX-BR-TH-K-V2"}, {0x10026u, "SNX-BR-TH-J-V2"},
    {0x10027u, "SNX-BR-TH-T-V2"}, {0x10028u, "SNX-BR-TH-E-V2"}, {0x10029u, "SNX-BR-TH-N-V2"},
    {0x1002au, "SNX-BR-TH-R-V2"}, {0x1002bu, "SNX-BR-TH-S-V2"}, {0x1002cu, "SNX-BR-TH-B-V2"},
    {0x1002du, "SNX-BR-TH-L-V2"}, {0x1002eu, "SNX-BR-TH-C-V2"}, {0x1002fu, "SNX-BR-TH-U-V2"},
    {0x10035u, "SNX-V-600-V2"},
    // kind 0x20000
    {0x20000u, "Bessel"}, {0x20001u, "Butterworth"}, {0x20002u, "Chepyshev"},
    // kind 0x40000
    {0x40000u, "Bessel"}, {0x40001u, "Butterworth"}, {0x40002u, "Chepyshev"},
    // kind 0xa0000
    {0xa0000u, "Bessel"}, {0xa0001u, "Butterworth"},
    // kind 0xe0000
    {0xe0000u, "Bessel"},
    // kind 0xf0000
    {0xf0000u, "RECTANGULAR"}, {0xf0001u, "HANN"}, {0xf0002u, "HAMMING"}, {0xf0003u, "BLACKMAN"},
    {0xf0004u, "BLACKMAN_HARRIS"}, {0xf0005u, "FLAT_TOP"}, {0xf0006u, "BARTLETT"}, {0xf0007u, "KAISER"},
    {0xf0008u, "COSINE"},
    // kind 0x100000
    {0x100000u, "Lowpass"}, {0x100001u, "Highpass"}, {0x100002u, "Bandpass"}, {0x100003u, "Bandstop"},
    // kind 0x900000
    {0x900002u, "Manual"},
    // kind 0x60000
    {0x60000u, "Short"}, {0x60001u, "CalSource"}, {0x60002u, "Input"}, {0x60003u, "SE"}, {0x60004u, "DIFF"},
    {0x60005u, "BRFULL"}, {0x60006u, "BRFULL5W"}, {0x60007u, "BRHALF"}, {0x60008u, "BRHALF4W"},
    {0x60009u, "BRQUARTER3W"}, {0x6000au, "BRQUARTER4W"}, {0x6000bu, "BRFULLINDUCTIVE"},
    {0x6000cu, "BRHALFINDUCTIVE"}, {0x6000du, "CompletionVoltage"}, {0x6000eu, "LineVoltageDrop"},
    {0x6001fu, "EXCCUR"}, {0x60020u, "EXCVOLT"}, {0x60021u, "ExtRef"}, {0x60022u, "CURRLOOP"},
    {0x60025u, "CURRLOOP2"}, {0x60023u, "3Wire"}, {0x60024u, "3WireType2"}, {0x60026u, "IEPEBias"},
    {0x60027u, "IEPECurrent"}, {0x60028u, "IEPETEDSScan"}, {0x60029u, "InputHi"}, {0x6002au, "InputLo"},
    {0x6000fu, "TypeK"}, {0x60010u, "TypeJ"}, {0x60011u, "TypeT"}, {0x60012u, "TypeR"}, {0x60013u, "TypeS"},
    {0x60014u, "TypeN"}, {0x60015u, "TypeE"}, {0x60016u, "TypeB"}, {0x60017u, "TypeL"}, {0x60018u, "TypeC"},
    {0x60019u, "TypeU"},
    // kind 0x200000
    {0x200000u, "HighSpeed"}, {0x200001u, "HighResolution"},
    // kind 0x300000
    {0x300000u, "AI0"}, {0x300001u, "AI1"}, {0x300002u, "AI2"}, {0x300003u, "AI3"}, {0x300004u, "AI4"},
    {0x300005u, "AI5"}, {0x300006u, "AI6"}, {0x300007u, "AI7"}, {0x300008u, "CONST0"}, {0x300009u, "CONST1"},
    {0x30000au, "CONST2"}, {0x30000bu, "CONST3"}, {0x30000cu, "CONST4"}, {0x30000du, "CONST5"},
    {0x30000eu, "CONST6"}, {0x30000fu, "CONST7"}, {0x300010u, "PATTERN0"}, {0x300011u, "PATTERN1"},
    {0x300012u, "PATTERN2"}, {0x300013u, "PATTERN3"}, {0x300014u, "PATTERN4"}, {0x300015u, "PATTERN5"},
    {0x300016u, "PATTERN6"}, {0x300017u, "PATTERN7"}, {0x300018u, "ZERO"},
    // kind 0x400000
    {0x400000u, "Add"}, {0x400001u, "Sub"}, {0x400002u, "Mult"},
    // kind 0x500000
    {0x500000u, "ACT"}, {0x500001u, "AVG"}, {0x500002u, "RMS"},
    // kind 0x600000
    {0x600000u, "Moving"}, {0x600001u, "Fixed"},
    // kind 0x700000
    {0x700000u, "Input"}, {0x700001u, "Output"}, {0x700002u, "InputOutput"},
    // kind 0x800000
    {0x800000u, "Sine"}, {0x800001u, "Square"}, {0x800002u, "Triangle"}, {0x800003u, "PATTERN0"},
    {0x800004u, "PATTERN1"}, {0x800005u, "PATTERN2"}, {0x800006u, "PATTERN3"},
    // kind 0x70000
    {0x70000u, "Internal"}, {0x70001u, "External"},
    // kind 0xb0000
    {0xb0001u, "pt"}, {0xb0002u, "TypeK"}, {0xb0003u, "TypeJ"}, {0xb0004u, "TypeT"}, {0xb0005u, "TypeE"},
    {0xb0006u, "TypeN"}, {0xb0007u, "TypeR"}, {0xb0008u, "TypeS"}, {0xb0009u, "TypeB"}, {0xb000au, "TypeL"},
    {0xb000bu, "TypeC"}, {0xb000cu, "Typeu"},
    // kind 0xc0000
    {0xc0001u, "none"}, {0xc0002u, "ptx"}, {0xc0003u, "pt_test"}, {0xc0004u, "TypeK"}, {0xc0005u, "TypeJ"},
    {0xc0006u, "TypeT"}, {0xc0007u, "TypeE"}, {0xc0008u, "TypeN"}, {0xc0009u, "TypeR"}, {0xc000au, "TypeS"},
    {0xc000bu, "TypeB"}, {0xc000cu, "TypeL"}, {0xc000du, "TypeC"}, {0xc000eu, "TypeU"},
    // kind 0x90000
    {0x90000u, "False"}, {0x90001u, "True"},
    // kind 0xd0000
    {0xd0001u, "High"}, {0xd0002u, "1M"},
    // every kind
    {0x7ffff800u, "PARAM_NOT_KNOWN"}, {0x7ffffc00u, "PARAM_NOT_USED"}, {0x7ffff400u, "Auto"}, {0x7ffff200u, "Off"},
    {0x7ffff100u, "On"},
}};

} // namespace

// Hands out the one registry shared by all lookups, filled by whichever caller comes first. It is
// returned as const, so callers cannot add words after the filling.
const UnitRegistry& GetAIEnumDictionary()
{
    static UnitRegistry dictionary;
    static std::once_flag filled;
    // Constructing the static registry leaves it empty, so the filling needs its own guard.
    // Concurrent first callers wait here until the rows are in, and none sees a half-filled
    // registry. Should the filling throw, the flag stays unset and the next caller runs it again
    // from the first row.
    std::call_once(filled, [] {
        // Insertion follows the table, so moving a row can change what a search in every kind
        // finds. "Input" stands as 0x60002 before 0x700000, and "PATTERN0" as 0x300010 before
        // 0x800003. A new row also needs the array length raised, since the compiler rejects more
        // rows than the length.
        for (const UnitRegistry::Row& row : kAiEnumRows)
            dictionary.insert(row.code, row.name);
    });
    return dictionary;
}

// The same word can give different numbers depending on the kind: "TypeK" is 15 in kind 0x60000, 2
// in kind 0xb0000 and 4 in kind 0xc0000. Pass the kind of the setting that will store the result.
int32_t GetAIEnumValue(const char* text, int32_t kindContext)
{
    // Held as unsigned so that the shift below brings in zeros and the kind compares correctly
    // even for a code with its top bit set.
    const auto code = static_cast<uint32_t>(GetAIEnumDictionary().codeFromName(text, kindContext));
    // "Bridge" has code 0x10005 and returns 5. The words valid in every kind keep their whole
    // code: "Auto" returns 0x7ffff400, because the lower half alone, 0xf400, could no longer be
    // told from an ordinary stored value.
    return static_cast<int32_t>((code >> 16) == SYMBOL_CATEGORY_NEUTRAL ? code : (code & 0xFFFFu));
}

// The kind is needed because a bare number is ambiguous: 0 stands for "Calibration" in kind
// 0x10000, "Bessel" in kind 0x20000 and "Sine" in kind 0x800000.
const char* GetAIEnumText(int32_t value, int32_t kindContext)
{
    return GetAIEnumDictionary().nameFromCode(value, kindContext);
}

// Unsigned form of GetAIEnumValue for callers that keep codes as uint32_t. The casts in both
// directions preserve the bits, so a kind such as 0xFFFF0000 passes through as a negative int32_t
// and still denotes the same upper half.
uint32_t AiEnumLookup(const char* text, uint32_t kindContext)
{
    return static_cast<uint32_t>(GetAIEnumValue(text, static_cast<int32_t>(kindContext)));
}
