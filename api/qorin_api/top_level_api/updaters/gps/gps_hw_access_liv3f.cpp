/*
 * Answers with empty text or false wherever the receiver would be asked, tested or configured, so
 * this command set sends nothing of its own. The one method that yields bytes frames a caller's
 * command, through the helper the OEM719 set also uses.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

namespace gps {

std::string GPSHWAccess_LIV3F::getCommTestRequest(int, int) const
{
    return {};
}

// Only the "$GP" or "$PO" sentences it sends by itself prove this receiver.
bool GPSHWAccess_LIV3F::checkCommTestAnswer(int, int, const std::string&, uint32_t) const
{
    return false;
}

std::string GPSHWAccess_LIV3F::getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t) const
{
    return {};
}

std::string GPSHWAccess_LIV3F::getNMEAEnableString(const QorinUartChannelBlock&) const
{
    return {};
}

std::string GPSHWAccess_LIV3F::getFramedCommand(const std::string& command) const
{
    return frameNovatelCommand(command);
}

std::vector<std::string> GPSHWAccess_LIV3F::getReceiverSettingStrings(const QorinUartChannelBlock&) const
{
    return {};
}

} // namespace gps
