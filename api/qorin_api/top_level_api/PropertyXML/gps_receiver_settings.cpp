/*
 * Maps a receiver setting number to its property name through a constant array, with null for a
 * number out of range.
 */
#include "qorin_api/top_level_api/PropertyXML/gps_receiver_settings.h"

#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"

#include <array>
#include <cstddef>

namespace {

using namespace channelpropuart;

// Indexed by the GpsReceiverSetting values, so the order must follow that enum: 2 gives uartsbas.
constexpr std::array<const char*, 4> kSettingNames {uartreceiverdynamic, uartpositionsmoothing, uartsbas,
                                                    uartvelocitytype};

} // namespace

const char* GetGpsReceiverSettingName(int setting)
{
    if (setting < 0 || static_cast<size_t>(setting) >= kSettingNames.size())
        return nullptr;
    return kSettingNames[static_cast<size_t>(setting)];
}
