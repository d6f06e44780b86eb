/*
 * Turns the text of a channel setting into a typed value and hands it to the generic mode setter.
 * A constant row per setting holds what differs between settings, and a few shared readers work
 * from that row, so the public functions at the end only pair a reader with a row. The readers
 * take a reference into the stored channel record, which lets the engine compare with and write to
 * the live member. None of them checks the board or channel number, so both must be valid before a
 * call.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_text_setters.h"

#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_word_kinds.h"
#include "qorin_api/units/scalar_text.h"

#include <cstdio>

namespace ai_text_setters {

using Record = tagBOARD_AI_CHANNEL_PROP;

// The first check of the engine, or both.
enum class Stage { First, Dependent };

// A function that returns a reference rather than a pointer to member, because a row may also name
// one element of an array, such as firfilter_skipper[1], which a pointer to member cannot express.
template <class T>
using Member = T& (*)(Record&);

// T is the type of the stored member. It ties a row to the readers that can take it and decides
// the pointer types that reach the engine.
template <class T>
struct TextRow {
    // Settings that share a result base differ for the engine only by this name.
    const char* name; // the property name the engine looks up
    Member<T> member;
    Stage stage;
    // Handed to the engine as its error base. setScalar also negates it for a setting that is not
    // used, so 125606 becomes -125606.
    int32_t base;
    // Read by setWord only. The other readers look words up with kAiKindAny themselves, so
    // changing the kind in their rows has no effect.
    int32_t kind;       // word setters: the kind of their words
    // Returned by the reader itself, without an engine call. It is base + 1 in the rows that use
    // it (126310 gives 126311) and 0 in the word rows, because setWord never reads it.
    int32_t unreadable; // the code of a text that cannot be read
};

using namespace ai_word_kinds;

// The lambda captures nothing, so it converts to the plain function pointer of Member and can be
// part of a constexpr row.
#define QN_MEMBER(T, expr) [](Record & r) -> T& { return r.expr; }

constexpr TextRow<uint32_t> kOutputModeRow {"OutputMode", QN_MEMBER(uint32_t, OutputMode), Stage::First, 125000,
                                         kOutputMode, 0};
// Both source channels answer with base 125001, so a result code alone does not tell which of the
// two was refused.
constexpr TextRow<uint32_t> kSourceChannelARow {"sourcechannel_a", QN_MEMBER(uint32_t, sourcechannel_a),
                                             Stage::First, 125001, kSourceChannel, 0};
constexpr TextRow<uint32_t> kSourceChannelBRow {"sourcechannel_b", QN_MEMBER(uint32_t, sourcechannel_b),
                                             Stage::First, 125001, kSourceChannel, 0};
constexpr TextRow<uint32_t> kMathOperationRow {"MathOperation", QN_MEMBER(uint32_t, MathOperation), Stage::First,
                                               125002, kMathOperation, 0};
constexpr TextRow<uint32_t> kDirectionRow {"Direction", QN_MEMBER(uint32_t, Direction), Stage::First, 125214,
                                           kDirection, 0};
// The only word row that goes through the dependent check; the other word settings use the first
// check alone.
constexpr TextRow<uint32_t> kOutputValueWindowTypeRow {"OutputValueWindowType",
                                                       QN_MEMBER(uint32_t, OutputValueWindowType), Stage::Dependent,
                                                       125005, kOutputValueWindowType, 0};

constexpr TextRow<uint32_t> kSampleRateDividerRow {"SampleRateDivider", QN_MEMBER(uint32_t, SampleRateDivider),
                                                Stage::First, 126310, kAiKindAny, 126311};
constexpr TextRow<uint32_t> kIirDelayCompensationRow {"iirfilterdelaycompensationenabled",
                                                   QN_MEMBER(uint32_t, iirfilterdelaycompensationenabled),
                                                   Stage::Dependent, 126610, kAiKindAny, 126611};
// The seven FIR rows from here to the length share 124810 and 124811, so a caller can tell them
// apart only by the function it called.
constexpr TextRow<uint32_t> kFirSkipper0Row {"firfilter_skipper_0", QN_MEMBER(uint32_t, firfilter_skipper[0]),
                                          Stage::Dependent, 124810, kAiKindAny, 124811};
constexpr TextRow<uint32_t> kFirSkipper1Row {"firfilter_skipper_1", QN_MEMBER(uint32_t, firfilter_skipper[1]),
                                          Stage::Dependent, 124810, kAiKindAny, 124811};
constexpr TextRow<uint32_t> kFirSkipper2Row {"firfilter_skipper_2", QN_MEMBER(uint32_t, firfilter_skipper[2]),
                                          Stage::Dependent, 124810, kAiKindAny, 124811};
constexpr TextRow<uint32_t> kFirDelayCompensationRow {"firfilter_delaycompensation",
                                                   QN_MEMBER(uint32_t, firfilter_delaycompensation),
                                                   Stage::Dependent, 124810, kAiKindAny, 124811};
constexpr TextRow<uint32_t> kFirTypeRow {"firfilter_type", QN_MEMBER(uint32_t, firfilter_type), Stage::Dependent,
                                      124810, kAiKindAny, 124811};
constexpr TextRow<uint32_t> kFirWindowRow {"firfilter_window", QN_MEMBER(uint32_t, firfilter_window), Stage::Dependent,
                                        124810, kAiKindAny, 124811};
// Has the same shape as the other FIR rows but belongs to setLength, which treats the stored
// member differently from setInteger.
constexpr TextRow<uint32_t> kFirLengthRow {"firfilter_length", QN_MEMBER(uint32_t, firfilter_length), Stage::Dependent,
                                        124810, kAiKindAny, 124811};

// These members are floats, so word codes and numbers alike are converted to float before the
// engine sees them.
constexpr TextRow<float> kFullScaleGainRow {"fullscalegain", QN_MEMBER(float, fullscalegain), Stage::First, 125010,
                                         kAiKindAny, 125011};
constexpr TextRow<float> kSmallRangeSampleCountRow {"SmallRangeSampleCount", QN_MEMBER(float, SmallRangeSampleCount),
                                                 Stage::First, 126210, kAiKindAny, 126211};

// These members carry a unit with their value. Their reader also tests the stored value for the
// not-used marker before it looks at the text.
constexpr TextRow<Scalar> kOutputValueWindowRow {"OutputValueWindow", QN_MEMBER(Scalar, OutputValueWindow),
                                              Stage::Dependent, 125006, kAiKindAny, 125007};
constexpr TextRow<Scalar> kDutyCycleRow {"DutyCycle", QN_MEMBER(Scalar, DutyCycle), Stage::Dependent, 125606,
                                      kAiKindAny, 125607};
constexpr TextRow<Scalar> kSymmetryRow {"Symmetry", QN_MEMBER(Scalar, Symmetry), Stage::Dependent, 126006, kAiKindAny,
                                     126007};

#undef QN_MEMBER

// The value is only read, while the destination is what the engine compares with and stores into.
// Both have the row's type T, so the two untyped-looking addresses cannot disagree.
template <class T>
int32_t callEngine(const TextRow<T>& row, int32_t nBoardNo, int32_t nChannelNo, const T& value, T* destination)
{
    // Both entry points take the same arguments, so moving a setting to the other check needs only
    // a different stage in its row.
    if (row.stage == Stage::Dependent)
        return setChannelPropGenericDependentNode(nBoardNo, nChannelNo, row.name, &value, destination, row.base);
    return setChannelPropGeneric(nBoardNo, nChannelNo, row.name, &value, destination, row.base);
}

// Returns a reference, so whatever is written through it changes the stored record at once.
Record& textStored(int32_t nBoardNo, int32_t nChannelNo)
{
    return ai_channel_access::storedChannel(nBoardNo, nChannelNo);
}

uint32_t wordValue(const std::string& text, int32_t kind)
{
    return static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kind));
}

// A word of the kind; any other text arrives as PARAM_NOT_KNOWN.
int32_t setWord(const TextRow<uint32_t>& row, int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    uint32_t& member = row.member(textStored(nBoardNo, nChannelNo));
    return callEngine(row, nBoardNo, nChannelNo, wordValue(text, row.kind), &member);
}

// A word of any kind, else "%d".
bool readInteger(const std::string& text, uint32_t* out)
{
    *out = wordValue(text, kAiKindAny);
    // Words take precedence: digits are tried only when the text is not in the dictionary.
    if (*out != SYMBOL_PARAM_NOT_KNOWN)
        return true;
    int number = 0;
    // Reading stops at the first character that does not fit, so "4.5" gives 4. When nothing can
    // be read, *out still holds SYMBOL_PARAM_NOT_KNOWN and must not be used.
    if (std::sscanf(text.c_str(), "%d", &number) != 1)
        return false;
    *out = static_cast<uint32_t>(number);
    // A negative number wraps in the cast just above: "-1" is passed on as 4294967295, and
    // accepting or refusing it is left to the engine.
    return true;
}

// An unreadable text returns before the record is touched, so the stored value survives it.
// Otherwise the engine works on the member itself and sees its present content, the not-used
// marker included.
int32_t setInteger(const TextRow<uint32_t>& row, int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    uint32_t value = 0;
    if (!readInteger(text, &value))
        return row.unreadable;
    return callEngine(row, nBoardNo, nChannelNo, value, &row.member(textStored(nBoardNo, nChannelNo)));
}

// The engine compares with and stores into a work value starting at 0, which the member then
// takes whatever the answer: a refused length leaves 0, and the member's not-used marker never
// reaches the engine.
int32_t setLength(const TextRow<uint32_t>& row, int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    uint32_t& member = row.member(textStored(nBoardNo, nChannelNo));
    uint32_t value = 0;
    if (!readInteger(text, &value)) {
        // Unlike setInteger, an unreadable text also discards the earlier length: the member
        // becomes 0 and the answer is 124811.
        member = 0;
        return row.unreadable;
    }
    uint32_t work = 0;
    const int32_t result = callEngine(row, nBoardNo, nChannelNo, value, &work);
    // Must follow the engine call, and is not tied to its result: work holds the new length if the
    // engine stored one and 0 if it did not.
    member = work;
    return result;
}

// A word of any kind as its number, else "%f".
int32_t setFloat(const TextRow<float>& row, int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    const uint32_t word = wordValue(text, kAiKindAny);
    auto value = static_cast<float>(word);
    // The number is tried only for a text that is no word. sscanf overwrites value on success; on
    // failure value still holds the converted marker, which the return keeps from the engine.
    if (word == SYMBOL_PARAM_NOT_KNOWN && std::sscanf(text.c_str(), "%f", &value) != 1)
        return row.unreadable;
    return callEngine(row, nBoardNo, nChannelNo, value, &row.member(textStored(nBoardNo, nChannelNo)));
}

// "Off" and "Auto" as plain numbers of their codes, a text that is no word as a number with a
// real unit; another word leaves the value without a unit, which the engine refuses.
int32_t setScalar(const TextRow<Scalar>& row, int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    Scalar& member = row.member(textStored(nBoardNo, nChannelNo));
    // Tested before the text is read, so a duty cycle that is not used answers -125606 even for a
    // text that would otherwise give 125607.
    if (member.value == ai_channel_access::kNotUsedFloat)
        return -row.base;
    // The invalid unit stays in place for a word other than "Off" and "Auto", since neither branch
    // below replaces it.
    Scalar value {0.0F, UNIT_INVALID};
    const uint32_t word = wordValue(text, kAiKindAny);
    if (word == SYMBOL_OFF || word == SYMBOL_AUTO) {
        value = {static_cast<float>(word), UNIT_PLAIN};
    } else if (word == SYMBOL_PARAM_NOT_KNOWN) {
        value = parseScalar(text.c_str(), nullptr);
        // Only a text that is no word can end here; a number without a valid unit gives the row's
        // unreadable code and leaves the member unchanged.
        if (!value.isValid())
            return row.unreadable;
    }
    return callEngine(row, nBoardNo, nChannelNo, value, &member);
}

} // namespace ai_text_setters

// Reader and row must suit each other. A word row given to setInteger would compile, but its
// unreadable code is 0, so a text that cannot be read would answer 0.
#define QN_AI_TEXT_SETTER(name, reader, row)                                                             \
    int32_t name(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)                         \
    {                                                                                                    \
        return ai_text_setters::reader(ai_text_setters::row, nBoardNo, nChannelNo, value);               \
    }

// The row's type limits the choice of reader: uint32_t rows fit setWord, setInteger and setLength,
// float rows setFloat, and Scalar rows setScalar.
QN_AI_TEXT_SETTER(SetChannelPropAoOutputMode_Str, setWord, kOutputModeRow)
QN_AI_TEXT_SETTER(SetChannelPropAoSourceChannel_A_Str, setWord, kSourceChannelARow)
QN_AI_TEXT_SETTER(SetChannelPropAoSourceChannel_B_Str, setWord, kSourceChannelBRow)
QN_AI_TEXT_SETTER(SetChannelPropAoMathOperation_Str, setWord, kMathOperationRow)
QN_AI_TEXT_SETTER(SetChannelPropAoDirection_Str, setWord, kDirectionRow)
QN_AI_TEXT_SETTER(SetChannelPropAoOutputValueWindowType_Str, setWord, kOutputValueWindowTypeRow)
QN_AI_TEXT_SETTER(SetChannelPropSamplerateDivider_Str, setInteger, kSampleRateDividerRow)
QN_AI_TEXT_SETTER(SetChannelPropAiIIRFilterDelayCompensation_Str, setInteger, kIirDelayCompensationRow)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRSkipper_0_Str, setInteger, kFirSkipper0Row)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRSkipper_1_Str, setInteger, kFirSkipper1Row)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRSkipper_2_Str, setInteger, kFirSkipper2Row)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRDelayCompensation_Str, setInteger, kFirDelayCompensationRow)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRType_Str, setInteger, kFirTypeRow)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRWindow_Str, setInteger, kFirWindowRow)
QN_AI_TEXT_SETTER(SetChannelPropAiFIRTapsLength_Str, setLength, kFirLengthRow)
QN_AI_TEXT_SETTER(SetChannelPropAoFullScaleGain_Str, setFloat, kFullScaleGainRow)
QN_AI_TEXT_SETTER(SetChannelPropSmallRangeSampleCount_Str, setFloat, kSmallRangeSampleCountRow)
QN_AI_TEXT_SETTER(SetChannelPropAoOutputValueWindow_Str, setScalar, kOutputValueWindowRow)
QN_AI_TEXT_SETTER(SetChannelPropAoDutycycle_Str, setScalar, kDutyCycleRow)
QN_AI_TEXT_SETTER(SetChannelPropAoSymmetry_Str, setScalar, kSymmetryRow)
