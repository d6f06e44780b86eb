// The eight board-wide constants "CONST0".."CONST7" of the 47XX board.

#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/units/result_merge.h"

#include <string>

namespace paramupdateai {

// Writes the constants to the FPGA in one pass, looking each up by name and index in the device
// record's m_const_sources. A value is cut to its low 24 bits, so a stored -1 goes out as
// 0xFFFFFF, and the write results are folded into one answer.
int ChannelUpdateAI_47xx_AO::updateConstValues()
{
    QORIN_TRACE_ITEMS(4);
    const QorinDeviceRecord& record = deviceRecord();
    int result = 0;
    for (int i = 0; i < 8; ++i) {
        const auto found = record.m_const_sources.find(channelpropai::aiconst + std::to_string(i));
        const int64_t value = found != record.m_const_sources.end() ? found->second : 0;
        result = combineResult(result, writeFPGA_CHx_CONST_VAL_Register(board_, i, static_cast<uint32_t>(value) & 0xFFFFFFu));
    }
    return result;
}

} // namespace paramupdateai
