/*
 * Validates NMEA sentences, reads their time of day and sorts recordings into time steps. Grouping
 * trims each entry, tests its checksum and only then reads its time, while sentences wait in a
 * list until the time changes. The resulting map can then be rebased to another start key. The
 * functions share no state, and the readers report bad input by returning false.
 */
#include "qorin_api/top_level_api/updaters/gps/nmea_utils.h"

#include "uni/blank_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace nmea_detail {

// 2^64: the first scaled time that does not fit a key.
constexpr double kKeyLimit = 18446744073709551616.0;

using uni::isBlank;
using uni::trimmed;

// Exactly two hexadecimal digits, either case.
bool readChecksum(const char* digits, unsigned& value)
{
    // from_chars skips no blanks and takes no "0x". The end test refuses "5G", where one digit
    // alone would be read.
    const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
    return error == std::errc() && end == digits + 2;
}

// The whole text as an optionally signed decimal integer.
bool readInt(const std::string& text, long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // strtol skips leading blanks by itself, so the first character is tested separately; the test
    // of *end refuses "1x".
    return end != text.c_str() && *end == '\0' && !isBlank(text[0]);
}

bool readDouble(const std::string& text, double& out)
{
    if (text.empty() || isBlank(text[0]))
        return false;
    std::istringstream in(text);
    // The classic locale keeps "." as the decimal point whatever the program's global locale is.
    in.imbue(std::locale::classic());
    in >> out;
    // fail() must be asked before peek(), because peeking at a stream that has already reached its
    // end sets the fail bit.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

uint64_t leadingDigits(const std::string& token)
{
    // "12ab" gives 12. Text without a leading digit gives 0, the same as a written "0".
    uint64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

} // namespace nmea_detail

using namespace nmea_detail;

bool checkNMEAChecksum(const std::string& sentence)
{
    const std::string text = trimmed(sentence);
    // The length test comes first, so the index from the end stays inside the text.
    if (text.size() < 10 || text.size() > 90 || text.front() != '$' || text[text.size() - 3] != '*')
        return false;
    unsigned checksum = 0;
    if (!readChecksum(text.data() + text.size() - 2, checksum))
        return false;
    unsigned sum = 0;
    // The sum covers what lies between "$" and "*", both excluded.
    for (size_t i = 1; i < text.size() - 3; ++i)
        sum ^= static_cast<unsigned char>(text[i]);
    return sum == checksum;
}

bool getNMEATimeOfDay(const std::string& sentence, uint64_t& key, uint64_t multiplier)
{
    size_t start = 0;
    while (start < sentence.size() && isBlank(sentence[start]))
        ++start;
    const std::string text = sentence.substr(start);
    // The substr(11) below throws on a shorter text; with exactly 11 characters it yields an empty
    // one.
    if (text.size() < 11)
        return false;
    // The two characters after "$" are not looked at, so "$GPGGA" and "$GNGGA" both count.
    const std::string type = text.substr(3, 3);
    if (type != "GGA" && type != "RMC")
        return false;
    long hours = 0;
    long minutes = 0;
    double seconds = 0.0;
    const size_t comma = text.find(',', 7);
    const std::string secondsText =
        text.substr(11, comma == std::string::npos ? std::string::npos : (comma > 11 ? comma - 11 : 0));
    // A comma before position 11 means the field is too short for hhmm, and empty seconds are
    // refused as well.
    if (!readInt(text.substr(7, 2), hours) || !readInt(text.substr(9, 2), minutes) ||
        (comma != std::string::npos && comma < 11) || !readDouble(secondsText, seconds))
        return false;
    // "123519.5" is 12 h, 35 min and 19.5 s, or 45319.5 s; a multiplier of 10 makes the key
    // 453195.
    const double scaled =
        std::floor((static_cast<double>(hours) * 3600.0 + static_cast<double>(minutes) * 60.0 + seconds) *
                   static_cast<double>(multiplier));
    // A signed field or a huge seconds text can give a time no key can hold.
    if (!(scaled >= 0.0 && scaled < kKeyLimit))
        return false;
    key = static_cast<uint64_t>(scaled);
    return true;
}

std::string joinNMEALines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\n");
    return text;
}

bool parseTimedNMEALine(const std::string& line, std::vector<TimedNMEASentence>& records)
{
    std::vector<std::string> tokens;
    size_t position = 0;
    while (position < line.size()) {
        // A run of spaces counts as one separator, so it creates no empty token.
        while (position < line.size() && line[position] == ' ')
            ++position;
        if (position >= line.size())
            break;
        const size_t end = line.find(' ', position);
        tokens.push_back(line.substr(position, end == std::string::npos ? std::string::npos : end - position));
        position = end == std::string::npos ? line.size() : end;
    }
    if (tokens.size() != 3)
        return false;
    const uint64_t first = leadingDigits(tokens[0]);
    const uint64_t second = leadingDigits(tokens[1]);
    // A first token without digits also reads as 0, so ordinary text of three words is refused
    // unless its last word is a valid sentence.
    if (first == 0 && !checkNMEAChecksum(tokens[2]))
        return false;
    records.push_back({first, second, tokens[2] + "\n"});
    return true;
}

NMEAEpochMap groupNMEAByTime(const std::vector<std::string>& sentences, bool skipInvalid, uint64_t multiplier)
{
    NMEAEpochMap map;
    std::vector<std::string> pending;
    uint64_t current = 0;
    bool timeSeen = false;
    for (const std::string& entry : sentences) {
        const std::string text = trimmed(entry);
        if (!checkNMEAChecksum(text)) {
            // An invalid entry that is kept joins the current step, but its time is not read.
            if (!skipInvalid)
                pending.push_back(text);
            continue;
        }
        uint64_t time = 0;
        if (getNMEATimeOfDay(text, time, multiplier)) {
            // The first time only names the step. The waiting list is not emptied, which is how
            // earlier sentences get into it.
            if (!timeSeen) {
                current = time;
                timeSeen = true;
            } else if (time != current) {
                // Appending keeps what is already there when a time returns: times 10, 20, 10 give
                // two keys, with both parts of 10 under one.
                auto& step = map[current];
                step.insert(step.end(), pending.begin(), pending.end());
                pending.clear();
                current = time;
            }
        }
        // This comes after the flush, so a sentence with a new time opens the new step instead of
        // closing the old one.
        pending.push_back(text);
    }
    // The last step has no later time to close it. Empty input therefore gives key 0 with an empty
    // list.
    auto& step = map[current];
    step.insert(step.end(), pending.begin(), pending.end());
    return map;
}

NMEAEpochMap rebaseNMEATimeMap(const NMEAEpochMap& map, uint64_t start)
{
    NMEAEpochMap rebased;
    if (map.empty())
        return rebased;
    // The map is sorted, so its first key is the smallest. Keys 100 and 130 with start 5 become 5
    // and 35.
    const uint64_t first = map.begin()->first;
    for (const auto& [key, lines] : map)
        rebased[key - first + start] = lines;
    return rebased;
}
