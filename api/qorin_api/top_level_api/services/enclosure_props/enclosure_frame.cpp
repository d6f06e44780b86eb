/*
 * Reads and writes enclosure properties as text, guided by a table row that holds the accessors
 * and the text form. EnclosurePropFamily::set and get resolve the enclosure number through
 * EnclosurePropCall, whose pointer is null for an invalid number, and then pass the row to store
 * or show. store parses the text and calls the row's setter; show calls the getter and formats the
 * value. The row's store and show kinds decide which Field type is taken from row.member, so kind
 * and member type have to agree.
 */
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/enclosure_mgr/enc_sync_names.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/api_support/conversion.h"

#include <fmt/format.h>

#include <cctype>

EnclosurePropCall::EnclosurePropCall(int32_t enclosureNo)
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    QorinEnclosure& enclosure = enclosures.getEnclosure(enclosureNo);
    // The reference fetched above is used only if the number is valid; otherwise the null pointer
    // makes set and show answer ERR_BOARD_NOT_FOUND.
    enclosure_ = enclosures.isValidEnclosure(enclosureNo) ? &enclosure : nullptr;
}

namespace enclosure_frame {

using Store = EnclosurePropFamily::Store;
using Show = EnclosurePropFamily::Show;
using uni::log::SourceLocation;

template <class T>
using Field = EnclosureField<T>;

// Hexadecimal after blanks and an optional "0x", up to the first other character; at least
// one digit and no more than 32 bits.
bool parseHexU32(const std::string& text, uint32_t& out)
{
    size_t at = text.find_first_not_of(" \t");
    // Empty or blank text ends here, which also keeps compare below from getting a position past
    // the end, for which it would throw.
    if (at == std::string::npos)
        return false;
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0)
        at += 2;
    // Wider than the result so that overflow can be seen: before each step the value is at most
    // 0xFFFFFFFF, and 16 times that plus 15 still fits.
    uint64_t value = 0;
    size_t digits = 0;
    for (; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) != 0; ++at, ++digits) {
        const char c = text[at];
        value = value * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) != 0
                                                       ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        // Tested on the value and not on the digit count, so leading zeros are free: "0000000001"
        // passes, "100000000" is refused at its ninth digit.
        if (value > 0xFFFFFFFFu)
            return false;
    }
    // "0x" alone or "xyz" arrives here without a digit and is refused, while "1Fz" has two and
    // gives 0x1F.
    if (digits == 0)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

int32_t store(const EnclosurePropRow& row, QorinEnclosure& enclosure, const std::string& text)
{
    if (row.store == Store::Text) {
        // For text rows the selector is the greatest length in bytes; text of exactly that length
        // is accepted, and so is empty text unless the selector is negative.
        if (text.size() > static_cast<size_t>(row.selector))
            return ERR_PARAM_INVALID;
        (enclosure.*std::get<Field<std::string>>(row.member).set)(text);
        return 0;
    }
    uint32_t number = 0;
    if (row.store == Store::Hex) {
        if (!parseHexU32(text, number))
            return ERR_PARAM_INVALID;
        (enclosure.*std::get<Field<uint32_t>>(row.member).set)(number);
        return 0;
    }
    // Kinds other than Text and Hex end up here and need a row with int32_t accessors.
    if (!uni::parseUInt32(text, number, 0))
        return ERR_PARAM_INVALID;
    (enclosure.*std::get<Field<int32_t>>(row.member).set)(static_cast<int32_t>(number));
    return 0;
}

// Has no case for Refused, which would fall into the default and be read as text; show must filter
// it out first.
std::string shown(const EnclosurePropRow& row, const QorinEnclosure& enclosure)
{
    switch (row.show) {
    case Show::Hex:
        // Padded to eight upper-case digits without a prefix: 0x1F is shown as "0000001F", which
        // parseHexU32 reads back to the same value.
        return fmt::format("{:08X}", (enclosure.*std::get<Field<uint32_t>>(row.member).get)());
    case Show::Decimal:
        return std::to_string((enclosure.*std::get<Field<int32_t>>(row.member).get)());
    case Show::Word:
        return EncSyncTextFromCode(static_cast<int32_t>((enclosure.*std::get<Field<uint32_t>>(row.member).get)()),
                                   row.words);
    default:
        return (enclosure.*std::get<Field<std::string>>(row.member).get)();
    }
}

// The enclosure is checked before the row, so an invalid number gives ERR_BOARD_NOT_FOUND even for
// a refused property. On both errors out keeps its old content.
int32_t show(const EnclosurePropRow& row, const EnclosurePropCall& call, std::string& out)
{
    if (call.enclosure() == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (row.show == Show::Refused)
        return row.codes.notValid;
    out = shown(row, *call.enclosure());
    return 0;
}

} // namespace enclosure_frame

// The item number plays no part. The enclosure is checked before the text is parsed, so a bad
// number wins over bad text.
int32_t EnclosurePropFamily::set(const EnclosurePropRow& row, int32_t enclosure, int32_t, const std::string& text)
{
    const EnclosurePropCall call(enclosure);
    if (call.enclosure() == nullptr)
        return ERR_BOARD_NOT_FOUND;
    return enclosure_frame::store(row, *call.enclosure(), text);
}

int32_t EnclosurePropFamily::get(const EnclosurePropRow& row, int32_t enclosure, int32_t item, const std::string&,
                                 std::string& out)
{
    using namespace enclosure_frame;
    // A row without a trace name skips the trace scope; the result is the same either way.
    if (row.get.trace == nullptr)
        return show(row, EnclosurePropCall(enclosure), out);
    // The scope has to be a named variable to last until show has returned. It is handed out
    // before the call, so the trace gets the caller's old text and not the result.
    auto scope = uni::log::makeTraceScope(4, 0, SourceLocation {__FILE__, __LINE__, row.get.trace},
                                          " int nEnclosureNo = {}, int nItemNo = {}, std::string sval = '{}',",
                                          enclosure, item, out);
    return show(row, EnclosurePropCall(enclosure), out);
}
