#include "qorin_api/top_level_api/services/board_info/scan_descriptor_targets.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi_document.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <exception>
#include <vector>

namespace scan_descriptor_targets {

constexpr std::array<const char*, 4> kChannelGroups = {"AIALL", "CNTALL", "DISCRETALL", "BoardCNTAll"};
constexpr int32_t kAiChannelType = 2;

const char* versionItem(int version)
{
    switch (version) {
    case 1:
        return "ScanDescriptor";
    case 2:
        return "ScanDescriptor_v2";
    default:
        return "ScanDescriptor_v3";
    }
}

const char* directionText(int direction)
{
    switch (direction) {
    case 0:
        return "from_qorin_board";
    case 1:
        return "to_qorin_board";
    default:
        return "";
    }
}

// ScanDescriptor / BoardId<n> / ScanDescription with its attributes; the description element
// is answered.
pugi::xml_node describe(pugi::xml_document& document, int board, int version, int buffer,
                        const std::shared_ptr<IfScanDescriptor>& descriptor)
{
    pugi::xml_node description = document.append_child("ScanDescriptor")
                                     .append_child(("BoardId" + std::to_string(board)).c_str())
                                     .append_child("ScanDescription");
    const uint32_t scanBytes = descriptor ? descriptor->getScanSize() : 0;
    description.append_attribute("version") = std::to_string(version).c_str();
    description.append_attribute("buffer") = buffer == 0 ? "BUFFER0" : "BUFFER1";
    description.append_attribute("buffer_direction") = directionText(descriptor ? descriptor->getBufferDirection() : 0);
    description.append_attribute("scan_size") = std::to_string(scanBytes * 8U).c_str();
    description.append_attribute("byte_order") = "little_endian";
    description.append_attribute("unit") = "bit";
    if (!description)
        throw std::bad_alloc();
    return description;
}

// The buffer-0 description of one channel group, its `Channel` elements copied into the
// answer; 0 or the group's failing length result.
template <class Scope>
int addGroup(Scope& qorinTraceScope, int board, const char* group, int version, pugi::xml_node description)
{
    const std::string target = "BoardId" + std::to_string(board) + "/" + group;
    int32_t length = 0;
    if (const int result = InternalGetParamStruct_strLEN(target, versionItem(version), &length); result != 0) {
        QORIN_LOG_DEBUG("Failed to retrieve Length information");
        return result;
    }
    if (length == 0)
        return 0;
    std::string text;
    if (InternalGetParamStruct_str(target, versionItem(version), text) != 0) {
        QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Failed retrieving Scandescriptor for ",
                       (uni::log::CStringItem {" const char* (const char*)sTarget.c_str() = '%s' (0x%p),",
                                               " const char* (const char*)sTarget.c_str() = %s (0x%p),",
                                               target.c_str()}));
        return 0;
    }
    pugi::xml_document parsed;
    const pugi::xml_parse_result parsedResult = parsed.load_string(text.c_str());
    if (!parsedResult) {
        LogParsingErrors(parsedResult);
        return 0;
    }
    const std::string path = "BoardId" + std::to_string(board) + "/ScanDescription";
    const pugi::xml_node groupDescription = selectNode(parsed.document_element(), path);
    for (const pugi::xml_node child : groupDescription.children()) {
        if (std::strcmp(child.name(), "Channel") == 0 && !description.append_copy(child))
            throw std::bad_alloc();
    }
    return 0;
}

// The answer of the version 2 and 3 rows, by the buffer name after the item's "/".
int byBuffer(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget, std::string& sval, int version)
{
    std::vector<std::string> parts;
    SplitString(pcTarget, "/", parts, false);
    if (parts.size() <= 1 || ::strcasecmp(parts[1].c_str(), "buffer0") == 0)
        return GetBoardScanDescriptorGeneric_Str(tgt, stgt, pcTarget, sval, version);
    if (::strcasecmp(parts[1].c_str(), "buffer1") == 0)
        return GetBoardScanDescriptorAdditionalBuffers_Str(tgt, stgt, pcTarget, sval, version, 1);
    return ERR_TARGET_UNKNOWN;
}

} // namespace scan_descriptor_targets

using namespace scan_descriptor_targets;

int GetBoardScanDescriptorGeneric_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string&,
                                      std::string& sval, int version)
{
    if (tgt.nNo == TARGET_BOARD_ALL || stgt.nNo == TARGET_INDEX_ALL || stgt.nNo == TARGET_INDEX_GROUP)
        return ERR_TARGET_UNKNOWN;
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int nBoardNo = %d,", tgt.nNo),
                      uni::log::intItem(" int nChannelNo = %d,", stgt.nNo),
                      (uni::log::TextItem {" std::string sval = '%s',", sval}));
    const int board = tgt.nNo;
    try {
        pugi::xml_document document;
        const pugi::xml_node description =
            describe(document, board, version, 0, PropCall(board).board().getScanDescriptor(0));
        for (const char* group : kChannelGroups) {
            if (const int result = addGroup(qorinTraceScope, board, group, version, description); result != 0)
                return result;
        }
        sval = xpugi::toString(document, false);
        return 0;
    } catch (const std::exception&) {
        // A half-built description is no answer.
        QORIN_LOG_DEBUG("Unknown Error on Logging");
        return ERR_INTERNAL_ERROR;
    }
}

int GetBoardScanDescriptorAdditionalBuffers_Str(const TargetPart& tgt, const TargetPart&, const std::string&,
                                                std::string& sval, int version, int buffer_sel)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int static_cast<int>(buffer_sel) = %d,", buffer_sel));
    if (version != 2)
        return ERR_TARGET_UNKNOWN;
    const int board = tgt.nNo;
    try {
        const PropCall call(board);
        const QorinBoard& boardObject = call.board();
        const std::shared_ptr<IfScanDescriptor> descriptor = boardObject.getScanDescriptor(buffer_sel);
        if (!descriptor)
            return ERR_INTERNAL_ERROR;
        pugi::xml_document document;
        pugi::xml_node description = describe(document, board, version, buffer_sel, descriptor);
        const int32_t channels = boardObject.getDeviceRecord()->m_channel_counts.ai;
        for (int32_t c = 0; c < channels; ++c) {
            const std::vector<ScanDescriptorData>& entries =
                boardObject.findScanDescriptorEntry(buffer_sel, MakeTargetStringChannel(kAiChannelType, c));
            if (entries.size() > 1)
                return ERR_INTERNAL_ERROR;
            if (entries.empty() || !entries.front().isValid())
                continue;
            const auto channel = ScanDescriptorData::toXML(entries.front(), 2);
            if (!channel || !description.append_copy(channel->document_element()))
                throw std::bad_alloc();
        }
        sval = xpugi::toString(document, false);
        return 0;
    } catch (const std::exception&) {
        QORIN_LOG_DEBUG("Unknown Error on Logging");
        return ERR_INTERNAL_ERROR;
    }
}

int answerScanDescriptor(int version, const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                         std::string& sval)
{
    if (version == 1)
        return GetBoardScanDescriptorGeneric_Str(tgt, stgt, pcTarget, sval, version);
    return byBuffer(tgt, stgt, pcTarget, sval, version);
}
