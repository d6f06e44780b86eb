#pragma once

// The enclosures' family of descriptor rows (enclosure_prop_tables.cpp): the properties of
// "EnclosureId<n>" that are one field of the enclosure record, which a row names by the
// record's accessor pair. The item number is not used.
//
// Every step answers ERR_BOARD_NOT_FOUND first for an enclosure number that is not valid,
// changing nothing and keeping sval. Stores (the text does not read: ERR_PARAM_INVALID):
//   Hex      hexadecimal after blanks and an optional "0x", up to the first other character;
//            at least one digit and no more than 32 bits
//   Decimal  an unsigned 32-bit decimal text, stored as the signed field it is
//   Text     the text as it is, when it takes at most `selector` bytes
// Shows:
//   Hex      eight upper-case hexadecimal digits
//   Decimal  signed decimal
//   Text     the text as it is
//   Word     the field's word of the row's kind of the enclosure sync names, "" for none
//   Refused  codes.notValid, always
// A get direction with a trace name opens its entry line at level 4 with the getter's
// arguments; sets are not traced.

#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_props.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

class QorinEnclosure;

struct EnclosurePropFamily;
using EnclosurePropRow = prop::Descriptor<EnclosurePropFamily>;

// The enclosure a property call addresses, looked up once for the call.
class EnclosurePropCall {
public:
    explicit EnclosurePropCall(int32_t enclosureNo);

    // The enclosure of a valid number; null for any other.
    QorinEnclosure* enclosure() const { return enclosure_; }

private:
    QorinEnclosure* enclosure_;
};

// A field of the enclosure record, as its getter and setter; a field only read has no setter.
template <class T, class In = T>
struct EnclosureField {
    T (QorinEnclosure::*get)() const = nullptr;
    void (QorinEnclosure::*set)(In) = nullptr;
};

struct EnclosurePropFamily {
    using Record = QorinEnclosure;
    using Call = EnclosurePropCall;
    using Member = std::variant<std::monostate, EnclosureField<uint32_t>, EnclosureField<int32_t>,
                                EnclosureField<std::string>>;

    enum class Store : uint8_t { None, Hex, Decimal, Text };
    enum class Show : uint8_t { None, Hex, Decimal, Text, Word, Refused };

    static constexpr PropListExpander boardList = &GetEnclosureIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t set(const EnclosurePropRow& row, int32_t enclosure, int32_t item, const std::string& text);
    static int32_t get(const EnclosurePropRow& row, int32_t enclosure, int32_t item, const std::string& name,
                       std::string& out);
};
