/*
 * Finds the text for a channel's stored mode through a table indexed by channel type. A null
 * record or a type past the table gives nullptr, while a type without a lookup or an AI channel
 * out of range gives an empty string, so callers can tell the two apart.
 */
#include "qorin_api/top_level_api/channel_prop_support/channel_mode_name.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <array>

namespace {

using ModeNameLookup = const char* (*)(const QorinDeviceRecord& record, int channel);

const char* aiModeName(const QorinDeviceRecord& record, int channel)
{
    if (channel < 0 || channel >= kAiChannelBlocks)
        return "";
    // The kind is ORed in because the dictionary is asked by kind and code together.
    return GetAIEnumText(static_cast<int32_t>(record.m_ai_channels[static_cast<size_t>(channel)].Mode) | kAiKindMode,
                         0);
}

// By channel type; the dictionaries of the other types are added with their property modules.
constexpr std::array<ModeNameLookup, 8> kModeNameLookups {
    &aiModeName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

const char* GetChannelModeName(const QorinDeviceRecord* record, int channel, uint32_t type)
{
    if (record == nullptr || type >= kModeNameLookups.size())
        return nullptr;
    const ModeNameLookup lookup = kModeNameLookups[type];
    return lookup != nullptr ? lookup(*record, channel) : "";
}
