// The NMEA sentence utilities over the lines of a recording: a sentence whose checksum fails
// is refused (whatever else it holds), a refused timed line adds no record, a sentence
// without a time leaves the key alone, grouping keeps every sentence it is given (or every
// valid one), and rebasing moves the keys without touching the steps.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/updaters/gps/nmea_utils.h"

#include <fmt/format.h>

#include <cstring>
#include <string>
#include <vector>

namespace fuzz_nmea_sentences {

constexpr uint64_t kMultiplier = 1000;

unsigned checksumOf(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    return sum;
}

// The line as the body of a sentence, with its own checksum and with a wrong one, in both
// letter cases.
void checkChecksum(const std::string& body)
{
    const unsigned sum = checksumOf(body);
    const size_t length = body.size() + 4;
    const bool fits = length >= 10 && length <= 90;
    FUZZ_CHECK(checkNMEAChecksum(fmt::format("${}*{:02X}", body, sum)) == fits);
    FUZZ_CHECK(checkNMEAChecksum(fmt::format("${}*{:02x}", body, sum)) == fits);
    for (unsigned flip : {1u, 0x80u, 0xFFu})
        FUZZ_CHECK(!checkNMEAChecksum(fmt::format("${}*{:02X}", body, sum ^ flip)));
}

size_t countOf(const NMEAEpochMap& map)
{
    size_t count = 0;
    for (const auto& [key, step] : map)
        count += step.size();
    return count;
}

void checkLine(const std::string& line)
{
    checkChecksum(line);
    if (checkNMEAChecksum(line)) {
        // One more bit in a character between "$" and "*" breaks the sentence.
        std::string broken = line;
        const size_t dollar = broken.find('$');
        broken[dollar + 1] = static_cast<char>(broken[dollar + 1] ^ 1);
        FUZZ_CHECK(!checkNMEAChecksum(broken));
    }

    uint64_t key = 0x5555;
    if (!getNMEATimeOfDay(line, key, kMultiplier))
        FUZZ_CHECK(key == 0x5555);

    std::vector<TimedNMEASentence> records(1, TimedNMEASentence {1, 2, "kept\n"});
    if (parseTimedNMEALine(line, records)) {
        FUZZ_CHECK(records.size() == 2);
        const TimedNMEASentence& added = records.back();
        FUZZ_CHECK(!added.sentence.empty() && added.sentence.back() == '\n');
        FUZZ_CHECK(added.first != 0 || checkNMEAChecksum(added.sentence));
    } else {
        FUZZ_CHECK(records.size() == 1 && records.front().sentence == "kept\n");
    }
}

void checkRecording(const std::vector<std::string>& lines, uint64_t start)
{
    size_t valid = 0;
    for (const std::string& line : lines)
        valid += checkNMEAChecksum(line) ? 1 : 0;

    const NMEAEpochMap all = groupNMEAByTime(lines, false, kMultiplier);
    FUZZ_CHECK(!all.empty() && countOf(all) == lines.size());
    const NMEAEpochMap checked = groupNMEAByTime(lines, true, kMultiplier);
    FUZZ_CHECK(!checked.empty() && countOf(checked) == valid);
    for (const auto& [time, step] : checked)
        for (const std::string& sentence : step)
            FUZZ_CHECK(checkNMEAChecksum(sentence));

    // Keys move in unsigned arithmetic, so a late start may wrap them round.
    const NMEAEpochMap rebased = rebaseNMEATimeMap(checked, start);
    FUZZ_CHECK(rebased.size() == checked.size());
    const uint64_t first = checked.begin()->first;
    for (const auto& [time, step] : checked) {
        const auto moved = rebased.find(time - first + start);
        FUZZ_CHECK(moved != rebased.end() && moved->second == step);
    }

    size_t joined = 0;
    for (const std::string& line : lines)
        joined += line.size() + 1;
    FUZZ_CHECK(joinNMEALines(lines).size() == joined);
}

} // namespace fuzz_nmea_sentences

QN_FUZZ_TARGET(nmea_sentences)
{
    using namespace fuzz_nmea_sentences;
    // The first eight bytes are the start time of the rebased recording.
    uint64_t start = 0;
    const size_t head = std::min(size, sizeof start);
    std::memcpy(&start, data, head);
    const std::string text(fuzz::textOf(data + head, size - head));

    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& line : lines)
        checkLine(line);
    checkRecording(lines, start);
    return 0;
}
