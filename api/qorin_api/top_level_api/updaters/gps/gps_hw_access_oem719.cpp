/*
 * Builds "#" commands closed by a CRC, and some plain ones that go without. The local helpers each
 * turn one setting into text, where null or empty text means there is nothing to send, and
 * getReceiverSettingStrings keeps the rest.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_channel_settings.h"
#include "qorin_api/top_level_api/updaters/gps/gps_checksums.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

#include <array>
#include <cstdlib>

namespace gps {
namespace {

// Returned in place of a CRC, so the answer check needs a single comparison.
constexpr uint32_t kUnreadCrc = 0xFFFFFFFF;

// Seconds between two sentences with three significant digits; at most 100 per second.
std::string oemPeriod(int32_t rate)
{
    // A rate of 3 gives "0.333" and 20 gives "0.05". The unconfigured word 0xFFFF is above 99 too
    // and gives "0.01".
    return rate > 99 ? std::string("0.01") : periodText("%.3g", rate);
}

// The eight hex digits after the last "*"; kUnreadCrc when they are not there.
uint32_t statedCrc(const std::string& line)
{
    const size_t star = line.rfind('*');
    // Characters after the eighth digit are ignored, so a trailing line end does not matter.
    if (star == std::string::npos || line.size() - star - 1 < 8)
        return kUnreadCrc;
    const std::string digits = line.substr(star + 1, 8);
    // strtoul stops at the first character it can't read and would turn "12G45678" into 0x12.
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return kUnreadCrc;
    return static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
}

const char* dynamicsWord(int32_t dynamics)
{
    // Stationary and Automotive have no word here, so they send no command.
    switch (dynamics) {
    case Normal: return "FOOT";
    case High: return "LAND";
    case Highest: return "AIR";
    case Automatic: return "AUTO";
    default: return nullptr;
    }
}

std::string smoothingLines(int32_t smoothing)
{
    // Codes 2 and 3 put two commands into one text, which later becomes a single list entry.
    switch (smoothing) {
    case 1: return "PDPFILTER,disable\r\n";
    case 2: return "PDPFILTER,enable\r\nPDPMODE,normal,dynamic\r\n";
    case 3: return "PDPFILTER,enable\r\nPDPMODE,glide,dynamic\r\n";
    default: return {};
    }
}

std::string sbasLine(int32_t sbas)
{
    constexpr std::array<const char*, 7> kSystems {"auto", "any", "waas", "egnos", "msas", "gagan", "qzss"};
    if (sbas == 1)
        return "SBASCONTROL,disable\r\n";
    // The range must match the table: code 2 is index 0 and code 8 is index 6, the last one.
    if (sbas >= 2 && sbas <= 8)
        return std::string("SBASCONTROL,enable,") + kSystems[static_cast<size_t>(sbas - 2)] + "\r\n";
    return {};
}

std::string velocityLine(int32_t velocity)
{
    switch (velocity) {
    case 1: return appendCRC32("#BESTVELTYPE;bestpos") + "\r\n";
    case 2: return appendCRC32("#BESTVELTYPE;doppler") + "\r\n";
    default: return {};
    }
}

} // namespace

std::string frameNovatelCommand(const std::string& command)
{
    // front() needs a non-empty text. A "*" means the command brings its own checksum, so
    // "#UNLOGALL*1" only gets the line end.
    if (!command.empty() && command.front() == '#' && command.find('*') == std::string::npos)
        return appendCRC32(command) + "\r\n";
    return command + "\r\n";
}

std::string GPSHWAccess_OEM719::getCommTestRequest(int, int) const
{
    return appendCRC32("#LOG;VERSION") + "\r\n";
}

bool GPSHWAccess_OEM719::checkCommTestAnswer(int, int, const std::string& line, uint32_t) const
{
    // The words alone are not enough: the stated CRC must match the one computed from the line.
    return line.find("#LOGR") != std::string::npos && line.find("OK") != std::string::npos &&
           statedCrc(line) == receiverCrc32(crcCoveredPart(line));
}

std::string GPSHWAccess_OEM719::getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t baud) const
{
    return appendCRC32("#SERIALCONFIG;COM1," + std::to_string(baud) + ",N,8,1,N,OFF") + "\r\n";
}

std::string GPSHWAccess_OEM719::getNMEAEnableString(const QorinUartChannelBlock& settings) const
{
    // Everything is unlogged first, so a sentence that is off or unconfigured needs no command of
    // its own.
    std::string text = appendCRC32("#UNLOGALL;COM1,TRUE") + "\r\n";
    for (const Sentence sentence :
         {Sentence::GLL, Sentence::GSA, Sentence::GSV, Sentence::RMC, Sentence::GGA, Sentence::VTG, Sentence::ZDA})
        if (isEnabled(settings, sentence))
            text += appendCRC32(std::string("#LOG;COM1,GP") + nameOf(sentence) + ",ONTIME," +
                                oemPeriod(updateRateOf(settings, sentence))) +
                    "\r\n";
    return text;
}

std::string GPSHWAccess_OEM719::getFramedCommand(const std::string& command) const
{
    return frameNovatelCommand(command);
}

std::vector<std::string> GPSHWAccess_OEM719::getReceiverSettingStrings(const QorinUartChannelBlock& settings) const
{
    std::vector<std::string> entries;
    if (const char* word = dynamicsWord(settingOf(settings, QorinUartChannelBlock::kReceiverDynamic)))
        entries.push_back(appendCRC32(std::string("#DYNAMICS;") + word) + "\r\n");
    // The elements of a braced list are const, so each is taken by value and that copy can be
    // moved into the result.
    for (std::string entry : {smoothingLines(settingOf(settings, QorinUartChannelBlock::kPositionSmoothing)),
                              sbasLine(settingOf(settings, QorinUartChannelBlock::kSBAS)),
                              velocityLine(settingOf(settings, QorinUartChannelBlock::kVelocityType))})
        if (!entry.empty())
            entries.push_back(std::move(entry));
    return entries;
}

} // namespace gps
