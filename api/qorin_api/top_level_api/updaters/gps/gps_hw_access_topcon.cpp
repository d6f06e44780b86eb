/*
 * Builds path-style commands without a checksum. Two receiver codes share this set, and the code
 * stored in the object changes only the two intervals written ahead of the sentence list.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_channel_settings.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

#include <fmt/format.h>

namespace gps {
namespace {

constexpr int32_t kTopcon20Hz = 2;

// ":" and the sentence period in seconds; nothing without a configured rate.
std::string topconPeriod(int32_t rate)
{
    // Returning early leaves the sentence enabled without a period, instead of computing one from
    // the marker value.
    if (rate == kNoRate)
        return {};
    std::string period(1, ':');
    // Seventeen digits show the stored double in full: 4 per second gives ":0.25", 5 gives
    // ":0.20000000000000001".
    period += periodText("%.17g", rate);
    return period;
}

} // namespace

std::string GPSHWAccess_Topcon::getCommTestRequest(int, int) const
{
    return "\n\r%%print,/par/dev/ser/d/rate\n\r";
}

bool GPSHWAccess_Topcon::checkCommTestAnswer(int, int, const std::string& line, uint32_t baud) const
{
    // This is a plain search, not a format string, so the line must really hold two percent signs.
    return line.find("RE00") != std::string::npos && line.find("%% " + std::to_string(baud)) != std::string::npos;
}

std::string GPSHWAccess_Topcon::getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t baud) const
{
    return "\n\r%%set,/par/dev/ser/d/rate," + std::to_string(baud) + "\n\r";
}

std::string GPSHWAccess_Topcon::getNMEAEnableString(const QorinUartChannelBlock& settings) const
{
    const char* interval = receiverCode_ == kTopcon20Hz ? "50" : "10";
    std::string text = fmt::format("set,/par/raw/msint,{}\n\rset,/par/pos/msint,{}\n\r", interval, interval);
    for (const Sentence sentence :
         {Sentence::GGA, Sentence::GLL, Sentence::GSA, Sentence::GSV, Sentence::RMC, Sentence::VTG, Sentence::ZDA}) {
        // An "off" switch on these two writes no "dm" line, so they stay as they are.
        const bool keptOn = sentence == Sentence::GGA || sentence == Sentence::RMC;
        if (isEnabled(settings, sentence))
            text += std::string("em,,/msg/nmea/") + nameOf(sentence) + topconPeriod(updateRateOf(settings, sentence)) + "\n\r";
        else if (isDisabled(settings, sentence) && !keptOn)
            text += std::string("dm,,/msg/nmea/") + nameOf(sentence) + "\n\r";
    }
    return text + "set,nmea/gp,on\n\r";
}

std::string GPSHWAccess_Topcon::getFramedCommand(const std::string& command) const
{
    return command + "\n\r";
}

std::vector<std::string> GPSHWAccess_Topcon::getReceiverSettingStrings(const QorinUartChannelBlock& settings) const
{
    const char* band = nullptr;
    // The default case returns, so band is set whenever the text below is formatted.
    switch (settingOf(settings, QorinUartChannelBlock::kReceiverDynamic)) {
    case Normal: band = "1"; break;
    case High: band = "5"; break;
    case Highest: band = "10"; break;
    default: return {};
    }
    // fmt gives "%" no special meaning, so both signs are sent. The two commands form one list
    // entry.
    return {fmt::format("\n\r%%set,raw/dopp/band,{}\n\r%%set,raw/dopp/smsm,off\n\r", band)};
}

} // namespace gps
