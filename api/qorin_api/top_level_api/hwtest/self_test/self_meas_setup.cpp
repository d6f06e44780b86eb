/*
 * Turns test times, rates and settings into the numbers and target strings that the set-up of an
 * acquisition needs. Times become scan counts by way of seconds times sample rate, and each
 * conversion to an integer goes through toInt32, so an out-of-range float is either refused or
 * clamped. The functions keep no state of their own; settingTarget also reports through its flags
 * what needs an update.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_setup.h"

#include "qorin_api/top_level_api/param_text/target_parse.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace self_meas {

namespace {

constexpr float kSpanFactor = 3.0F;
constexpr float kMinimumSpanMs = 5000.0F;

// A float that fits an int32 after truncation toward zero.
bool toInt32(float value, int32_t& out)
{
    // Casting a float outside the integer's range is undefined, so the test comes first. The upper
    // bound is 2^31 itself, since the largest int32 has no exact float.
    if (!std::isfinite(value) || value >= 2147483648.0F || value <= -2147483649.0F)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

int32_t clampedScans(float value)
{
    int32_t scans = 0;
    if (toInt32(value, scans))
        return scans;
    // Too large a value, infinity included, gives the int32 maximum; NaN gives 0.
    return value > 0.0F ? std::numeric_limits<int32_t>::max() : 0;
}

} // namespace

// Three times the longest time, but at least 5000 ms: 1000 ms gives 5000, 2000 ms gives 6000.
Scalar acqBufferSpan(Scalar longest)
{
    const Scalar total = longest.convertTo(kMilliseconds) * kSpanFactor;
    return kMinimumSpanMs >= total.value ? Scalar {kMinimumSpanMs, kMilliseconds} : total;
}

// One block covers the shortest time, and the blocks together cover the buffer span. For 500 ms,
// 2000 ms and 10000 scans per second that is 5000 scans and 6000 / 500 = 12 blocks. On false, out
// is left untouched.
bool computeAcqBlockGeometry(Scalar shortest, Scalar longest, float sampleRate, uint32_t scanSize,
                             AcqBlockGeometry& out)
{
    const Scalar lo = shortest.convertTo(kMilliseconds);
    const Scalar total = acqBufferSpan(longest);
    int32_t blockSize = 0;
    int32_t blockCount = 0;
    if (!toInt32(lo.convertTo(kSeconds).value * sampleRate, blockSize) ||
        !toInt32(std::ceil(total.ratio(lo)), blockCount) || blockSize <= 0 || blockCount <= 0)
        return false;
    while (static_cast<int64_t>(scanSize) * blockSize > kBlockByteLimit) {
        // A single scan beyond the limit: no block size fits.
        if (blockSize == 1 || blockCount > std::numeric_limits<int32_t>::max() / 2)
            return false;
        blockCount *= 2;
        // Rounding up keeps the total from shrinking: one block of 5 scans becomes two of 3. It
        // also holds a size of 1 at 1, hence the exit above.
        blockSize = static_cast<int32_t>(std::ceil(static_cast<double>(blockSize) * 0.5));
    }
    out = {blockSize, blockCount};
    return true;
}

int32_t preRunScans(int32_t available, int32_t blockSize, Scalar preTime, float sampleRate)
{
    // Summed in 64 bits, because twice the block size may not fit an int32. With 1000 available,
    // blocks of 500, 0.5 s and 10000 scans per second the result is 2000 + 5000 = 7000.
    const auto skipped = static_cast<float>(static_cast<int64_t>(available) + 2 * static_cast<int64_t>(blockSize));
    return clampedScans(skipped + preTime.convertTo(kSeconds).value * sampleRate);
}

int32_t measScans(Scalar measTime, float sampleRate)
{
    return clampedScans(measTime.convertTo(kSeconds).value * sampleRate);
}

bool parseWholeFloat(const std::string& text, float& out)
{
    // strtof would also take blanks in front, hexadecimal, "inf" and "nan".
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Refuses text that passes the character check but is not one number, such as "1-2", and
    // values too large for a float, such as "1e99".
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Board 2, channel 3, kind AI and path "X" give "BoardID2/AI3/X". Flags are set but never cleared,
// so they add up over several settings. An unknown kind gives an empty string.
std::string settingTarget(int boardno, int chnno, const SelfMeasSetting& setting, hwupdateneeded_tag& flags)
{
    std::string channel;
    switch (setting.kind) {
    case AcqProp: break;
    case AI:
        channel = "AI" + std::to_string(chnno);
        flags.updateAI = true;
        break;
    case AIAll:
        channel = "AIAll";
        flags.updateAI = true;
        break;
    case ARef:
        channel = "ARef0";
        flags.updateARef = true;
        break;
    default: return {};
    }
    std::string target = "BoardID" + std::to_string(boardno);
    if (!channel.empty())
        target += "/" + channel;
    if (!setting.path.empty())
        target += "/" + setting.path;
    return target;
}

// The suffix brings its own slash: board 2 with "/AcqProp" gives "BoardId2/AcqProp".
std::string boardTarget(int boardno, const char* suffix)
{
    std::string target = "BoardId";
    target += std::to_string(boardno);
    target += suffix;
    return target;
}

std::vector<int32_t> expandBoards(int board)
{
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, board, 0);
    return boards;
}

} // namespace self_meas
