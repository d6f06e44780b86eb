/*
 * Carries out the descriptor rows of the board targets: set and get open a trace scope when the
 * row's direction names one, then store or show switches on the row's kind and calls the step that
 * does the work. setParts and getParts serve the rows that want the target's parts instead of
 * plain numbers. The functions here share no state of their own; what lasts lies in the board's
 * record, its documents and the modules called.
 */
#include "qorin_api/top_level_api/services/board_info/board_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/board_info/board_documents.h"
#include "qorin_api/top_level_api/services/board_info/board_identity_targets.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/top_level_api/services/board_info/board_temperatures.h"
#include "qorin_api/top_level_api/services/board_info/channel_groups.h"
#include "qorin_api/top_level_api/services/board_info/config_targets.h"
#include "qorin_api/top_level_api/services/board_info/hardware_check_rows.h"
#include "qorin_api/top_level_api/services/board_info/listing_entries.h"
#include "qorin_api/top_level_api/services/board_info/scan_descriptor_targets.h"
#include "qorin_api/top_level_api/services/virtual_target/virtual_target.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>

namespace board_frame {

using Record = QorinDeviceRecord;
using Store = BoardPropFamily::Store;
using Show = BoardPropFamily::Show;
using uni::log::SourceLocation;

// The member as an unsigned 32-bit number, whichever width of integer stores it.
uint32_t memberValue(const BoardPropRow& row, Record& record)
{
    // The variant holds an accessor, so the record is read at call time. A stored -1 comes back as
    // 4294967295, which lets Hex and Decimal treat signed and unsigned members alike.
    if (const auto* signedMember = std::get_if<prop::Access<Record, int32_t>>(&row.member))
        return static_cast<uint32_t>((*signedMember)(record));
    return std::get<prop::Access<Record, uint32_t>>(row.member)(record);
}

void storeMember(const BoardPropRow& row, Record& record, uint32_t value)
{
    if (const auto* signedMember = std::get_if<prop::Access<Record, int32_t>>(&row.member))
        (*signedMember)(record) = static_cast<int32_t>(value);
    else
        std::get<prop::Access<Record, uint32_t>>(row.member)(record) = value;
}

// strtoul with base 0, the whole text: leading blanks and a sign as strtoul takes them.
bool parseWholeCode(const std::string& text, uint32_t& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number.
    errno = 0;
    const unsigned long number = std::strtoul(begin, &end, 0);
    // Three refusals: no digits at all ("abc"), something after the number ("12x", also "12 " with
    // a trailing blank), and a number too large for unsigned long.
    if (end == begin || *end != '\0' || errno == ERANGE)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// Parses into a local first, so a refused text leaves the member as it was. The caller has to
// check the board number before, since call.record() is used here.
int32_t storeCode(const BoardPropRow& row, const BoardPropCall& call, const std::string& text)
{
    uint32_t code = 0;
    if (!parseWholeCode(text, code))
        return ERR_PARAM_INVALID;
    storeMember(row, call.record(), code);
    return 0;
}

int32_t store(const BoardPropRow& row, const BoardPropCall& call, const std::string& text)
{
    // These two stores run before the number check: a build takes no board at all, and a file
    // store hands the board on as it is.
    switch (row.store) {
    case Store::EepromFile:
        return storeEepromFile(row.selector, call.board(), text);
    case Store::Build:
        return buildVirtualTarget(row.selector, text);
    default:
        break;
    }
    // Must precede the number check, which is meant for one board. A row whose set passes numbers
    // through unexpanded gets here with TARGET_BOARD_ALL; expanding it earlier would store board
    // by board and lose the all-or-none result.
    if (row.store == Store::BaseNode && call.boardNo() == TARGET_BOARD_ALL) {
        std::vector<int32_t> boards;
        GetBoardIndexList(&boards, TARGET_BOARD_ALL, 0);
        return storeBaseEepromNodeOnBoards(boards, row.nodeName(), text, static_cast<size_t>(row.selector),
                                           row.codes.notValid);
    }
    if (isOutsideBoardTable(call.boardNo()))
        return ERR_BOARD_NOT_FOUND;
    switch (row.store) {
    case Store::Group:
        return setChannelGroup(call.record(), row.selector, text);
    case Store::BaseNode:
        return storeBaseEepromNode(call.board(), row.nodeName(), text, static_cast<size_t>(row.selector),
                                   row.codes.notValid);
    // Takes every store not named above, so a row that routes its set here needs a member
    // accessor.
    default:
        return storeCode(row, call, text);
    }
}

int32_t showRecord(const BoardPropRow& row, const BoardPropCall& call, std::string& out)
{
    if (isOutsideBoardTable(call.boardNo()))
        return ERR_BOARD_NOT_FOUND;
    // Groups go first because their rows carry no member accessor for memberValue to call.
    if (row.show == Show::Group) {
        FormatChannelGroup(channelGroupOf(call.record(), row.selector), out);
        return 0;
    }
    const uint32_t value = memberValue(row, call.record());
    if (row.show == Show::Hex) {
        // The selector is a minimum width padded with zeros, not a limit: 0x1A gives "001A" with 4
        // and "1A" with 0, while 0x12345 with 4 stays "12345".
        out = fmt::format("{:0{}X}", value, row.selector);
        return 0;
    }
    // A row without a notUsed code prints its zero as "0"; a slot number of 0 answers its warning
    // code instead and leaves out untouched.
    if (value == 0 && row.codes.notUsed != 0)
        return row.codes.notUsed;
    out = std::to_string(value);
    return 0;
}

int32_t show(const BoardPropRow& row, const BoardPropCall& call, std::string& out)
{
    switch (row.show) {
    case Show::Hex:
    case Show::Decimal:
    case Show::Group:
        return showRecord(row, call, out);
    case Show::Temperature:
        // A temperature row is traced: its readings are logged in its scope.
        return call.trace() != nullptr ? readBoardTemperature(*call.trace(), call.board(), row.selector, out)
                                       : ERR_INTERNAL_ERROR;
    case Show::Listing:
    case Show::OneLine:
        return answerListing(row.selector, row.show == Show::OneLine, out, row.codes.notValid);
    case Show::Refused:
        return row.codes.notValid;
    case Show::Document:
        if (isOutsideBoardTable(call.boardNo()))
            return ERR_BOARD_NOT_FOUND;
        return answerBoardDocument(row.selector, call.board(), out);
    case Show::ListingNode:
        return answerListingNode(row.selector, row.nodeName(), out, row.codes.notValid);
    case Show::Section:
        return answerListingSection(row.selector, out);
    case Show::DocumentFile:
        return answerBoardDocumentFile(row.selector, call.board(), out, row.codes.notValid);
    case Show::ConImage:
        return answerConImageFile(call.boardNo(), out, static_cast<size_t>(row.selector));
    case Show::BaseNode:
        return answerBaseEepromNode(call.board(), row.nodeName(), out, row.codes.notValid);
    case Show::Virtual:
        return answerVirtualDocument(row.selector, out);
    // None ends here, and so do Check, ScanDescriptor and EepromDefault, which need the target's
    // parts and are served by showParts.
    default:
        return ERR_INTERNAL_ERROR;
    }
}

} // namespace board_frame

int32_t BoardPropFamily::set(const BoardPropRow& row, int32_t board, int32_t item, const std::string& text)
{
    using namespace board_frame;
    if (row.set.trace == nullptr)
        return store(row, BoardPropCall(board, item), text);
    // The scope is a named local so that it stays open until store has returned; it is also handed
    // to the call, where a step can reach it.
    auto scope = uni::log::makeItemTraceScope(
        4, 0, SourceLocation {__FILE__, __LINE__, row.set.trace}, uni::log::intItem(" int nBoardNo = %d,", board),
        uni::log::intItem(" int nChannelNo = %d,", item),
        uni::log::CStringItem {" const char* String = '%s' (0x%p),", " const char* String = %s (0x%p),",
                               text.c_str()});
    return store(row, BoardPropCall(board, item, scope), text);
}

int32_t BoardPropFamily::get(const BoardPropRow& row, int32_t board, int32_t item, const std::string&, std::string& out)
{
    using namespace board_frame;
    if (row.get.trace == nullptr)
        return show(row, BoardPropCall(board, item), out);
    // Here out is an input as well: the DocumentFile and ConImage rows take the file name from it,
    // so the caller's text is among the traced arguments.
    auto scope = uni::log::makeItemTraceScope(4, 0, SourceLocation {__FILE__, __LINE__, row.get.trace},
                                              uni::log::intItem(" int nBoardNo = %d,", board),
                                              uni::log::intItem(" int nChannelNo = %d,", item),
                                              uni::log::TextItem {" std::string sval = '%s',", out});
    return show(row, BoardPropCall(board, item, scope), out);
}

// Board checks are the one store that needs the parts; any other store routed here answers
// ERR_INTERNAL_ERROR. No scope is opened, since the checks trace themselves.
int32_t BoardPropFamily::setParts(const BoardPropRow& row, const TargetPart& board, const TargetPart& item,
                                  const std::string&, const std::string& text)
{
    return row.store == Store::Check ? setBoardCheck(row.selector, board, item, text) : ERR_INTERNAL_ERROR;
}

namespace board_frame {

int32_t showParts(const BoardPropRow& row, const TargetPart& board, const TargetPart& item, const std::string& name,
                  std::string& out)
{
    switch (row.show) {
    case Show::Check:
        return getBoardCheck(row.selector, board, item, out);
    case Show::ScanDescriptor:
        return answerScanDescriptor(row.selector, board, item, name, out);
    case Show::EepromDefault:
        return answerEepromDefault(row.selector, name, out, row.codes.notValid);
    default:
        return ERR_INTERNAL_ERROR;
    }
}

} // namespace board_frame

// Differs from get in its arguments: the numbers traced are those of the target's parts, and the
// name goes in beside the text, since showParts reads it for scan descriptions and default
// documents.
int32_t BoardPropFamily::getParts(const BoardPropRow& row, const TargetPart& board, const TargetPart& item,
                                  const std::string& name, std::string& out)
{
    using namespace board_frame;
    if (row.get.trace == nullptr)
        return showParts(row, board, item, name, out);
    auto scope = uni::log::makeItemTraceScope(
        4, 0, SourceLocation {__FILE__, __LINE__, row.get.trace}, uni::log::intItem(" int tgt.nNo = %d,", board.nNo),
        uni::log::intItem(" int stgt.nNo = %d,", item.nNo),
        uni::log::CStringItem {" const char* pcTarget = '%s' (0x%p),", " const char* pcTarget = %s (0x%p),",
                               name.c_str()},
        uni::log::TextItem {" std::string sval = '%s',", out});
    return showParts(row, board, item, name, out);
}
