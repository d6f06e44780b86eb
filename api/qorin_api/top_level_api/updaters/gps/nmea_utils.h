#pragma once

// NMEA 0183 sentences as GPS receivers send them: checksum, UTC time of day, and the recorded
// sentence files that simulated GPS receivers replay.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One line of a timed recording: the two numbers as read and the sentence with a line feed.
struct TimedNMEASentence {
    uint64_t first = 0;
    uint64_t second = 0;
    std::string sentence;
};

// Time key (time of day times a multiplier) to the sentences of that time step.
using NMEAEpochMap = std::map<uint64_t, std::vector<std::string>>;

// Blanks at both ends are ignored; 10 to 90 characters, "$" first, "*" third-last.
bool checkNMEAChecksum(const std::string& sentence);
// The scaled UTC time of day of a GGA or RMC sentence; false (key unchanged) otherwise, and
// for a time below 0 or beyond what the key holds.
bool getNMEATimeOfDay(const std::string& sentence, uint64_t& key, uint64_t multiplier);
// Every entry followed by "\n".
std::string joinNMEALines(const std::vector<std::string>& lines);
// "<first> <second> <sentence>": appended when first is not 0 or the sentence is valid.
bool parseTimedNMEALine(const std::string& line, std::vector<TimedNMEASentence>& records);
// Time steps begin at each GGA or RMC sentence with a new time; earlier sentences join the
// first step, and a recording without a timed sentence is one step at key 0.
NMEAEpochMap groupNMEAByTime(const std::vector<std::string>& sentences, bool skipInvalid, uint64_t multiplier);
// Shifts every key so that the smallest becomes start (unsigned arithmetic).
NMEAEpochMap rebaseNMEATimeMap(const NMEAEpochMap& map, uint64_t start);
