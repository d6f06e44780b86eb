/*
 * Finds, among the properties of a channel's current mode, the first one named "range ..." whose
 * unit and range type fit the request. findRangeProperty takes the board's device record, turns
 * the channel's Mode into text to look up the mode's properties, and reads the current range type
 * from them before it tests the candidates. The settings are read anew on each call, so a changed
 * mode or range is seen by the next one. The pointer it returns leads into the board's property
 * tree and depends on that tree, while FindRangeProp hands out a Property object of the caller's
 * own.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/units/unit_table.h"

#include <strings.h>

#include <algorithm>

namespace find_range_prop_detail {

// Compared as a whole code in fits, not by its kind, so only this exact value accepts every unit.
constexpr uint32_t kAnyUnit = 0xFFFF0000u;
// The trailing blank counts in the comparison and keeps a property named just "range" out of the
// candidates.
constexpr char kRangePrefix[] = "range ";

bool fits(const Prop::Property& candidate, uint32_t unit, const std::string& rangeType)
{
    if (unit != kAnyUnit && !UnitAttributeHasKind(candidate.getAttributes().find("Unit"), unit))
        return false;
    if (rangeType.empty())
        return true;
    // "*" serves every range type, as in the reference lookups of the property model.
    const ValueVariant* type = candidate.getAttributes().find("Type");
    return type != nullptr &&
           (type->toString() == "*" || ::strcasecmp(type->toString().c_str(), rangeType.c_str()) == 0);
}

} // namespace find_range_prop_detail

using namespace find_range_prop_detail;

bool UnitAttributeHasKind(const ValueVariant* attribute, uint32_t unit)
{
    if (attribute == nullptr)
        return false;
    const auto code = static_cast<uint32_t>(unitCodeFromName(attribute->toString()));
    // The upper 16 bits hold the quantity, so units that differ only in their prefix match:
    // 0x10000 (V) and 0x11003 (mV) both give 1.
    return (code >> 16) == (unit >> 16);
}

std::string GetCurrentRangeType(const PropertyMap& modeProperties, const tagBOARD_AI_CHANNEL_PROP& record)
{
    const std::string name = prop_util::getReferencePropertyName(&modeProperties, channelpropai::airange);
    if (name.empty())
        return {};
    const auto property = modeProperties.find(name);
    if (property == modeProperties.end())
        return {};
    const IDElementVec& elements = property->second.getElements();
    const ValueVariant current = GetAIChannelPropMemberText(&record, name);
    // The element is found by its value, so the type is known only while the record's current
    // value equals one of the listed elements; otherwise the empty result makes fits accept every
    // type.
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [&current](const IDElement& candidate) { return candidate.value == current; });
    if (element == elements.end())
        return {};
    const ValueVariant* type = element->getAttributes().find("Type");
    return type != nullptr ? type->toString() : std::string {};
}

const Prop::Property* findRangeProperty(int boardno, int channelno, uint32_t unit)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", boardno),
                      uni::log::intItem(" int channelno = %d,", channelno),
                      uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"});
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardno);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    // A missing record or a channel number outside the record's blocks skips the search and ends
    // in the debug line and null, the same as when no candidate fits.
    if (record != nullptr && channelno >= 0 && channelno < kAiChannelBlocks) {
        const tagBOARD_AI_CHANNEL_PROP& channel = record->m_ai_channels[static_cast<size_t>(channelno)];
        const std::string mode = GetAIEnumText(static_cast<int32_t>(channel.Mode) | kAiKindMode, 0);
        const PropertyMap* modeProperties =
            prop_util::getChannelModeProperties(board->getProperties(), channelno, PropChannelAI, mode);
        if (modeProperties != nullptr) {
            const std::string rangeType = GetCurrentRangeType(*modeProperties, channel);
            for (const auto& [name, candidate] : *modeProperties)
                if (::strncasecmp(name.c_str(), kRangePrefix, sizeof kRangePrefix - 1) == 0 &&
                    fits(candidate, unit, rangeType))
                    return &candidate;
        }
    }
    QORIN_LOG_DEBUG("No valid range found");
    return nullptr;
}

Prop::Property FindRangeProp(int boardno, int channelno, uint32_t unit)
{
    const Prop::Property* found = findRangeProperty(boardno, channelno, unit);
    return found != nullptr ? *found : Prop::Property();
}
