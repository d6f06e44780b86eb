/*
 * Selects a board's data path by name and, for the Peltra path, translates the sample-rate
 * dividers in the device record into hardware codes and writes them for analog, digital and
 * counter channels.
 */
#include "qorin_api/top_level_api/acq_clk/acq_path.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>

namespace acq_path {
namespace {

constexpr uint32_t kAnalogCodes = 0x94;
constexpr uint32_t kDigitalInputCode = 0x40B4;
constexpr int kAnalogCodeSlots = 8; // four bits each in one 32-bit register

uint32_t counterRegister(int channel)
{
    // The registers are not contiguous: channel 3 is at 0x400C, channel 4 at 0x4020.
    return channel <= 3 ? 0x4000 + 4 * channel : 0x4010 + 4 * channel;
}

uint32_t code(int32_t divider)
{
    // A negative divider turns into a large unsigned number, matches no case and so gets code 0.
    return SampleRateDividerCode(static_cast<uint32_t>(divider));
}

} // namespace

uint32_t SampleRateDividerCode(uint32_t divider)
{
    switch (divider) {
    case 5:
        return 1;
    case 10:
        return 2;
    case 20:
        return 3;
    case 25:
        return 4;
    case 50:
        return 5;
    case 100:
        return 6;
    default:
        return 0;
    }
}

std::shared_ptr<IfAcqPath> createAcqPath(int boardNo)
{
    using acq_clk::makeBackend;
    static constexpr acq_clk::BackendChoice<IfAcqPath> kPathChoices[] = {
        {"AcqDataPath_Legacy", &makeBackend<IfAcqPath, AcqPathLegacy>},
        {"AcqDataPath_PELTRA", &makeBackend<IfAcqPath, AcqPathPeltra>},
    };
    return acq_clk::chooseBackend(acq_clk::updaterSelection(boardNo, "AcqDataPathType"), kPathChoices, boardNo);
}

int AcqPathPeltra::updateAcqDataPath()
{
    QorinDeviceRecord& record = acq_clk::recordOf(boardNo_);
    const int analog = std::max(record.m_channel_counts.ai, 0);
    // Tested before the loop because a ninth code would need a shift by 32, which is undefined for
    // a 32-bit value.
    if (analog > kAnalogCodeSlots) {
        acq_clk::logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // Channel 0 takes the lowest four bits: dividers 5, 10 and 100 give 0x621. Slots without a
    // channel stay 0.
    uint32_t word = 0;
    for (int j = 0; j < analog; ++j)
        word |= code(record.m_ai_channels[static_cast<size_t>(j)].SampleRateDivider) << (4 * j);
    (void)acq_clk::writeBar1(boardNo_, kAnalogCodes, word);
    (void)acq_clk::writeBar1(boardNo_, kDigitalInputCode, code(record.m_di_channels[0].sampleRateDivider));
    const int counters = std::clamp<int>(record.m_channel_counts.cnt, 0, kCounterChannelBlocks);
    for (int i = 0; i < counters; ++i) {
        const uint32_t reg = counterRegister(i);
        // Clears bits 28-30 and keeps the rest, bit 31 included. Codes go up to 6, so they fit the
        // three bits.
        const uint32_t kept = acq_clk::readBar1(boardNo_, reg) & 0x8FFFFFFFu;
        (void)acq_clk::writeBar1(boardNo_, reg, kept | (code(record.m_counter_channels[static_cast<size_t>(i)].sampleRateDivider) << 28));
    }
    return 0;
}

} // namespace acq_path
