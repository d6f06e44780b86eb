#pragma once

#include "qorin_api/low_level_api/device_table.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

// How the command sets read a UART channel's receiver settings and NMEA sentence switches.
namespace gps {

enum class Sentence : size_t { ZDA = 0, GGA, GLL, GSA, GSV, RMC, VTG };

// Record order, and the three-letter names.
inline constexpr std::array<const char*, 7> kSentenceNames {"ZDA", "GGA", "GLL", "GSA", "GSV", "RMC", "VTG"};

inline constexpr int32_t kNoRate = 0xFFFF;

inline const char* nameOf(Sentence sentence)
{
    return kSentenceNames[static_cast<size_t>(sentence)];
}

// A switch other than 1 and 0 is "NoConfig": the receiver's setting is left alone.
inline bool isEnabled(const QorinUartChannelBlock& channel, Sentence sentence)
{
    return channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(sentence)] == 1;
}

inline bool isDisabled(const QorinUartChannelBlock& channel, Sentence sentence)
{
    return channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(sentence)] == 0;
}

// Sentences per second; kNoRate when none is configured.
inline int32_t updateRateOf(const QorinUartChannelBlock& channel, Sentence sentence)
{
    return channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(sentence) + 1];
}

// "ReceiverDynamic" codes.
enum Dynamics : int32_t { Stationary = 1, Automotive, Normal, High, Highest, Automatic };

// 1 / rate seconds in a printf form ("%.17g"); rate 0 gives "inf".
inline std::string periodText(const char* form, int32_t rate)
{
    char text[40];
    std::snprintf(text, sizeof text, form, 1.0 / rate);
    return text;
}

inline int32_t settingOf(const QorinUartChannelBlock& channel, size_t index)
{
    return channel.words[index];
}

} // namespace gps
