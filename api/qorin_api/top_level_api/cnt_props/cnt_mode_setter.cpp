/*
 * Switches a counter channel to a mode and fills its stored settings with the defaults the board's
 * property document gives for that mode. The text setter turns a name into a mode number for the
 * binary setter, which refuses a mode the document does not describe for the channel and then
 * hands over to SetChannelPropCntDefault. That function overwrites the settings in the device
 * record and raises the change flag, so settings chosen by a client have to be made after the mode
 * is set.
 */
#include "qorin_api/top_level_api/cnt_props/cnt_setters.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/cnt_props/cnt_defaults_list.h"
#include "qorin_api/top_level_api/cnt_props/cnt_channel_access.h"

namespace cnt_mode_setter_detail {

using namespace cnt_channel_access;

constexpr int32_t kModeCategory = static_cast<int32_t>(kCntKindMode);

void logInvalidKind(ValueVariant::Kind kind)
{
    QORIN_LOG_DEBUG("ZAVUZ: Invalid Conversion Type  uint32 vv.GetValueType() = 0x{:08X},", static_cast<uint32_t>(kind));
}

// A setting from the mode's default: DW and F converted to the field's type; a value with a
// unit leaves the setting; a missing default or another kind marks it unused.
void loadDefault(const PropertyMap& mode, const CntDefault& entry, BOARD_CNT_CHANNEL_PROP& stored)
{
    const ValueVariant value = prop_util::getDefaultValue(mode, entry.element);
    switch (value.kind()) {
    case ValueVariant::DW:
        // An entry names an integer field or a float field, and a null intField selects
        // floatField. A DW default of 5 is stored as 5 in the first and as 5.0 in the second.
        if (entry.intField != nullptr)
            stored.*entry.intField = static_cast<int32_t>(value.getDW());
        else
            stored.*entry.floatField = static_cast<float>(value.getDW());
        return;
    case ValueVariant::F:
        if (entry.intField != nullptr)
            stored.*entry.intField = static_cast<int32_t>(value.toDW());
        else
            stored.*entry.floatField = value.getF();
        return;
    case ValueVariant::Scalar: return;
    case ValueVariant::None: break;
    default: logInvalidKind(value.kind());
    }
    if (entry.intField != nullptr)
        stored.*entry.intField = kParamNotUsed;
    else
        stored.*entry.floatField = text_prop_frame::kNotUsedFloat;
}

// Unlike loadDefault, a missing channel or a missing default leaves the field as it stands instead
// of marking it unused.
void loadChannelDefault(const PropertyMap* channel, const char* name, int32_t& field)
{
    if (channel == nullptr)
        return;
    const ValueVariant value = prop_util::getDefaultValue(*channel, name);
    if (!value.isNone())
        field = static_cast<int32_t>(value.toDW());
}

} // namespace cnt_mode_setter_detail

using namespace cnt_mode_setter_detail;

int32_t SetChannelPropCntMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    BOARD_CNT_CHANNEL_PROP requested {};
    // The other fields stay zero, as the mode setters read nothing but Mode from the request.
    requested.Mode = static_cast<int32_t>(StrToEnum_Cnt(value.c_str(), kCntKindMode));
    return SetChannelPropCntMode(nBoardNo, nChannelNo, requested);
}

int32_t SetChannelPropCntMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    Prop::Board* document = properties(nBoardNo);
    const char* name = EnumToStr_Cnt(CntChnProp.Mode, kModeCategory);
    if (prop_util::getChannelModeProperties(document, nChannelNo, PropChannelCNT, name) == nullptr)
        return ERROR_CNT_MODE_NOT_VALID;
    // A document may describe more counters than the record holds.
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    // Read before the defaults are loaded, because SetChannelPropCntDefault overwrites Mode in
    // this same record.
    const int32_t previous = storedChannel(nBoardNo, nChannelNo).Mode;
    if (SetChannelPropCntDefault(nBoardNo, nChannelNo, CntChnProp) == 0 &&
        storedChannel(nBoardNo, nChannelNo).Mode != previous)
        changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}

int32_t SetChannelPropCntDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CNT_CHANNEL_PROP CntChnProp)
{
    Prop::Board* document = properties(nBoardNo);
    const char* name = EnumToStr_Cnt(CntChnProp.Mode, kModeCategory);
    const PropertyMap* mode = prop_util::getChannelModeProperties(document, nChannelNo, PropChannelCNT, name);
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_CNT_CHANNEL_PROP CntChnProp = {...},"});
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    // The missing mode and the bad address are both refused before the first write, so a refused
    // call leaves the record and its change flag as they were.
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    BOARD_CNT_CHANNEL_PROP& stored = storedChannel(nBoardNo, nChannelNo);
    stored.Mode = CntChnProp.Mode;
    // An entry without an element name has no default to look up, and its field keeps its value.
    for (const CntDefault& entry : kCntDefaults)
        if (entry.element != nullptr)
            loadDefault(*mode, entry, stored);
    const PropertyMap* channel = prop_util::getChannelProperties(document, nChannelNo, PropChannelCNT);
    // These two belong to the channel and not to one of its modes, so they come from the channel's
    // own properties.
    loadChannelDefault(channel, "Mode_Sub", stored.Mode_Sub);
    loadChannelDefault(channel, "Source_Sub", stored.Source_Sub);
    // Raised even when the defaults equal the old settings, since nothing here compares them.
    changeFlag(nBoardNo, nChannelNo) = 1;
    return 0;
}
