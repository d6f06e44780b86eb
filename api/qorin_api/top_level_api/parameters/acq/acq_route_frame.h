#pragma once

// The signal-route settings' family of descriptor rows (acq_route_rows.h): the properties of a
// board's routed signals, internal signals and frequency outputs. The item's keyword chooses
// the entry a row reaches, so each direction takes the target's parts (form 4): the board
// part carries the board number, the item part the keyword and number.
//
// A row's member names the field it reads for each kind of keyword it serves: the entry of a
// routed signal family (letter case ignored; `glitchOnly`: the families with a glitch filter
// only), of "IntSig" 0..1 or of "FreqOut" 0..1 (`anyKeyword`: the frequency output of the
// item's number whatever the keyword). Shows, traced at level 4 with the getter's trace name
// (untraced without one): ERR_BOARD_NOT_FOUND for a board outside 0..128, ERR_TARGET_UNKNOWN
// for a keyword the row has no field for, then the keyword's range error (170012 for a
// family's or 180012 for an internal signal's number past its last, the member's `freqOutRange`
// for a frequency output's), and the stored field as
//   Signal  a signal word (kind 0x50000; "" for a code without one)
//   Switch  a switch word (kind 0x60000)
//   Number  unsigned decimal, special codes included
//
// A row's apply names the typed setter of each keyword kind and the record field it fills:
// "IntSig" and "FreqOut" to theirs, any other keyword (or only `routeKeyword`) to the route
// setter, and a keyword none takes is answered `otherKeyword` before the text is read. Stores
// read the text as
//   Signal       a signal word; an unknown one as 0x7ffff800, to fail in the setter
//   Switch       a switch word, unknown ones passed on likewise; ERR_BOARD_NOT_FOUND first
//   KnownSwitch  a switch word's low byte; ERR_BOARD_NOT_FOUND first, codes.notValid for an
//                unknown word
//   SwitchFlag   1 for a set switch or a word every kind has, else 0; codes.notValid for an
//                unknown word
//   Count        a counting number (as setAcqCountingNumber); codes.notValid when none reads

#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>
#include <type_traits>

// A 32-bit or byte field of an entry or a setter's record; none when both are null.
template <class Entry>
struct AcqRouteField {
    uint32_t Entry::*word = nullptr;
    uint8_t Entry::*byte = nullptr;

    constexpr AcqRouteField() = default;
    constexpr AcqRouteField(uint32_t Entry::*field) : word(field) {}
    constexpr AcqRouteField(uint8_t Entry::*field) : byte(field) {}
    // The field of a base entry in a record made from it.
    template <class Base>
        requires std::is_base_of_v<Base, Entry>
    constexpr AcqRouteField(const AcqRouteField<Base>& base) : word(base.word), byte(base.byte)
    {
    }

    constexpr bool present() const { return word != nullptr || byte != nullptr; }
    uint32_t read(const Entry& entry) const { return word != nullptr ? entry.*word : entry.*byte; }
    void write(Entry& entry, uint32_t value) const
    {
        if (word != nullptr)
            entry.*word = value;
        else
            entry.*byte = static_cast<uint8_t>(value);
    }
};

struct AcqRouteMembers {
    AcqRouteField<SigRouteEntry> route {};
    bool glitchOnly = false;
    AcqRouteField<IntSigEntry> intSig {};
    AcqRouteField<FreqOutEntry> freqOut {};
    int32_t freqOutRange = ERR_INTSIG_CHANNEL_NOT_VALID;
    bool anyKeyword = false;
};

using AcqRouteSetter = int (*)(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp);

// A typed setter with the field of its record the value goes to.
template <class Record, class Setter>
struct AcqRouteTarget {
    Setter setter = nullptr;
    AcqRouteField<Record> field {};
};

struct AcqRouteApply {
    AcqRouteTarget<BOARD_INT_SIG_PROP, AcqIntSigSetter> intSig {};
    AcqRouteTarget<BOARD_INT_SIG_PROP, AcqIntSigSetter> freqOut {};
    AcqRouteTarget<BOARD_SIG_ROUTE_PROP, AcqRouteSetter> route {};
    const char* routeKeyword = nullptr;
    int32_t otherKeyword = ERR_TARGET_UNKNOWN;
};

struct AcqRouteFamily;
using AcqRouteRow = prop::Descriptor<AcqRouteFamily>;

struct AcqRouteFamily {
    using Record = AcqStoredSettings;
    using Call = PropCall;
    using Member = AcqRouteMembers;
    using Apply = AcqRouteApply;

    enum class Store : uint8_t { None, Signal, Switch, KnownSwitch, SwitchFlag, Count };
    enum class Show : uint8_t { None, Signal, Switch, Number };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t setParts(const AcqRouteRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, const std::string& text);
    static int32_t getParts(const AcqRouteRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out);
};
