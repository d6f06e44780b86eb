/*
 * Sets the mode of a CAN-FD channel, reads its bit timings as text and lists a board's channels. A
 * mode text becomes a record, which the shared setBusMode handles with the accessors in kFdChannel
 * and the default loader. The timing reader goes to the channel's record or the mode's property
 * map itself, so it first makes the address check those lookups rely on.
 */
#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"

#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"
#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/canfd_channel_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"
#include "xml_wrapper/xpugi_document.h"

namespace canfd_props_detail {

using namespace bus_prop_access;
using namespace canfd_channel_access;
using FdRecord = BOARD_CANFD_CHANNEL_PROP_EX;

// The same flag byte that markChanged sets. The address must have passed checkAddress: a channel
// of -1 would turn into a huge index in the cast.
uint8_t& fdFlag(int32_t nBoardNo, int32_t nChannelNo)
{
    return deviceRecord(nBoardNo)->canFdChanged[static_cast<size_t>(nChannelNo)];
}

constexpr BusChannel<FdRecord> kFdChannel {PropChannelCANFD, &checkAddress, &stored, &fdFlag};

// The emptyDocumentDeclaration an empty document saves as.
const std::string& emptyDocumentDeclaration()
{
    // Built on the first call and then kept, so the returned reference stays valid.
    static const std::string text = xpugi::toFormattedString(pugi::xml_document(), pugi::format_raw);
    return text;
}

} // namespace canfd_props_detail

using namespace canfd_props_detail;

int32_t SetChannelPropCANFDMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp)
{
    return setBusMode(kFdChannel, nBoardNo, nChannelNo, CanFDChnProp,
                      EnumToStr_CANFD(CanFDChnProp.mode, static_cast<int32_t>(kCanKindMode)), ERROR_CANFD_MODE_NOT_VALID,
                      &SetChannelPropCANFDDefault);
}

int32_t SetChannelPropCANFDMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    FdRecord requested {};
    // Text that names no mode is not caught here; the code it yields goes on to the record setter,
    // which looks up a name for it.
    requested.mode = static_cast<int32_t>(StrToEnum_CANFD(value.c_str(), kCanKindMode));
    return SetChannelPropCANFDMode(nBoardNo, nChannelNo, requested);
}

int32_t canFDBitTimingText(int32_t phase, int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                           std::string& sval)
{
    if (const int32_t refused = checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (name.empty())
        return ERROR_CANFD_BITTIMING_ITEM_NOT_VALID;
    const char* property = timingName(phase);
    // Tested before the exact name, since such a query holds more than the property's name. A
    // missing mode or property still answers 0, with the declaration alone.
    if (name.find("[dynamicConstraints()]") != std::string::npos) {
        std::string answer = emptyDocumentDeclaration();
        if (PropertyMap* mode = currentModeMap(nBoardNo, nChannelNo); mode != nullptr)
            if (const Prop::Property* node = prop_util::getProperty(mode, property); node != nullptr)
                for (const IDElement& element : node->getElements())
                    answer += element.getValue().toString();
        sval = std::move(answer);
        return 0;
    }
    if (name == property) {
        const FdRecord& record = stored(nBoardNo, nChannelNo);
        writeCANBitTimingParameters(sval, phase == 1 ? record.bitTimingHigh : record.bitTiming, false);
    }
    return 0;
}

int32_t GetCANFDChannelIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t nChannelNo)
{
    // Cleared before the board check, so that a refused board leaves no old entries.
    list->clear();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return busChannelList(list, nBoardNo, nChannelNo, deviceRecord(nBoardNo)->m_channel_counts.canfd,
                          ERR_CANFD_CHANNEL_NOT_VALID);
}
