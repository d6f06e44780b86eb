#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/parameters/param_text/make_target_string.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <array>
#include <strings.h>
#include <vector>

namespace {

bool isGroupItem(int32_t item)
{
    return item == TARGET_INDEX_ALL || item == TARGET_INDEX_GROUP;
}

void logResult(int32_t result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}

// The items of one board: 0 with the list, or the result that skips the board.
int32_t buildItemList(const PropHandlerSlot& slot, int32_t board, int32_t item, std::vector<int32_t>& items)
{
    items.clear();
    if (isGroupItem(item)) {
        if (slot.itemListForm == kListRefused)
            return ERR_INVALID_CHANNEL_NO;
        if (slot.itemListForm == kListPassed) {
            items.push_back(item);
            return 0;
        }
        if (slot.itemListForm == kListExpanded && slot.itemListExpander != nullptr) {
            slot.itemListExpander(&items, board, item);
            return 0;
        }
        return ERR_INTERNAL_ERROR;
    }
    if (slot.itemListExpander != nullptr)
        slot.itemListExpander(&items, board, item); // a failing expander leaves no items
    else
        items.push_back(item);
    return 0;
}

// Form-4 handlers see the board and the channel they serve, not the group numbers.
TargetPart partFor(const TargetPart& part, int32_t number)
{
    TargetPart copy = part;
    copy.nNo = number;
    return copy;
}

int32_t callSetter(const PropHandlerSlot& slot, int32_t board, int32_t item, const ParsedTarget& parsedTarget,
                   const std::string& name, const std::string& value)
{
    switch (slot.handlerForm) {
    case kFormNumbers:
        if (const auto* handler = std::get_if<PropSetter1>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(board, item, value);
        break;
    case kFormNamed:
        if (const auto* handler = std::get_if<PropSetter2>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(board, item, name, value);
        break;
    case kFormParts:
        if (const auto* handler = std::get_if<PropSetter4>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(partFor(parsedTarget.board, board), partFor(parsedTarget.item, item), name, value);
        break;
    default:
        break;
    }
    return ERR_INTERNAL_ERROR;
}

int32_t callGetter(const PropHandlerSlot& slot, int32_t board, int32_t item, const ParsedTarget& parsedTarget,
                   const std::string& name, const std::string& input, std::string& out)
{
    switch (slot.handlerForm) {
    case kFormNumbers:
        if (const auto* handler = std::get_if<PropGetter1>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(board, item, out);
        break;
    case kFormNamed:
        if (const auto* handler = std::get_if<PropGetter2>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(board, item, name, out);
        break;
    case kFormParts:
        if (const auto* handler = std::get_if<PropGetter4>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(partFor(parsedTarget.board, board), partFor(parsedTarget.item, item), name, out);
        break;
    case kFormValueText:
        if (const auto* handler = std::get_if<PropGetter5>(&slot.handler); handler != nullptr && *handler != nullptr)
            return (*handler)(board, item, input, out);
        break;
    default:
        break;
    }
    return ERR_INTERNAL_ERROR;
}

// What the setters get: the value, or in place of one longer than any the row's kind reads
// (PropHandlerSlot::longestValue) a short text naming its length, which no reader of a word, a
// number or a unit reads, so that each setter answers it as it answers any text it cannot
// read. A set of a long value fanned out to many channels so reads it once, in its check, and
// then costs each channel what a short text does: what one channel's set costs, times a constant.
std::string overlongText(const PropHandlerSlot& slot, const std::string& value)
{
    if (slot.longestValue == 0 || value.size() <= slot.longestValue)
        return {};
    return fmt::format("(a value of {} bytes)", value.size());
}

constexpr std::array<const char*, 7> kChannelGroups {"aiall",       "cntall", "discretall", "boardcntall",
                                                     "canall",      "canfdall", "uartall"};

// "channelall": the property set on every channel group of the board, or of every board.
int32_t setOnEveryChannelGroup(const TargetPart& board, const std::string& item, const std::string& value)
{
    const std::string prefix =
        board.nNo == TARGET_BOARD_ALL ? board.keyword : fmt::format("{}{}", board.keyword, board.nNo);
    int32_t folded = 0;
    for (const char* group : kChannelGroups)
        foldFirstError(folded, InternalSetParamStruct_str(fmt::format("{}/{}", prefix, group), item, value));
    return folded;
}

// Files one handler's answer below the board element of the result document.
bool fileAnswer(pugi::xml_node boardElement, const ParsedTarget& parsedTarget, int32_t item, const std::string& name,
                int32_t result, const std::string& answer)
{
    pugi::xml_node target = boardElement;
    const std::string channelName = MakeTargetStringChannel(static_cast<uint32_t>(parsedTarget.item.nType), item);
    if (!channelName.empty()) {
        target = boardElement.append_child(channelName.c_str());
        if (!target)
            return false;
    }
    if (result > 0)
        return target.text().set(LookupErrorConstantText(result));

    pugi::xml_document parsed;
    const pugi::xml_node element =
        parsed.load_string(answer.c_str()) ? parsed.find_child([](pugi::xml_node node) {
            return node.type() == pugi::node_element;
        })
                                           : pugi::xml_node {};
    if (!element) {
        return answer.empty() || target.text().set(answer.c_str());
    }
    if (*element.name() == '\0' || ::strcasecmp(element.name(), name.c_str()) != 0)
        return static_cast<bool>(target.append_copy(element));
    for (const pugi::xml_node child : element.children())
        if (!target.append_copy(child))
            return false;
    return true;
}

std::string documentText(const pugi::xml_document& document)
{
    return xpugi::toFormattedString(document, pugi::format_raw);
}

} // namespace

int32_t InternalSetParamStruct_str(const std::string& target, const std::string& item, const std::string& value)
{
    QORIN_TRACE_SCOPE(3, " std::string Target = '{}', std::string Item = '{}', std::string Var = '{}',", target, item,
                      value);
    QORIN_LOG_FUNC_CALL();

    ParsedTarget parsedTarget;
    int32_t pending = ParseTargetString(target, parsedTarget);
    if (pending == 0 && parsedTarget.item.nType == 69)
        return setOnEveryChannelGroup(parsedTarget.board, item, value);

    PropHandlerSlot slot;
    if (pending == 0)
        pending = FindPropSetHandler(&slot, parsedTarget.item.nType, item);
    if (pending <= 0 && !slot.valueIsBytes) {
        if (const int32_t refused = checkSetterValue(value); refused != ERR_NONE) {
            logResult(refused);
            return refused;
        }
    }

    std::vector<int32_t> boards;
    int32_t result = pending;
    if (parsedTarget.board.nNo == TARGET_BOARD_ALL && pending <= 0) {
        if (slot.boardListForm == kListRefused)
            result = ERR_INVALID_BOARD_NO;
        else if (slot.boardListForm == kListPassed)
            boards.push_back(TARGET_BOARD_ALL);
        else if (slot.boardListForm == kListExpanded && slot.boardListExpander != nullptr)
            slot.boardListExpander(&boards, TARGET_BOARD_ALL, 0);
        else
            result = ERR_INTERNAL_ERROR;
    } else if (pending <= 0) {
        if (slot.boardListExpander != nullptr)
            slot.boardListExpander(&boards, parsedTarget.board.nNo, 0);
        else
            boards.push_back(parsedTarget.board.nNo);
    }

    if (result <= 0) {
        result = 0;
        const std::string overlong = overlongText(slot, value);
        const std::string& handed = overlong.empty() ? value : overlong;
        std::vector<int32_t> items;
        for (const int32_t board : boards) {
            if (const int32_t refused = buildItemList(slot, board, parsedTarget.item.nNo, items); refused != 0) {
                foldFirstError(result, refused);
                continue;
            }
            for (const int32_t channel : items)
                foldFirstError(result, callSetter(slot, board, channel, parsedTarget, item, handed));
        }
    }
    logResult(result);
    return result;
}

int32_t InternalGetParamStructEx_str(const std::string& target, const std::string& item, const std::string& value,
                                     std::string& out)
{
    QORIN_TRACE_SCOPE(3, " std::string Target = '{}', std::string Item = '{}', std::string Var = '{}',", target, item,
                      value);
    QORIN_LOG_FUNC_CALL();
    const std::string initial = out;

    ParsedTarget parsedTarget;
    int32_t result = ParseTargetString(target, parsedTarget);
    PropHandlerSlot slot;
    if (result == 0)
        result = FindPropGetHandler(&slot, parsedTarget.item.nType, item);

    std::vector<int32_t> boards;
    bool buildDocument = false;
    if (result <= 0) {
        if (parsedTarget.board.nNo == TARGET_BOARD_ALL) {
            if (slot.boardListForm == kListExpanded) {
                if (slot.boardListExpander != nullptr)
                    slot.boardListExpander(&boards, TARGET_BOARD_ALL, 0);
                else
                    result = ERR_INTERNAL_ERROR;
                buildDocument = true;
            } else {
                if (slot.boardListForm == kListRefused)
                    result = ERR_INVALID_BOARD_NO;
                else if (slot.boardListForm == kListPassed)
                    boards.push_back(TARGET_BOARD_ALL);
                else
                    result = ERR_INTERNAL_ERROR;
                buildDocument = slot.itemListForm == kListExpanded;
            }
        } else {
            if (slot.boardListExpander != nullptr)
                slot.boardListExpander(&boards, parsedTarget.board.nNo, 0);
            else
                boards.push_back(parsedTarget.board.nNo);
            buildDocument = isGroupItem(parsedTarget.item.nNo) &&
                            (slot.boardListForm == kListExpanded || slot.itemListForm == kListExpanded);
        }
    }

    pugi::xml_document document;
    pugi::xml_node root;
    if (buildDocument)
        root = document.append_child(item.c_str());

    if (result <= 0) {
        std::vector<int32_t> items;
        for (const int32_t board : boards) {
            pugi::xml_node boardElement;
            if (buildDocument)
                boardElement = root.append_child(fmt::format("BoardId{}", board).c_str());
            if (const int32_t refused = buildItemList(slot, board, parsedTarget.item.nNo, items); refused != 0) {
                result = refused;
                continue;
            }
            for (const int32_t channel : items) {
                out = initial;
                result = callGetter(slot, board, channel, parsedTarget, item, value.empty() ? initial : value, out);
                if (buildDocument && !fileAnswer(boardElement, parsedTarget, channel, item, result, out)) {
                    QORIN_LOG_DEBUG("Error on Result XML - generation ");
                    return ERR_INTERNAL_ERROR;
                }
            }
        }
    }
    if (buildDocument)
        out = documentText(document);

    logResult(result);
    if (result > 0)
        out.clear();
    if (result != 0)
        QORIN_LOG_DEBUG(" std::string Var = '{}',", uni::loggedText(out));
    return result;
}

int32_t InternalGetParamStruct_str(const std::string& target, const std::string& item, std::string& out)
{
    return InternalGetParamStructEx_str(target, item, std::string(), out);
}

int32_t InternalGetParamStruct_strLEN(const std::string& target, const std::string& item, int32_t* len)
{
    QORIN_TRACE_SCOPE(3, " std::string Target = '{}', std::string Item = '{}', int* Len = {},", target, item,
                      uni::log::pointee(len));
    if (len == nullptr)
        return ERR_PARAM_INVALID;
    std::string answer;
    const int32_t result = InternalGetParamStructEx_str(target, item, std::string(), answer);
    if (result > 0) {
        *len = 0;
        return result;
    }
    *len = static_cast<int32_t>(answer.size());
    if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    QORIN_LOG(5, ::uni::log::RecordLevel::trace, " int* Len = {} (0x{}),", *len, fmt::ptr(len));
    return result;
}
