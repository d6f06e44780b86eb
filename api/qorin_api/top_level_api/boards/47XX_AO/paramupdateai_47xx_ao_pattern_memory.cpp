// The pattern memory of the 47XX board: four slots, one per user pattern, loaded from the
// board's tables "LookupCsv0".."LookupCsv3".

#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <string>
#include <vector>

namespace paramupdateai {
namespace pattern_memory_47xx_detail {

using namespace qorin_47xx_ao;

constexpr int kPatterns = 4;
constexpr int kAllPatterns = 100000;

std::string tableName(int k)
{
    return channelpropai::ailookupcsv + std::to_string(k);
}

std::vector<int> patternsOf(int index)
{
    if (index == kAllPatterns)
        return {0, 1, 2, 3};
    if (index >= 0 && index < kPatterns)
        return {index};
    return {};
}

} // namespace pattern_memory_47xx_detail

using namespace pattern_memory_47xx_detail;

std::optional<ao_pattern_geometry::Geometry> ChannelUpdateAI_47xx_AO::patternGeometry() const
{
    uint32_t word = 0;
    if (QorinBoardMgr::instance()->getBoard(board_)->registerRead(kBar, kGeometryRegister, &word) != 0)
        return std::nullopt;
    return ao_pattern_geometry::unpack(word);
}

std::optional<size_t> ChannelUpdateAI_47xx_AO::patternSlotSamples()
{
    const std::optional<ao_pattern_geometry::Geometry> geometry = patternGeometry();
    if (!geometry)
        return std::nullopt;
    return ao_pattern_geometry::slotSamples(geometry->slotBytes);
}

int ChannelUpdateAI_47xx_AO::updateAOPatternMemory(int wanted_patter_idx)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int wanted_patter_idx = %d,", wanted_patter_idx));
    QorinDeviceRecord& record = deviceRecord();
    int result = 0;
    const auto failed = [&] { result = board_init::combined(qorinTraceScope, result, ERR_INTERNAL_ERROR); };
    // The channels playing pattern k take its length and phase again.
    const auto updateChannelsOf = [&](int k) {
        const int channels = std::clamp(record.m_channel_counts.ai, 0, kAiChannelBlocks);
        for (int channel = 0; channel < channels; ++channel)
            if (record.m_ai_channels[static_cast<size_t>(channel)].WaveForm == kPattern0 + static_cast<uint32_t>(k))
                result = board_init::combined(qorinTraceScope, result, updateChannel(channel));
    };
    // A load lays the slots out by the geometry it reads (the simulated memory's key may have
    // changed it) and writes over what they held in another layout: a pattern loaded in that one
    // plays nothing until it is loaded again, and its channels stop playing it now.
    const auto forgetOtherLayouts = [&](uint32_t slotBytes) {
        for (int k = 0; k < kPatterns; ++k) {
            const auto found = record.m_function_generators.find(tableName(k));
            if (found == record.m_function_generators.end())
                continue;
            QorinFunctionGenerator& table = found->second;
            if (table.loadedSamples == 0 || table.loadedSlotBytes == slotBytes)
                continue;
            table.loadedSamples = 0;
            table.loadedSlotBytes = 0;
            updateChannelsOf(k);
        }
    };
    for (const int k : patternsOf(wanted_patter_idx)) {
        // A memory that cannot be read has no slot to fill.
        const std::optional<ao_pattern_geometry::Geometry> read = patternGeometry();
        const ao_pattern_geometry::Geometry geometry = read.value_or(ao_pattern_geometry::Geometry {});
        const size_t slotWords = ao_pattern_geometry::slotSamples(geometry.slotBytes);
        if (read)
            forgetOtherLayouts(geometry.slotBytes);
        if (const int placed = writeAoRegister(qorinTraceScope, board_, kPatternAddressRegister,
                                               static_cast<uint32_t>(static_cast<size_t>(k) * slotWords));
            placed != 0) {
            result = combineResult(result, placed);
            continue;
        }
        const std::string name = tableName(k);
        const auto found = record.m_function_generators.find(name);
        if (found == record.m_function_generators.end()) {
            failed();
            continue;
        }
        QorinFunctionGenerator& table = found->second;
        // It would run into the next pattern's slot: the slot keeps what it holds. A table
        // waiting for a simulated slot to grow fails every load of its pattern, the load of all
        // four among them, until it fits.
        if (table.values.size() > slotWords) {
            QORIN_LOG_ERROR("{} holds {} samples, more than the {} of a pattern slot", name, table.values.size(),
                            slotWords);
            failed();
            continue;
        }
        bool written = true;
        for (const int32_t sample : table.values)
            written &= BoardRegisterWrite(board_, kBar, kPatternDataRegister, static_cast<uint32_t>(sample) & 0xFFFFFFu);
        // A slot written in part holds neither the old table nor the new one.
        table.loadedSamples = written ? table.values.size() : 0;
        table.loadedSlotBytes = written ? geometry.slotBytes : 0;
        if (!written) {
            failed();
            continue;
        }
        updateChannelsOf(k);
    }
    return result;
}

} // namespace paramupdateai
