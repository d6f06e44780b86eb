/*
 * Serves the generic get of a descriptor row: it opens the trace, checks the address, then turns
 * the row's record member into its word.
 */
#include "qorin_api/top_level_api/channels/aref_props/aref_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_channel_access.h"

int32_t ARefFamily::get(const ARefRow& row, int32_t board, int32_t channel, const std::string&, std::string& out)
{
    // The mode row sets only the get's own trace name, so its log line reads
    // GetChannelPropARefMode_Str; a row without one falls back to the common name.
    const char* trace = row.get.trace != nullptr ? row.get.trace : row.trace;
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        row.traceLevel != 0 ? row.traceLevel : 4, 0, uni::log::SourceLocation {__FILE__, __LINE__, trace},
        uni::log::intItem(" int nBoardNo = %d,", board), uni::log::intItem(" int nChannelNo = %d,", channel),
        uni::log::TextItem {" std::string sval = '%s',", out});
    // The check comes before the record is read, and out is not yet written when it refuses.
    if (const int32_t refused = aref_channel_access::checkAddress(board, channel); refused != 0)
        return refused;
    const ARefCall call(board, channel);
    switch (row.show) {
    case Show::Word:
        out = EnumToStr_ARef(std::get<prop::Access<Record, int32_t>>(row.member)(call.stored()), row.words);
        return 0;
    // A row whose show step is not Word has nothing to format here, so out keeps its text.
    default:
        return ERR_INTERNAL_ERROR;
    }
}
