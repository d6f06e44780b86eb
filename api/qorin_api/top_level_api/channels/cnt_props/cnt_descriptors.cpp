/*
 * Describes the properties of counters and board counters as rows built at compile time, one
 * function template producing the list for both kinds. A row joins the property's name with its
 * record field, its node in the board document, the way a write is checked and stored, and the
 * function names for the trace; where that is not enough it carries a hand-written handler. The
 * handler tables are then generated from the rows, and the two register functions install them by
 * target type. A change to a shared row therefore affects both kinds.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_descriptors.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_getters.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_setters.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_getters.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"

#include <initializer_list>

namespace cnt_descriptors {

using namespace cnt_channel_access;
using prop::field;
using R = BOARD_CNT_CHANNEL_PROP;
using K = prop::Kind;
using Store = CounterStore;
using Show = CounterShow;
// The kind alone selects the row type, so the helpers below are written once and instantiated for
// counters and board counters.
template <class Kind>
using Row = typename CounterFamily<Kind>::Row;

// The names of the functions a row stands for, as the developer log's entry lines give them;
// most are the property's element name.
namespace stem {
// Bound as references to the element names, not copied into pointers: a stem is used as a template
// argument, which must be the address of a named object and cannot be a string literal's.
inline constexpr const auto& Used = cntelement::Used;
inline constexpr const auto& UsedSub = cntelement::UsedSub;
// Stems with their own spelling are named arrays for the same reason. They name functions in the
// log and are not looked up in the board document.
inline constexpr char SourceA[] = "SourceA";
inline constexpr char InvertedA[] = "InvertedA";
inline constexpr char FilterA[] = "FilterA";
inline constexpr char ThresholdA[] = "ThresholdA";
inline constexpr char ReTriggerA[] = "ReTriggerA";
inline constexpr char HPFilterA[] = "HPFilterA";
inline constexpr char SourceB[] = "SourceB";
inline constexpr char InvertedB[] = "InvertedB";
inline constexpr char FilterB[] = "FilterB";
inline constexpr char ThresholdB[] = "ThresholdB";
inline constexpr char ReTriggerB[] = "ReTriggerB";
inline constexpr char HPFilterB[] = "HPFilterB";
inline constexpr char SourceZ[] = "SourceZ";
inline constexpr char InvertedZ[] = "InvertedZ";
inline constexpr char FilterZ[] = "FilterZ";
inline constexpr char ThresholdZ[] = "ThresholdZ";
inline constexpr char ReTriggerZ[] = "ReTriggerZ";
inline constexpr char HPFilterZ[] = "HPFilterZ";
inline constexpr const auto& ReTrigger = cntelement::ReTrigger;
inline constexpr const auto& Mode = cntelement::Mode;
inline constexpr const auto& CountDown = cntelement::CountDown;
inline constexpr const auto& Reset = cntelement::Reset;
inline constexpr char RepeatLastVal[] = "RepeatLastVal";
inline constexpr const auto& EncoderMode = cntelement::EncoderMode;
inline constexpr const auto& EncoderReset = cntelement::EncoderReset;
inline constexpr char ModeSub[] = "ModeSub";
inline constexpr char InputSub[] = "InputSub";
inline constexpr char SupportTEDS[] = "SupportTEDS";
inline constexpr const auto& SampleRateDivider = cntelement::SampleRateDivider;
} // namespace stem

// The fixed parts of a traced function name, which Joined takes as template arguments together
// with the kind's prefix and a stem.
inline constexpr char kSetter[] = "SetChannelProp";
inline constexpr char kGetter[] = "GetChannelProp";
inline constexpr char kText[] = "_Str";

// Joins the parts at compile time into static text, so the pointer kept in a row stays valid. If
// the prefix is "BdCnt", the stem "SourceA" gives "SetChannelPropBdCntSourceA".
template <class Kind, const char* Stem>
constexpr const char* setTrace()
{
    return counter_frame::Joined<kSetter, Kind::prefix, Stem>::text.data();
}
// Unlike the setter's name, this one ends in "_Str": the same stem gives
// "GetChannelPropBdCntSourceA_Str".
template <class Kind, const char* Stem>
constexpr const char* getTrace()
{
    return counter_frame::Joined<kGetter, Kind::prefix, Stem, kText>::text.data();
}

// A hand-written direction: what a row cannot say.
template <class Handler>
constexpr prop::Direction own(Handler handler)
{
    // The other members of the direction keep their defaults, so it has no trace name here.
    return {.handler = handler};
}

// An enumerated property: a word of its category listed by its node.
template <class Kind, const char* Stem, auto Member>
constexpr Row<Kind> word(const char* name, const char* node, int32_t category, CntItem item, Store store,
                         prop::Flags flags = {})
{
    // The item number becomes the selector, which picks the property's entry in the result-code
    // tables. A wrong item would still compile but answer with another property's codes.
    return {.name = name,
            .node = node,
            .member = field<Member>(),
            .kind = K::Word,
            .words = category,
            .flags = flags,
            .store = store,
            .show = Show::Word,
            .selector = item,
            .trace = setTrace<Kind, Stem>(),
            .get = {.trace = getTrace<Kind, Stem>()}};
}

// The channel's own switches: a change waits for the acquisition's end.
template <class Kind, const char* Stem, auto Member>
constexpr Row<Kind> usedRow(const char* name, const char* node)
{
    // Main and sub counter both use kItemUsed and so answer with the same result codes. With
    // channelNode the words are looked up at the channel itself, so what is allowed does not
    // depend on the current mode.
    return word<Kind, Stem, Member>(name, node, 22, kItemUsed, Store::Listed,
                                    {.channelNode = true, .refusedWhileAcquiring = true});
}

// A number of the current mode: limited by its node, or (Refused) given by the defaults only.
template <class Kind, const char* Stem, auto Member>
constexpr Row<Kind> number(const char* name, const char* node, CntItem item, Store store)
{
    // No word category is given, as the value is read and shown as a number.
    return {.name = name,
            .node = node,
            .member = field<Member>(),
            .kind = K::Number,
            .store = store,
            .show = Show::Number,
            .selector = item,
            .trace = setTrace<Kind, Stem>(),
            .get = {.trace = getTrace<Kind, Stem>()}};
}

// A row that can be read but not written, so it names no node. The field can still change when a
// mode's defaults are loaded: kCntDefaults has an element for Threshold_B, for example, and the
// getter shows what was loaded.
template <class Kind, const char* Stem, auto Member>
constexpr Row<Kind> refused(const char* name, CntItem item)
{
    return number<Kind, Stem, Member>(name, nullptr, item, Store::Refused);
}

// The mode: its setter loads the mode's defaults.
template <class Kind>
constexpr Row<Kind> modeRow(const char* name)
{
    // Both setters have the same type, so the kind can pick one in a constant expression. As the
    // hand-written setter does the whole write, the row gives no node, store or item; reading
    // still goes through the Mode field.
    constexpr PropSetter1 setter = Kind::boardCounter ? &SetChannelPropBdCntMode_Str : &SetChannelPropCntMode_Str;
    return {.name = name,
            .member = field<&R::Mode>(),
            .kind = K::Word,
            .words = 1,
            .show = Show::Word,
            .set = own(setter),
            .get = {.trace = getTrace<Kind, stem::Mode>()}};
}

// The scan description of a version: the target as parsed, keywords included.
template <class Kind>
constexpr Row<Kind> scan(const char* name, int32_t version)
{
    // The selector holds the description's version here, where value rows hold a result-code item.
    // There is no record field and no setter, since the text is not a stored setting.
    return {.name = name, .selector = version, .get = {.lists = prop::Lists::Passed, .parts = true}};
}

// Rows are tried in order; the board counters name the high-pass filters without the
// underscore, serve "supportteds" and have no divider.
template <class Kind>
constexpr auto rows()
{
    using namespace cntprop;
    namespace e = cntelement;
    constexpr bool board = Kind::boardCounter;
    // Both kinds fill exactly 37 rows: "supportteds" of the board counters stands against
    // "sampleratedivider" of the counters. One row too many would index past the array, which
    // compile-time evaluation rejects; one too few would leave an empty row at the end.
    std::array<Row<Kind>, 37> out {};
    size_t n = 0;
    const auto add = [&](const Row<Kind>& row) { out[n++] = row; };
    add(usedRow<Kind, stem::Used, &R::used>(used, e::Used));
    add(modeRow<Kind>(countermode));
    add(modeRow<Kind>(mode));
    // The threshold is hand-written in both directions: its setter may also move the re-arm level,
    // and its getter answers the effective level instead of the stored one.
    if constexpr (board) {
        add({.name = threshold,
             .kind = K::Number,
             .set = own(&SetChannelPropBdCntThreshold_Str),
             .get = own(&GetChannelPropBdCntThreshold_Str)});
        // The re-arm level is shown as stored, so a plain field read is enough and just the
        // setter, which may move the threshold, is hand-written.
        add({.name = retrigger,
             .member = field<&R::ReTrigger>(),
             .kind = K::Number,
             .show = Show::Number,
             .set = own(&SetChannelPropBdCntReTrigger_Str),
             .get = {.trace = getTrace<Kind, stem::ReTrigger>()}});
    } else {
        add({.name = threshold,
             .kind = K::Number,
             .set = own(&SetChannelPropCntThreshold_Str),
             .get = own(&GetChannelPropCntThreshold_Str)});
        // Unlike the board counter's row, this one has a hand-written getter too, and therefore
        // needs no member.
        add({.name = retrigger,
             .kind = K::Number,
             .set = own(&SetChannelPropCntReTrigger_Str),
             .get = own(&GetChannelPropCntReTrigger_Str)});
    }
    // Input A's source is stored as Listed, while those of B and Z use ListedOrSame. The rows of
    // the three inputs look alike but are not interchangeable.
    add(word<Kind, stem::SourceA, &R::Source_A>(source_a, e::Source_A, 2, kItemSourceA, Store::Listed));
    add(word<Kind, stem::InvertedA, &R::Inverted_A>(inverted_a, e::Inverted_A, 3, kItemInvertedA,
                                                     Store::ListedOrSame));
    add(number<Kind, stem::FilterA, &R::Filter_A>(filter_a, e::Filter_A, kItemFilterA, Store::Limited));
    add(refused<Kind, stem::ReTriggerA, &R::ReTrigger_A>(retrigger_a, kItemReTriggerA));
    add(refused<Kind, stem::ThresholdA, &R::Threshold_A>(threshold_a, kItemThresholdA));
    // The public name depends on the kind, but field, node and item are the same for both. Of the
    // three high-pass filters this is the one that can be written.
    add(number<Kind, stem::HPFilterA, &R::HPFilter_Val_A>(board ? hpfilterval_a : hpfilter_val_a, e::HPFilter_Val_A,
                                                          kItemHPFilterA, Store::LimitedDown));
    add(refused<Kind, stem::ReTriggerB, &R::ReTrigger_B>(retrigger_b, kItemReTriggerB));
    add(refused<Kind, stem::ThresholdB, &R::Threshold_B>(threshold_b, kItemThresholdB));
    // kCntDefaults gives no element for the high-pass filters of B and Z, so loading a mode leaves
    // these two values as they are, and the rows refuse a write as well.
    add(refused<Kind, stem::HPFilterB, &R::HPFilter_Val_B>(board ? hpfilterval_b : hpfilter_val_b, kItemHPFilterB));
    add(refused<Kind, stem::ReTriggerZ, &R::ReTrigger_Z>(retrigger_z, kItemReTriggerZ));
    add(refused<Kind, stem::ThresholdZ, &R::Threshold_Z>(threshold_z, kItemThresholdZ));
    add(refused<Kind, stem::HPFilterZ, &R::HPFilter_Val_Z>(board ? hpfilterval_z : hpfilter_val_z, kItemHPFilterZ));
    add(word<Kind, stem::EncoderMode, &R::EncoderMode>(encodermode, e::EncoderMode, 17, kItemEncoderMode,
                                                        Store::ListedOrSameInTrace));
    add(word<Kind, stem::EncoderReset, &R::EncoderReset>(encoderreset, e::EncoderReset, 18, kItemEncoderReset,
                                                          Store::ListedOrSameInTrace));
    // The store is Ignored, so the row needs no node, no item and no setter trace; reading shows
    // the word of the stored field.
    if constexpr (board)
        add({.name = supportteds,
             .member = field<&R::SupportTEDS>(),
             .kind = K::Word,
             .words = 21,
             .store = Store::Ignored,
             .show = Show::Word,
             .get = {.trace = getTrace<Kind, stem::SupportTEDS>()}});
    add(word<Kind, stem::SourceZ, &R::Source_Z>(source_z, e::Source_Z, 2, kItemSourceZ, Store::ListedOrSame));
    add(word<Kind, stem::InvertedZ, &R::Inverted_Z>(inverted_z, e::Inverted_Z, 3, kItemInvertedZ,
                                                     Store::ListedOrSame));
    add(number<Kind, stem::FilterZ, &R::Filter_Z>(filter_z, e::Filter_Z, kItemFilterZ, Store::Limited));
    add(word<Kind, stem::CountDown, &R::CountDown>(countdown, e::CountDown, 6, kItemCountDown, Store::Listed));
    add(word<Kind, stem::Reset, &R::Reset>(reset, e::Reset, 7, kItemReset, Store::Listed));
    add(word<Kind, stem::SourceB, &R::Source_B>(source_b, e::Source_B, 2, kItemSourceB, Store::ListedOrSame));
    add(word<Kind, stem::InvertedB, &R::Inverted_B>(inverted_b, e::Inverted_B, 3, kItemInvertedB,
                                                     Store::ListedOrSame));
    add(number<Kind, stem::FilterB, &R::Filter_B>(filter_b, e::Filter_B, kItemFilterB, Store::Limited));
    add(word<Kind, stem::RepeatLastVal, &R::RepeatLastValue>(repeatlastvalue, e::RepeatLastValue, 16,
                                                              kItemRepeatLastValue, Store::ListedOrSame));
    add(usedRow<Kind, stem::UsedSub, &R::subCounterUsed>(usedsub, e::UsedSub));
    // Two names for one property: both rows share field, node and item, so a value written under
    // one name is read back under the other. The node is the channel's own, in line with the
    // defaults, which take the sub counter's mode and source from the channel and not from the
    // mode.
    for (const char* name : {modesub, mode_sub})
        add(word<Kind, stem::ModeSub, &R::Mode_Sub>(name, e::Mode_Sub, 19, kItemModeSub, Store::ListedInTrace,
                                                    {.channelNode = true}));
    for (const char* name : {inputsub, source_sub})
        add(word<Kind, stem::InputSub, &R::Source_Sub>(name, e::Source_Sub, 20, kItemInputSub, Store::ListedInTrace,
                                                       {.channelNode = true}));
    // The three versions differ in the selector alone.
    add(scan<Kind>(scandescriptor, 1));
    add(scan<Kind>(scandescriptor_v2, 2));
    add(scan<Kind>(scandescriptor_v3, 3));
    // A whole number checked against the values its node lists, so it has a node like the
    // enumerated properties but no word category.
    if constexpr (!board)
        add({.name = sampleratedivider,
             .node = e::SampleRateDivider,
             .member = field<&R::sampleRateDivider>(),
             .kind = K::Integer,
             .store = Store::Listed,
             .show = Show::Number,
             .selector = kItemSampleRateDivider,
             .trace = setTrace<Kind, stem::SampleRateDivider>(),
             .get = {.trace = getTrace<Kind, stem::SampleRateDivider>()}});
    return out;
}

// Computed once at compile time and kept at namespace scope, because the handler tables below take
// these lists as template arguments.
constexpr auto kCntRows = rows<CntKind>();
constexpr auto kBdCntRows = rows<BdCntKind>();

} // namespace cnt_descriptors

// constinit demands initialization at compile time, so code that runs during the start-up of other
// translation units already finds these tables filled.
constinit const std::array<CntRow, 37> kCntDescriptors = cnt_descriptors::kCntRows;
constinit const std::array<BdCntRow, 37> kBdCntDescriptors = cnt_descriptors::kBdCntRows;

// One entry more than there are rows, for the closing entry without a name. Adding a property to
// both kinds means raising 37 in rows() and in the descriptor arrays, and 38 in both handler
// tables and their declarations.
constinit const std::array<PropHandlerEntry, 38> CntPropTable =
    prop::handlerEntries<CntFamily, cnt_descriptors::kCntRows>();
constinit const std::array<PropHandlerEntry, 38> BdCntPropTable =
    prop::handlerEntries<BdCntFamily, cnt_descriptors::kBdCntRows>();

// Counters and board counters are separate target types, so each has its own registration;
// installing one table leaves the other type's to its own call.
void registerCntPropTables()
{
    setPropHandlerTable(kScanCntType, CntPropTable);
}

// The type constant and the table must name the same kind: both tables have the same C++ type, so
// the compiler would accept a swapped pair.
void registerBdCntPropTables()
{
    setPropHandlerTable(kScanBoardCntType, BdCntPropTable);
}
