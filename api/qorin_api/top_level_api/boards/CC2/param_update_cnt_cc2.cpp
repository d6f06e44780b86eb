/*
 * Supplies the tables that turn counter source and inversion settings into codes; the argument is
 * ignored, so every counter gets the same ones.
 */
#include "qorin_api/top_level_api/boards/CC2/param_update_cnt_cc2.h"

#include "qorin_api/top_level_api/updaters/update_cnt/counter_input_codes.h"

namespace param_update_cnt {

namespace {

SourceSelectMap sourcesCC2()
{
    SourceSelectMap sources = counterConstantSources();
    sources.insert({
        {10, {0x0A, false}}, // AUX
        {14, {0x0E, false}}, // ACQ_CLK
        {31, {0x13, false}}, // 50MHz
    });
    // Key 32 gets code 0 and key 39 gets code 7.
    for (uint32_t input = 0; input < 8; ++input)
        sources.insert({32 + input, {static_cast<uint8_t>(input), false}}); // DI1 .. DI8
    return sources;
}

} // namespace

SourceSelectMap ChannelUpdateCntCC2::getSourceSelectMap(int)
{
    // Built once, on the first call; callers receive a copy.
    static const SourceSelectMap sources = sourcesCC2();
    return sources;
}

InversionMap ChannelUpdateCntCC2::getInversionMap(int)
{
    return counterInversionCodes();
}

} // namespace param_update_cnt
