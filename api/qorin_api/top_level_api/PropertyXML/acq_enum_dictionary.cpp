/*
 * Translates acquisition property values between their numeric codes and their texts. One table
 * holds the rows of all kinds, and a code carries its kind in the bits above the low 16. Both
 * conversions pass the caller's kind to a shared lookup along with this table, because the same
 * text occurs under several kinds. For signal routing, the kind can be had from the property name
 * first.
 */
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

#include <strings.h>

namespace {

// Joins a kind and a value into one table code: kind 0x20000 with value 0x2 gives 0x20002. The
// value must stay below 0x10000, or it would run into the kind bits and the row would pass for
// another kind.
constexpr int32_t acqCode(uint32_t kind, uint32_t value)
{
    return static_cast<int32_t>(kind | value);
}

// The kinds are multiples of 0x10000, which leaves the low 16 bits free for the value. They are
// numbers and not single flags: 0x30000 is a kind of its own, though its bits are those of 0x10000
// and 0x20000 together, so a kind must be compared whole and never tested bit by bit.
constexpr uint32_t kOperationMode = 0x10000;
constexpr uint32_t kTriggerEdge = 0x20000;
constexpr uint32_t kClockEdge = 0x30000;
constexpr uint32_t kStartCondition = 0x40000;
constexpr uint32_t kSignalSource = 0x50000;
constexpr uint32_t kSwitch = 0x60000;
constexpr uint32_t kTimeSource = 0x70000;
constexpr uint32_t kIrigCode = 0x80000;
constexpr uint32_t kTimingClockSource = 0xA0000;
constexpr uint32_t kOversampling = 0xC0000;
constexpr uint32_t kDmaBuffer0 = 0xE0000;
constexpr uint32_t kClockSelect = 0xF0000;

} // namespace

// A text is unique only within its kind. "PPS" is 0x50017 as a signal source but 0x70003 as a time
// source, and "False" is 0x2000f for a trigger edge but 0x30000 for a clock edge, so a zero value
// does not mean "False" everywhere. Three rows near the end use ready-made codes in place of a
// kind and value. The array has a fixed size: a row too many does not compile, while a row too few
// does and leaves an empty row at the end, so change kAcqEnumDictionarySize along with the rows.
const SymbolTableRow AcqEnumDictionary[kAcqEnumDictionarySize] = {
    {acqCode(kOperationMode, 0x1), "Master"},
    {acqCode(kOperationMode, 0x0), "Slave"},
    {acqCode(kOperationMode, 0x3), "Timing"},
    {acqCode(kTriggerEdge, 0xf), "False"},
    {acqCode(kTriggerEdge, 0x1), "PosEdge"},
    {acqCode(kTriggerEdge, 0x2), "NegEdge"},
    {acqCode(kClockEdge, 0x0), "False"},
    {acqCode(kClockEdge, 0x1), "PosEdge"},
    {acqCode(kClockEdge, 0x2), "NegEdge"},
    {acqCode(kStartCondition, 0x0), "False"},
    {acqCode(kStartCondition, 0x1), "IntSig0"},
    {acqCode(kStartCondition, 0x2), "IntSig1"},
    {acqCode(kStartCondition, 0x3), "Auto"},
    {acqCode(kDmaBuffer0, 0x0), "False"},
    {acqCode(kDmaBuffer0, 0x1), "True"},
    {acqCode(kSignalSource, 0x0), "TRIG0"},
    {acqCode(kSignalSource, 0x1), "TRIG1"},
    {acqCode(kSignalSource, 0x2), "TRIG2"},
    {acqCode(kSignalSource, 0x3), "TRIG3"},
    {acqCode(kSignalSource, 0x4), "TRIG4"},
    {acqCode(kSignalSource, 0x5), "TRIG5"},
    {acqCode(kSignalSource, 0x6), "TRIG6"},
    {acqCode(kSignalSource, 0x7), "TRIG7"},
    {acqCode(kSignalSource, 0x40), "TRIG_OUT0"},
    {acqCode(kSignalSource, 0x41), "TRIG_OUT1"},
    {acqCode(kSignalSource, 0x42), "TRIG_OUT2"},
    {acqCode(kSignalSource, 0x43), "TRIG_OUT3"},
    {acqCode(kSignalSource, 0x44), "TRIG_OUT4"},
    {acqCode(kSignalSource, 0x45), "TRIG_OUT5"},
    {acqCode(kSignalSource, 0x46), "TRIG_OUT6"},
    {acqCode(kSignalSource, 0x47), "TRIG_OUT7"},
    {acqCode(kSignalSource, 0x48), "TRIG_IN0"},
    {acqCode(kSignalSource, 0x49), "TRIG_IN1"},
    {acqCode(kSignalSource, 0x4a), "TRIG_IN2"},
    {acqCode(kSignalSource, 0x4b), "TRIG_IN3"},
    {acqCode(kSignalSource, 0x4c), "TRIG_IN4"},
    {acqCode(kSignalSource, 0x4d), "TRIG_IN5"},
    {acqCode(kSignalSource, 0x4e), "TRIG_IN6"},
    {acqCode(kSignalSource, 0x4f), "TRIG_IN7"},
    {acqCode(kSignalSource, 0x35), "LBL0"},
    {acqCode(kSignalSource, 0x36), "LBL1"},
    {acqCode(kSignalSource, 0x37), "LBL2"},
    {acqCode(kSignalSource, 0x38), "LBL3"},
    {acqCode(kSignalSource, 0x39), "LBL4"},
    {acqCode(kSignalSource, 0x3a), "LBL5"},
    {acqCode(kSignalSource, 0x3b), "LBL6"},
    {acqCode(kSignalSource, 0x3c), "LBL7"},
    {acqCode(kSignalSource, 0x8), "STAR_HUB"},
    {acqCode(kSignalSource, 0x9), "ACQ_SYNC"},
    {acqCode(kSignalSource, 0xa), "AUX"},
    {acqCode(kSignalSource, 0x30), "EXT_CLK"},
    {acqCode(kSignalSource, 0x31), "EXT_TRG"},
    {acqCode(kSignalSource, 0xb), "ACQ_Start"},
    {acqCode(kSignalSource, 0xd), "PLL_CLK"},
    {acqCode(kSignalSource, 0xe), "ACQ_CLK"},
    {acqCode(kSignalSource, 0xf), "MCLK"},
    {acqCode(kSignalSource, 0x10), "IntSig0"},
    {acqCode(kSignalSource, 0x11), "IntSig1"},
    {acqCode(kSignalSource, 0x12), "CLK10"},
    {acqCode(kSignalSource, 0x13), "80MHz"},
    {acqCode(kSignalSource, 0x14), "12.8MHz"},
    {acqCode(kSignalSource, 0x15), "IRIG_GEN"},
    {acqCode(kSignalSource, 0x16), "IRIG_IO"},
    {acqCode(kSignalSource, 0x56), "IRIG_IN"},
    {acqCode(kSignalSource, 0x17), "PPS"},
    {acqCode(kSignalSource, 0x18), "ExtSync00"},
    {acqCode(kSignalSource, 0x19), "ExtSync01"},
    {acqCode(kSignalSource, 0x1a), "ExtSync02"},
    {acqCode(kSignalSource, 0x1b), "ExtSync03"},
    {acqCode(kSignalSource, 0x1c), "ExtSync10"},
    {acqCode(kSignalSource, 0x1d), "ExtSync11"},
    {acqCode(kSignalSource, 0x1e), "ExtSync12"},
    {acqCode(kSignalSource, 0x1f), "ExtSync13"},
    {acqCode(kSignalSource, 0x20), "IRIG_CLK"},
    {acqCode(kSignalSource, 0x21), "IRIG_DAT"},
    {acqCode(kSignalSource, 0x22), "INA_CNT0"},
    {acqCode(kSignalSource, 0x23), "INB_CNT0"},
    {acqCode(kSignalSource, 0x24), "INZ_CNT0"},
    {acqCode(kSignalSource, 0xf0), "Low"},
    {acqCode(kSignalSource, 0xf1), "High"},
    {acqCode(kSignalSource, 0xff), "Disable"},
    {acqCode(kSignalSource, 0x25), "VCXO_CLK"},
    {acqCode(kSignalSource, 0x32), "PTP_CLK"},
    {acqCode(kSignalSource, 0x33), "PPS_REC"},
    {acqCode(kSignalSource, 0x34), "CONV_CLK"},
    {acqCode(kSignalSource, 0x50), "ACQ_SYNC_RETURN"},
    {acqCode(kSignalSource, 0x51), "ACQ_SyncStart"},
    {acqCode(kSignalSource, 0x52), "CLK_EXT_In_Detect"},
    {acqCode(kSignalSource, 0x53), "SYNC_IO_Slave_EN"},
    {acqCode(kSignalSource, 0x54), "FreqOut0"},
    {acqCode(kSignalSource, 0x55), "FreqOut1"},
    {acqCode(kSwitch, 0x0), "False"},
    {acqCode(kSwitch, 0x1), "True"},
    {acqCode(kTimeSource, 0x0), "IRIG"},
    {acqCode(kTimeSource, 0x1), "GPS"},
    {acqCode(kTimeSource, 0x2), "System"},
    {acqCode(kTimeSource, 0x3), "PPS"},
    {acqCode(kIrigCode, 0x0), "CodeA_AC"},
    {acqCode(kIrigCode, 0x1), "CodeA_DC"},
    {acqCode(kIrigCode, 0x4), "CodeA_TTL"},
    {acqCode(kIrigCode, 0x2), "CodeB_AC"},
    {acqCode(kIrigCode, 0x3), "CodeB_DC"},
    {acqCode(kIrigCode, 0x5), "CodeB_TTL"},
    {acqCode(kOversampling, 0x1), "Auto"},
    {acqCode(kOversampling, 0x0), "Off"},
    {acqCode(kClockSelect, 0x0), "OnBoard"},
    {acqCode(kClockSelect, 0x1), "ClkExtIn"},
    {acqCode(kClockSelect, 0x2), "ClkPXIStar"},
    {acqCode(kClockSelect, 0x3), "Auto"},
    {static_cast<int32_t>(kAcqValueOff), "Off"},
    {acqCode(kTimingClockSource, 0x0), "ExtSync01"},
    {static_cast<int32_t>(kAcqValueParamNotUsed), "PARAM_NOT_USED"},
    {static_cast<int32_t>(kAcqValueNotMappable), ""},
};

// The kind settles which row a shared text means: "Auto" is 0x40003 as a start condition, 0xC0001
// for oversampling and 0xF0003 for clock selection.
uint32_t StrToEnum_Acq(const char* text, uint32_t kind)
{
    return symbolValue(text, kind, AcqEnumDictionary);
}

// The reverse direction, over the same table, so a row added there serves both ways.
const char* EnumToStr_Acq(uint32_t value, uint32_t kind)
{
    // The casts match the signed type of the table codes; the codes built from the kinds above
    // reach 0xF0003 at most, so they stay positive.
    return lookupUnitName(static_cast<int32_t>(value), static_cast<int32_t>(kind), AcqEnumDictionary);
}

// Gives the kind to pass to the two conversions for a signal routing property. Names are compared
// without regard to case.
uint32_t GetSigRoutePropKind(const char* propertyName)
{
    // strcasecmp must not be given a null pointer, so a missing name is answered here, just like
    // an unknown one.
    if (propertyName == nullptr)
        return kAcqKindAny;
    // The same number as kSignalSource, so the text of a source is sought among rows such as
    // "TRIG0" or "PPS".
    if (::strcasecmp(propertyName, acqprop::Source) == 0)
        return 0x50000;
    // These share the kind of kSwitch, whose rows are "False" (0x60000) and "True" (0x60001).
    for (const char* name : {acqprop::Inverted, acqprop::GlitchFilt, acqprop::Divider, acqprop::DivHigh,
                             acqprop::Inverted_Input, acqprop::StartSync})
        if (::strcasecmp(propertyName, name) == 0)
            return 0x60000;
    return kAcqKindAny;
}
