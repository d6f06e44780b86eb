#include "qorin_api/top_level_api/channels/teds_props/teds_ex_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_commands.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_prop_support.h"
#include "xml_wrapper/xpugi_document.h"

#include <memory>

namespace teds_ex_frame {

using DocumentRead = int32_t (*)(int, int, std::shared_ptr<pugi::xml_document>&);

DocumentRead readOf(TedsDocument document)
{
    return document == TedsDocument::Chain ? &GetTEDSReadExChain_Xml : &GetTEDSReadEx_Xml;
}

int32_t answerDocument(const TargetPart& board, const TargetPart& item, TedsDocument which, std::string& out)
{
    out.clear();
    if (item.nType != kTedsChannelType)
        return ERROR_TEDS_NOT_SUPPORTED;
    std::shared_ptr<pugi::xml_document> document;
    const int32_t result = readOf(which)(board.nNo, item.nNo, document);
    if (result <= 0 && document)
        out = xpugi::toString(document->document_element(), false);
    return result;
}

} // namespace teds_ex_frame

int32_t TedsExFamily::getParts(const TedsExRow& row, const TargetPart& board, const TargetPart& item,
                               const std::string& name, std::string& out)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        4, 0, uni::log::SourceLocation {__FILE__, __LINE__, row.get.trace},
        uni::log::RecordItem {" TargetInfo tgt = {...},"}, uni::log::RecordItem {" TargetInfo subtgt = {...},"},
        uni::log::CStringItem {" const char* item_str = '%s' (0x%p),", " const char* item_str = %s (0x%p),",
                               name.c_str()},
        uni::log::TextItem {" std::string sval = '%s',", out});
    QORIN_LOG_FUNC_CALL();
    if (row.show != Show::Document)
        return ERR_INTERNAL_ERROR;
    return teds_ex_frame::answerDocument(board, item, static_cast<TedsDocument>(row.selector), out);
}
