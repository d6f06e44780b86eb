/*
 * Builds commands as plain text without a checksum. What to select is read from the channel block
 * through the shared setting helpers, and a value that is not configured adds nothing to the
 * command.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_channel_settings.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

namespace gps {

std::string GPSHWAccess_Navsync::getCommTestRequest(int, int) const
{
    return "\n\r$PRTHQ,U1CM\n\r";
}

bool GPSHWAccess_Navsync::checkCommTestAnswer(int, int, const std::string& line, uint32_t baud) const
{
    // The comma after the number keeps a shorter rate from matching a longer one: "11520," is not
    // found in "115200,".
    return line.find("$PRTHQ,U1CM,") != std::string::npos && line.find(std::to_string(baud) + ",") != std::string::npos;
}

std::string GPSHWAccess_Navsync::getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t baud) const
{
    const std::string rate = std::to_string(baud);
    return "\n\r$PRTHS,U1CM," + rate + "," + rate + ",N,1\n\r";
}

std::string GPSHWAccess_Navsync::getNMEAEnableString(const QorinUartChannelBlock& settings) const
{
    std::string items;
    for (const Sentence sentence :
         {Sentence::GGA, Sentence::GLL, Sentence::GSA, Sentence::GSV, Sentence::RMC, Sentence::VTG, Sentence::ZDA}) {
        // GGA and RMC carry the time and position: never switched off.
        const bool keptOn = sentence == Sentence::GGA || sentence == Sentence::RMC;
        // A switch that is neither on nor off adds no item. With GLL and ZDA off and the others
        // unconfigured, the items are ",GLL=0,ZDA=0".
        if (isEnabled(settings, sentence))
            items += std::string(",") + nameOf(sentence) + "=1";
        else if (isDisabled(settings, sentence) && !keptOn)
            items += std::string(",") + nameOf(sentence) + "=0";
    }
    return "\n\r$PRTHS,U1OP" + items + "\n\r";
}

std::string GPSHWAccess_Navsync::getFramedCommand(const std::string& command) const
{
    return command + "\n\r";
}

std::vector<std::string> GPSHWAccess_Navsync::getReceiverSettingStrings(const QorinUartChannelBlock& settings) const
{
    // Other values, an unconfigured one included, give an empty list.
    switch (settingOf(settings, QorinUartChannelBlock::kReceiverDynamic)) {
    case Stationary: return {"\n\r$PRTHS,DYNA,0"};
    case Automotive: return {"\n\r$PRTHS,DYNA,3"};
    default: return {};
    }
}

} // namespace gps
