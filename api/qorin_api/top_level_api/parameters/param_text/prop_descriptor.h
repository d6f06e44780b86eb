#pragma once

// A channel or board property as one row: its name and document node, the record member that
// stores it, its kind, its codes and the few flags in which properties differ, and hooks only
// for what a row cannot say. A family (the analog inputs, the counters ...) names its record,
// its call and its store and show steps; prop_frame.h turns an array of its rows into the
// handler entries of its target type.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/units/scalar.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace prop {

// What a row's value is: how a set reads its text and a get writes it.
enum class Kind : uint8_t {
    Custom,   // the row's hooks or hand-written handlers say it
    Word,     // an enumeration word of the family's dictionary, stored as its code
    Integer,  // a whole number
    Number,   // a number without a unit
    Quantity, // a number with a unit, of the quantity the document node names
    Unit,     // a unit code, read as the unit's name
    Text,
    Range,
};

// The longest text a value of a word, an integer, a number, a quantity, a unit or a range
// takes. A range is the longest of them: two numbers, ".." and a unit. A float written with
// every digit of its exact value takes at most 152 characters (a sign, "0." and the least
// float's 149 decimals), a unit's name a few dozen, so both bounds with their blanks stay
// below this.
inline constexpr size_t kLongestScalarText = 512;

// The longest value a setter of the kind reads; 0 for a kind whose text may be of any length.
constexpr size_t longestTextOf(Kind kind)
{
    return kind == Kind::Custom || kind == Kind::Text ? 0 : kLongestScalarText;
}

// The member of the record that stores the row's value.
template <class Record, class T>
using Access = T& (*)(Record&);

template <class Record>
using Member = std::variant<std::monostate, Access<Record, uint32_t>, Access<Record, int32_t>, Access<Record, float>,
                             Access<Record, Scalar>>;

template <class>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
    using Record = C;
    using Type = T;
};

// The accessor of a member: field<&Record::lpfilter_type>().
template <auto M>
constexpr auto field()
{
    using Record = typename MemberPointer<decltype(M)>::Record;
    using T = typename MemberPointer<decltype(M)>::Type;
    return static_cast<Access<Record, T>>([](Record& record) -> T& { return record.*M; });
}

// The accessor of one element of an array member: element<&Record::firfilter_skipper, 2>().
template <auto M, size_t I>
constexpr auto element()
{
    using Record = typename MemberPointer<decltype(M)>::Record;
    using T = typename MemberPointer<decltype(M)>::Type::value_type;
    return static_cast<Access<Record, T>>([](Record& record) -> T& { return (record.*M)[I]; });
}

struct Codes {
    int32_t notUsed = 0;  // the warning while the stored member holds the not-used marker
    int32_t notValid = 0; // the error of a value the node does not take, or a text that does not read
    int32_t base = 0;     // the error base B of a family whose store step counts from one
};

// The flags in which otherwise equal rows differ.
struct Flags {
    bool storeUnchanged = false;        // an unchanged value is stored again, with the change flag
    bool refreshDelay = false;          // a store refreshes the channel's effective delay
    bool mustBeAvailable = false;       // a listed value must also be available on the board
    bool channelNode = false;           // the channel's node outside its modes
    bool refusedWhileAcquiring = false; // a change waits for the acquisition's end
    bool wholeText = false;             // a number is the whole text, not only its beginning
};

// How the target's board and item numbers reach a direction.
enum class Lists : uint8_t {
    Expanded,   // every board and item of a group number, one valid pair at a time
    Passed,     // as the target gave them, group numbers included
    Single,     // one board and item: group numbers refused
    WithoutAll, // as Expanded, but the all-boards number is not accepted
    ItemPassed, // every board of a group number, one at a time; the item as the target gave it
};

// One direction of a row. A hand-written handler (of today's forms) is used as it is;
// without one the frame serves the direction when the row has a step for it, with its
// handler form 1, or 2 when the handler is told the name the client wrote, or 4 when its
// family's step takes the target's parts (their keywords name what the item is).
struct Direction {
    PropHandler handler {};
    Lists lists = Lists::Expanded;
    bool withName = false;
    bool parts = false;          // the family's setParts or getParts step serves it, with form 4
    bool valueText = false;      // a hand-written getter of form 5, which reads the value text written
    const char* trace = nullptr; // the entry line's name of this direction; null for the row's trace
    bool valueIsBytes = false;   // a setter whose value is bytes for a device (PropHandlerSlot)
};

// The member type of a family's rows: the accessors above, or the family's own Member type
// when its steps take the record's members in another form.
template <class Family>
struct MemberOf {
    using type = Member<typename Family::Record>;
};
template <class Family>
    requires requires { typename Family::Member; }
struct MemberOf<Family> {
    using type = typename Family::Member;
};

// The step a row hands its read value to, in a family that names one (Family::Apply); none
// in the others.
template <class Family>
struct ApplyOf {
    using type = std::nullptr_t;
};
template <class Family>
    requires requires { typename Family::Apply; }
struct ApplyOf<Family> {
    using type = typename Family::Apply;
};

template <class Family>
struct Descriptor {
    using Record = typename Family::Record;
    using Call = typename Family::Call;

    const char* name = nullptr;
    bool prefix = false;        // serves every property name that begins with the name
    const char* node = nullptr; // the document node, when it is not the name
    typename MemberOf<Family>::type member {};
    Kind kind = Kind::Custom;
    int32_t words = 0; // Word: the dictionary kind of its words
    int32_t unit = 0;  // Number: the unit a number is taken in; 0 for a bare number
    Codes codes {};
    Flags flags {};
    typename Family::Store store {}; // how the frame stores a set; the first value: it does not
    typename Family::Show show {};   // how the frame writes a get; the first value: it does not
    int32_t selector = 0;            // which case of a shared hook the row is
    const char* trace = nullptr;     // the name the developer log's entry line gives the call
    int32_t traceLevel = 0;          // its trace level; 0 for the family's
    const char* missing = nullptr;   // the error logged without a node; null for the family's

    // Hooks, for what a row cannot say: onSet gets the store's answer and gives the call's;
    // text writes a getter's text, with the name the client wrote.
    int32_t (*onSet)(const Call& call, const Descriptor& row, int32_t result) = nullptr;
    int32_t (*text)(const Call& call, const Descriptor& row, const std::string& item, std::string& out) = nullptr;

    typename ApplyOf<Family>::type apply {}; // the family's step a set ends in

    Direction set {};
    Direction get {};

    const char* nodeName() const { return node != nullptr ? node : name; }
};

} // namespace prop
