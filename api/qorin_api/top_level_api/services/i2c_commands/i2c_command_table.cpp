#include "qorin_api/top_level_api/services/i2c_commands/i2c_command_table.h"

#include "qorin_api/top_level_api/services/i2c_commands/i2c_text_commands.h"

namespace i2c_command_table {

constexpr int32_t kI2CTargetType = 35;

// One board and one item: a transfer never goes to a group.
template <class Handler>
constexpr PropHandlerSlot single(Handler handler)
{
    return {1, kListRefused, nullptr, kListRefused, nullptr, handler};
}

constexpr PropHandlerSlot kNoGetter {0, kListRefused, nullptr, kListRefused, nullptr, {}};

constexpr PropHandlerEntry row(const char* name, PropSetter1 setter, PropGetter1 getter = nullptr)
{
    return {single(setter), getter != nullptr ? single(getter) : kNoGetter, name, false, false};
}

} // namespace i2c_command_table

using i2c_command_table::row;

constexpr std::array<PropHandlerEntry, 13> I2CCommandTable {{
    row("i2cchannel", &SetI2CChannel_str, &GetI2CChannel_str),
    row("ctrlnostop", &SetCtrlNoStop_str),
    row("ctrlbytenostop", &SetCtrlByteNoStop_str),
    row("ctrlbytestop", &SetCtrlByteStop_str),
    row("ctrlwordnostop", &SetCtrlWordNoStop_str),
    row("ctrlwordstop", &SetCtrlWordStop_str),
    row("bytestop", &SetByteStop_str, &GetByteStop_str),
    row("bytenostop", &SetByteNoStop_str, &GetByteNoStop_str),
    row("wordstop", &SetWordStop_str, &GetWordStop_str),
    row("wordnostop", &SetWordNoStop_str, &GetWordNoStop_str),
    row("i2cchannel_ctrlbytestop", &SetClkCtrlByteStop_str),
    row("i2cchannel_ctrlwordstop", &SetClkCtrlWordStop_str),
    {},
}};

void registerI2CCommandTable()
{
    setPropHandlerTable(i2c_command_table::kI2CTargetType, I2CCommandTable);
}
