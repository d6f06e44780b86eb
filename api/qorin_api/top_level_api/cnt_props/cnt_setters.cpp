/*
 * Checks a requested counter setting against the board's property document and stores it in the
 * device record, raising the channel's change flag. Tables of member descriptors drive shared
 * functions for enumerated and float properties, and macros generate from them a binary setter and
 * a text setter for each property. A text setter converts the text, puts the value in an otherwise
 * zeroed request and calls the binary setter, which makes the final checks and stores. The trigger
 * and re-arm levels have their own path, because changing one may move the other. Allowed values
 * depend on the channel's current mode for the properties looked up there, so the mode has to be
 * set first.
 */
#include "qorin_api/top_level_api/cnt_props/cnt_setters.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/cnt_props/cnt_channel_access.h"
#include "qorin_api/top_level_api/param_update_channels/cnt_trigger_levels.h"

// Takes nBoardNo and nChannelNo from the function it stands in, so it works just where parameters
// of these names exist.
#define QN_CNT_SETTER_TRACE()                                                                                          \
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,                                                                     \
                          ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP CntChnProp = {...},"})

namespace cnt_setters_detail {

using namespace cnt_channel_access;
using text_prop_frame::kNotUsedFloat;
using Record = BOARD_CNT_CHANNEL_PROP;
using Setter = int32_t (*)(int32_t, int32_t, Record);

// The marker that loading a mode's defaults leaves in an integer field for which the mode has no
// default.
constexpr int32_t kNotUsed = kParamNotUsed;

// An enumerated property: where its node lives and which checks its handler and setter make.
struct EnumMember {
    // Pointer to the member, so that one function can reach this setting both in the stored record
    // and in a request.
    int32_t Record::*field;
    // Number of the value list in the enum table. setEnumText shifts it into the upper 16 bits, so
    // 2 is passed as 0x20000.
    uint32_t category;
    const char* element;
    // Selects the result codes, so a refusal names the property concerned.
    CntItem item;
    bool ofChannel;     // the channel's node, not the current mode's
    bool handlerMarker; // the handler answers NOT_USED for a field holding the marker
    bool setterMarker;  // so does the setter
    bool sameShortcut;  // the setter answers 0 for the stored value before any lookup
};

// Without the shortcut, repeating the stored source still needs the node and a listed value.
constexpr EnumMember kSourceA {&Record::Source_A, 2, "Source_A", kItemSourceA, false, true, true, false};
constexpr EnumMember kInvertedA {&Record::Inverted_A, 3, "Inverted_A", kItemInvertedA, false, true, true, true};
constexpr EnumMember kSourceB {&Record::Source_B, 2, "Source_B", kItemSourceB, false, true, true, true};
constexpr EnumMember kInvertedB {&Record::Inverted_B, 3, "Inverted_B", kItemInvertedB, false, true, true, true};
constexpr EnumMember kSourceZ {&Record::Source_Z, 2, "Source_Z", kItemSourceZ, false, true, true, true};
constexpr EnumMember kInvertedZ {&Record::Inverted_Z, 3, "Inverted_Z", kItemInvertedZ, false, true, true, true};
// The text setter refuses an unused CountDown, while the binary setter does not test the marker
// and replaces it with a listed value.
constexpr EnumMember kCountDown {&Record::CountDown, 6, "CountDown", kItemCountDown, false, true, false, false};
constexpr EnumMember kReset {&Record::Reset, 7, "Reset", kItemReset, false, true, true, false};
constexpr EnumMember kRepeatLastValue {&Record::RepeatLastValue, 16, "RepeatLastValue", kItemRepeatLastValue,
                                       false, true, true, true};
// For the encoder settings the marker is left to the setter, so the text is converted first and an
// unused field still answers NOT_USED.
constexpr EnumMember kEncoderMode {&Record::EncoderMode, 17, "EncoderMode", kItemEncoderMode, false, false, true, true};
constexpr EnumMember kEncoderReset {&Record::EncoderReset, 18, "EncoderReset", kItemEncoderReset, false, false, true,
                                    true};
constexpr EnumMember kModeSub {&Record::Mode_Sub, 19, "Mode_Sub", kItemModeSub, true, false, true, false};
// The property is called InputSub in the setter and in its result codes, but Source_Sub in the
// record and in the document.
constexpr EnumMember kInputSub {&Record::Source_Sub, 20, "Source_Sub", kItemInputSub, true, false, true, false};
// "UsedSub" answers the codes of "Used".
constexpr EnumMember kUsed {&Record::used, 22, "Used", kItemUsed, true, true, true, false};
// Shares category 22 with "Used", so both accept the same texts, but has a field and a node of its
// own.
constexpr EnumMember kUsedSub {&Record::subCounterUsed, 22, "UsedSub", kItemUsed, true, true, true, false};

// A float property: its node in the current mode; "hpfilter_val_a" rounds down to an element.
struct FloatMember {
    float Record::*field;
    const char* element;
    CntItem item;
    bool roundDown;
};

constexpr FloatMember kFilterA {&Record::Filter_A, "Filter_A", kItemFilterA, false};
constexpr FloatMember kFilterB {&Record::Filter_B, "Filter_B", kItemFilterB, false};
constexpr FloatMember kFilterZ {&Record::Filter_Z, "Filter_Z", kItemFilterZ, false};
// The one float member that rounds down when its node gives no range.
constexpr FloatMember kHPFilterA {&Record::HPFilter_Val_A, "HPFilter_Val_A", kItemHPFilterA, true};
// The two levels serve setCoupledLevel and the text setters written out below, not the generating
// macro.
constexpr FloatMember kThreshold {&Record::Threshold, "Threshold", kItemThreshold, false};
constexpr FloatMember kReTrigger {&Record::ReTrigger, "ReTrigger", kItemReTrigger, false};

// The address must have been checked, since the mode lookup reads the device record. A mode node
// follows the stored mode, so the same element name can lead to another list of values after a
// mode change.
const Prop::Property* nodeOf(int32_t nBoardNo, int32_t nChannelNo, const char* element, bool ofChannel)
{
    const Prop::Property* node =
        ofChannel ? channelNode(nBoardNo, nChannelNo, element) : modeNode(nBoardNo, nChannelNo, element);
    if (node == nullptr)
        QORIN_LOG_ERROR("Mode not found");
    return node;
}

bool listed(const Prop::Property& node, int32_t value)
{
    // Elements are compared as unsigned values, so a request of -1 is looked for as 0xFFFFFFFF.
    // Index 0 is a match too, hence the test for >= 0.
    return prop_util::findElementIndex(node.getElements(), ValueVariant(static_cast<uint32_t>(value))) >= 0;
}

// Store a changed value and mark the channel.
void store(int32_t nBoardNo, int32_t nChannelNo, int32_t& field, int32_t value)
{
    // Writing the value already stored does not raise the flag, so a repeated call reports no
    // change.
    if (field != value) {
        field = value;
        changeFlag(nBoardNo, nChannelNo) = 1;
    }
}

int32_t setEnum(const EnumMember& m, int32_t nBoardNo, int32_t nChannelNo, int32_t value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t& field = storedChannel(nBoardNo, nChannelNo).*m.field;
    // The test is on the stored value, not the requested one: a property the current mode does not
    // use stays unused until a mode's defaults fill it.
    if (m.setterMarker && field == kNotUsed)
        return codes(m.item).notUsed();
    // Has to come after the marker test, or a request that holds the marker itself would be
    // answered with 0 for an unused property.
    if (m.sameShortcut && field == value)
        return 0;
    const Prop::Property* node = nodeOf(nBoardNo, nChannelNo, m.element, m.ofChannel);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    // The value is checked before store, so a refused one leaves both the field and the flag
    // alone.
    if (!listed(*node, value))
        return codes(m.item).notValid();
    store(nBoardNo, nChannelNo, field, value);
    return 0;
}

// "Used" and "UsedSub": a change waits until the board stops acquiring.
int32_t setUsedFlag(const EnumMember& m, int32_t nBoardNo, int32_t nChannelNo, int32_t value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    int32_t& field = storedChannel(nBoardNo, nChannelNo).*m.field;
    if (field == kNotUsed)
        return codes(m.item).notUsed();
    const Prop::Property* node = nodeOf(nBoardNo, nChannelNo, m.element, true);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    if (!listed(*node, value))
        return codes(m.item).notValid();
    // Placed before the acquisition test, so repeating the stored value succeeds while the board
    // is running. It comes after the list check, so a value not listed is refused in either state.
    if (field == value)
        return 0;
    if (deviceRecord(nBoardNo)->m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    store(nBoardNo, nChannelNo, field, value);
    return 0;
}

int32_t setEnumText(const EnumMember& m, int32_t nBoardNo, int32_t nChannelNo, const std::string& text, Setter setter)
{
    // The setter checks the address again, but the marker test below already indexes the record
    // with it.
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (m.handlerMarker && storedChannel(nBoardNo, nChannelNo).*m.field == kNotUsed)
        return codes(m.item).notUsed();
    Record requested {};
    // The converted number is not judged here; the setter looks it up in the node's list and
    // answers for a value not found there.
    requested.*m.field = static_cast<int32_t>(StrToEnum_Cnt(text.c_str(), m.category << 16));
    return setter(nBoardNo, nChannelNo, requested);
}

// ClampToProgLimits against the node (or its limit copy), else rounding to an element: the
// raw result of the two.
int limitFloat(const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo, const Prop::Property& limits,
               const Prop::Property& node, float value)
{
    // The limit functions get the addresses of the flag and the field, so the float path does not
    // go through store.
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    float& field = storedChannel(nBoardNo, nChannelNo).*m.field;
    const int clamped = ClampToProgLimits(&flag, &field, limits, value);
    // A result other than kLimitNoRange settles the request. Rounding to an element is for nodes
    // that give no range.
    if (clamped != kLimitNoRange)
        return clamped;
    // The elements come from the document's node, even when the limits came from a copy adapted to
    // the AI range.
    return m.roundDown ? AdjustFloatToLower(&flag, &field, value, node, 0U)
                       : AdjustFloatToHigher(&flag, &field, value, node);
}

// The unused marker is not tested here; for a request given as text, setFloatText has done so
// before.
int32_t setFloat(const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo, float value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = nodeOf(nBoardNo, nChannelNo, m.element, false);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    // The same node supplies the limits and the elements, as these properties do not depend on the
    // AI range.
    return text_prop_frame::mapLimitResult(limitFloat(m, nBoardNo, nChannelNo, *node, *node, value), codes(m.item));
}

int32_t setFloatText(const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo, const std::string& text, Setter setter)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // An exact comparison suits here, since the marker is a constant that is stored as it is and
    // not computed.
    if (storedChannel(nBoardNo, nChannelNo).*m.field == kNotUsedFloat)
        return codes(m.item).notUsed();
    Record requested {};
    // Text that yields no number is answered here, so the setter is not called with the zero left
    // in the request.
    if (!text_prop_frame::floatFromText(text.c_str(), &StrToEnum_Cnt, &(requested.*m.field)))
        return codes(m.item).notValid();
    return setter(nBoardNo, nChannelNo, requested);
}

// A level of the main input, limited by the mode's node whose limits may name the AI range.
// True when the level was stored as asked or rounded to an element: *answer stands unless the
// two levels couple. False: *answer is final.
bool setLevel(const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo, float value, int32_t* answer)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0) {
        *answer = refused;
        return false;
    }
    const Prop::Property* node = nodeOf(nBoardNo, nChannelNo, m.element, false);
    if (node == nullptr) {
        *answer = ERR_INTERNAL_ERROR;
        return false;
    }
    // The limits are put into a copy, so the board's shared document keeps its own and a later
    // call starts from them again.
    const Prop::Property limits = CopyWithAIRangeLimits(nBoardNo, nChannelNo, node);
    const int limited = limitFloat(m, nBoardNo, nChannelNo, limits, *node, value);
    *answer = text_prop_frame::mapLimitResult(limited, codes(m.item));
    // Decided on the raw result, since the mapped code in *answer is specific to the property. For
    // other results the caller returns at once and the partner level is not touched.
    return limited == kLimitOk || limited == kLimitAdjusted;
}

// The re-arm level must stay below the trigger level. A trigger level at or below it moves the
// re-arm level to half the trigger level (twice a negative one); a re-arm level above it moves
// the trigger level to twice the re-arm level (half a negative one), unless the re-arm level
// was rounded to an element. The moved level's own answer is not passed on.
int32_t setCoupledLevel(bool threshold, int32_t nBoardNo, int32_t nChannelNo, float value)
{
    int32_t result = 0;
    // A true threshold means the trigger level is being set, false the re-arm level.
    if (!setLevel(threshold ? kThreshold : kReTrigger, nBoardNo, nChannelNo, value, &result))
        return result;
    // After a true return, a result other than 0 means the re-arm level was rounded. Returning
    // here also ends the nested call made below when the moved re-arm level is rounded, so the two
    // levels do not push each other in turn.
    if (!threshold && result != 0)
        return result;
    // A reference to the live record, so it shows the level just stored next to its partner.
    const BOARD_CNT_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    // Equal levels end here unchanged, as the comparison is strict. With a trigger level of 4.0, a
    // re-arm level of 4.0 stays and one of 5.0 goes on to the move.
    if (!(stored.ReTrigger > stored.Threshold))
        return result;
    BOARD_CNT_CHANNEL_PROP moved {};
    if (threshold) {
        // A trigger level of 4.0 under a re-arm level of 5.0 moves the latter to 2.0. A trigger
        // level of -4.0 gives -8.0, because half of it, -2.0, would lie above it. The nested
        // setter applies the node's own limits to the new level.
        moved.ReTrigger = stored.Threshold < 0.0F ? stored.Threshold * 2.0F : stored.Threshold * 0.5F;
        (void)SetChannelPropCntReTrigger(nBoardNo, nChannelNo, moved);
        // The code names the re-arm level, which tells the caller that the other property moved.
        // It replaces the trigger level's own result, even when that level was rounded.
        return codes(kItemReTrigger).adjusted();
    }
    // A re-arm level of 5.0 over a trigger level of 4.0 moves the latter to 10.0, and one of -3.0
    // over -4.0 moves it to -1.5. The nested call then finds the re-arm level below the trigger
    // level and stops.
    moved.Threshold = stored.ReTrigger < 0.0F ? stored.ReTrigger * 0.5F : stored.ReTrigger * 2.0F;
    (void)SetChannelPropCntThreshold(nBoardNo, nChannelNo, moved);
    return codes(kItemThreshold).adjusted();
}

// Runs the checks of a text setter, so a bad address, an unused property and unreadable text get
// their usual codes. A readable value is then answered with ERR_FUNCTION_NOT_IMPLEMENTED and
// dropped; the record is not written.
int32_t notSettable(float Record::*field, CntItem item, int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (storedChannel(nBoardNo, nChannelNo).*field == kNotUsedFloat)
        return codes(item).notUsed();
    float value = 0.0F;
    if (!text_prop_frame::floatFromText(text.c_str(), &StrToEnum_Cnt, &value))
        return codes(item).notValid();
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

} // namespace cnt_setters_detail

using namespace cnt_setters_detail;

// The binary setter stores through `store`, the text setter reads the text and calls it.
#define QN_CNT_SETTER(name, member, store, storeText)                                                                  \
    int32_t SetChannelPropCnt##name(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)           \
    {                                                                                                                  \
        QN_CNT_SETTER_TRACE();                                                                                         \
        return store(member, nBoardNo, nChannelNo, CntChnProp.*member.field);                                          \
    }                                                                                                                  \
    int32_t SetChannelPropCnt##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)              \
    {                                                                                                                  \
        return storeText(member, nBoardNo, nChannelNo, value, &SetChannelPropCnt##name);                               \
    }

// Each line defines two functions, here SetChannelPropCntSourceA and SetChannelPropCntSourceA_Str.
// The descriptor's type has to fit both functions named: EnumMember for setEnum, setUsedFlag and
// setEnumText, FloatMember for setFloat and setFloatText.
QN_CNT_SETTER(SourceA, kSourceA, setEnum, setEnumText)
QN_CNT_SETTER(InvertedA, kInvertedA, setEnum, setEnumText)
QN_CNT_SETTER(SourceB, kSourceB, setEnum, setEnumText)
QN_CNT_SETTER(InvertedB, kInvertedB, setEnum, setEnumText)
QN_CNT_SETTER(SourceZ, kSourceZ, setEnum, setEnumText)
QN_CNT_SETTER(InvertedZ, kInvertedZ, setEnum, setEnumText)
QN_CNT_SETTER(CountDown, kCountDown, setEnum, setEnumText)
QN_CNT_SETTER(Reset, kReset, setEnum, setEnumText)
QN_CNT_SETTER(RepeatLastVal, kRepeatLastValue, setEnum, setEnumText)
QN_CNT_SETTER(EncoderMode, kEncoderMode, setEnum, setEnumText)
QN_CNT_SETTER(EncoderReset, kEncoderReset, setEnum, setEnumText)
QN_CNT_SETTER(ModeSub, kModeSub, setEnum, setEnumText)
QN_CNT_SETTER(InputSub, kInputSub, setEnum, setEnumText)

QN_CNT_SETTER(Used, kUsed, setUsedFlag, setEnumText)
QN_CNT_SETTER(UsedSub, kUsedSub, setUsedFlag, setEnumText)

QN_CNT_SETTER(FilterA, kFilterA, setFloat, setFloatText)
QN_CNT_SETTER(FilterB, kFilterB, setFloat, setFloatText)
QN_CNT_SETTER(FilterZ, kFilterZ, setFloat, setFloatText)
QN_CNT_SETTER(HPFilterA, kHPFilterA, setFloat, setFloatText)

#define QN_CNT_NOT_SETTABLE(name, field, item)                                                                         \
    int32_t SetChannelPropCnt##name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)              \
    {                                                                                                                  \
        return notSettable(&Record::field, item, nBoardNo, nChannelNo, value);                                         \
    }

QN_CNT_NOT_SETTABLE(ThresholdA, Threshold_A, kItemThresholdA)
QN_CNT_NOT_SETTABLE(ReTriggerA, ReTrigger_A, kItemReTriggerA)
QN_CNT_NOT_SETTABLE(ThresholdB, Threshold_B, kItemThresholdB)
QN_CNT_NOT_SETTABLE(ReTriggerB, ReTrigger_B, kItemReTriggerB)
QN_CNT_NOT_SETTABLE(HPFilterB, HPFilter_Val_B, kItemHPFilterB)
QN_CNT_NOT_SETTABLE(ThresholdZ, Threshold_Z, kItemThresholdZ)
QN_CNT_NOT_SETTABLE(ReTriggerZ, ReTrigger_Z, kItemReTriggerZ)
QN_CNT_NOT_SETTABLE(HPFilterZ, HPFilter_Val_Z, kItemHPFilterZ)

int32_t SetChannelPropCntThreshold(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    // Traced ahead of the checks, so refused calls and the nested calls from setCoupledLevel are
    // recorded as well.
    QN_CNT_SETTER_TRACE();
    return setCoupledLevel(true, nBoardNo, nChannelNo, CntChnProp.Threshold);
}

// Also called by setCoupledLevel when a new trigger level falls below the stored re-arm level.
int32_t SetChannelPropCntReTrigger(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    QN_CNT_SETTER_TRACE();
    return setCoupledLevel(false, nBoardNo, nChannelNo, CntChnProp.ReTrigger);
}

int32_t SetChannelPropCntThreshold_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    // Goes through the coupled setter, so a level given as text can move its partner too and
    // returns the same codes.
    return setFloatText(kThreshold, nBoardNo, nChannelNo, value, &SetChannelPropCntThreshold);
}

int32_t SetChannelPropCntReTrigger_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    return setFloatText(kReTrigger, nBoardNo, nChannelNo, value, &SetChannelPropCntReTrigger);
}

// Written out because its text is read as an integer and not through an enum category, so no
// EnumMember describes it. Its value must still be one of the elements listed for the current
// mode.
int32_t SetChannelPropCntSampleRateDivider(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    QN_CNT_SETTER_TRACE();
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    const Prop::Property* node = nodeOf(nBoardNo, nChannelNo, "SampleRateDivider", false);
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    if (!listed(*node, CntChnProp.sampleRateDivider))
        return codes(kItemSampleRateDivider).notValid();
    // The result is 0 whether or not the divider changed; the flag alone shows a change.
    store(nBoardNo, nChannelNo, storedChannel(nBoardNo, nChannelNo).sampleRateDivider, CntChnProp.sampleRateDivider);
    return 0;
}

int32_t SetChannelPropCntSampleRateDivider_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // The marker is tested in this text setter alone; the binary setter goes straight to the list
    // of elements.
    if (storedChannel(nBoardNo, nChannelNo).sampleRateDivider == kNotUsed)
        return codes(kItemSampleRateDivider).notUsed();
    BOARD_CNT_CHANNEL_PROP requested {};
    // Unreadable text and a number not in the list get the same code, the first from here and the
    // second from the binary setter.
    if (!text_prop_frame::intFromText(value.c_str(), &StrToEnum_Cnt, &requested.sampleRateDivider))
        return codes(kItemSampleRateDivider).notValid();
    return SetChannelPropCntSampleRateDivider(nBoardNo, nChannelNo, requested);
}
