/*
 * Builds commands that end in an NMEA checksum and "\r\n". The checksum is appended before the
 * line end, so the line end is not part of the covered text.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_channel_settings.h"
#include "qorin_api/top_level_api/updaters/gps/gps_checksums.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

namespace gps {
namespace {

// Tenths of a second between two sentences; 0 for rates above 10, none configured or 0.
int32_t intervalOf(int32_t rate)
{
    // Integer division rounds down: 3 per second gives 3 tenths and 4 gives 2. The test for a
    // positive rate also keeps 0 out of the division.
    return rate > 0 && rate <= 10 ? 10 / rate : 0;
}

} // namespace

std::string GPSHWAccess_NV08C::getCommTestRequest(int, int) const
{
    return appendNMEAChecksum("$POVER") + "\r\n";
}

bool GPSHWAccess_NV08C::checkCommTestAnswer(int, int, const std::string& line, uint32_t) const
{
    return line.find("$ALVER,") != std::string::npos;
}

std::string GPSHWAccess_NV08C::getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t baud) const
{
    return appendNMEAChecksum("$PORZA,1," + std::to_string(baud) + ",1") + "\r\n";
}

std::string GPSHWAccess_NV08C::getNMEAEnableString(const QorinUartChannelBlock& settings) const
{
    std::string items;
    // The bare first command makes an "off" item needless, so disabled and unconfigured sentences
    // are simply left out. GGA at 1 and ZDA at 10 per second give ",GGA,10,ZDA,1".
    for (const Sentence sentence :
         {Sentence::GGA, Sentence::GLL, Sentence::GSA, Sentence::GSV, Sentence::RMC, Sentence::VTG, Sentence::ZDA})
        if (isEnabled(settings, sentence))
            items += std::string(",") + nameOf(sentence) + "," + std::to_string(intervalOf(updateRateOf(settings, sentence)));
    // All sentences off first, then the selected ones on.
    return appendNMEAChecksum("$PORZB") + "\r\n" + appendNMEAChecksum("$PORZB" + items) + "\r\n";
}

std::string GPSHWAccess_NV08C::getFramedCommand(const std::string& command) const
{
    return appendNMEAChecksum(command) + "\r\n";
}

std::vector<std::string> GPSHWAccess_NV08C::getReceiverSettingStrings(const QorinUartChannelBlock&) const
{
    return {};
}

} // namespace gps
