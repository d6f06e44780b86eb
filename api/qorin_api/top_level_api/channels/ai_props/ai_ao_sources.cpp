#include "qorin_api/top_level_api/channels/ai_props/ai_ao_sources.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/config/ao_pattern_geometry.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_lookup_table_text.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace ai_ao_sources {

using namespace ai_channel_access;

constexpr int32_t kCoefficientBase = 126406;
constexpr int32_t kConstBase = 125113;
constexpr uint32_t kOffCode = 0x7FFFF200;
constexpr uint32_t kAutoCode = 0x7FFFF400;

// The digit of "<prefix><digit>" (letter case ignored); nullopt for any other name.
std::optional<int> numberedName(const std::string& name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 1 || std::isdigit(static_cast<unsigned char>(name.back())) == 0 ||
        !boost::istarts_with(name, prefix))
        return std::nullopt;
    return name.back() - '0';
}

// The whole text as a float, no blanks around it.
std::optional<float> wholeFloat(const std::string& text)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0)
        return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

// The board's record; null for a number without a board. Throws without the board manager.
QorinDeviceRecord* boardRecord(int32_t board)
{
    return PropCall(board).board().getDeviceRecord();
}

void markAiChannelsChanged(QorinDeviceRecord& record)
{
    for (int32_t c = 0; c < record.m_channel_counts.ai && c < static_cast<int32_t>(record.m_ai_update.size()); ++c)
        record.m_ai_update[static_cast<size_t>(c)].changed = 1;
}

// The board's table of the name; null with the refusal in *refused (a board without a record,
// a name that does not fit, a table the board does not have).
QorinFunctionGenerator* lookupTable(int32_t board, const std::string& name, int32_t* refused)
{
    QorinDeviceRecord* record = boardRecord(board);
    if (record == nullptr) {
        *refused = ERR_BOARD_NOT_FOUND;
        return nullptr;
    }
    const std::optional<int> n = numberedName(name, channelpropai::ailookupcsv);
    const auto table = n ? record->m_function_generators.find(channelpropai::ailookupcsv + std::to_string(*n))
                         : record->m_function_generators.end();
    if (table == record->m_function_generators.end()) {
        *refused = ERR_TARGET_UNKNOWN;
        return nullptr;
    }
    return &table->second;
}

// The longest table the board takes: one its pattern memory can play. A board's slot holds that
// many samples; the simulated memory lays its slots out by a configuration key, so there a table
// may wait for the slot to grow before it is loaded, as it does where the geometry cannot be
// read: up to the largest slot the geometry register can give.
size_t longestTable(int32_t board)
{
    constexpr size_t kLargestSlot = ao_pattern_geometry::slotSamples(ao_pattern_geometry::kMaxSlotBytes);
    if (isSimulatedBoard(board))
        return kLargestSlot;
    const std::shared_ptr<QorinBoardBackends> backends = PropCall(board).board().getBackends();
    const auto memory = backends != nullptr ? backends->getUpdateAOPattern() : nullptr;
    const std::optional<size_t> slot = memory != nullptr ? memory->patternSlotSamples() : std::nullopt;
    return slot.value_or(kLargestSlot);
}

// The coefficient that the name and the target address; nullopt with the refusal in *refused.
std::optional<int> coefficientIndex(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                    int32_t* refused)
{
    const std::optional<int> n = numberedName(name, channelpropai::aicoefficient);
    if (!n || static_cast<size_t>(*n) >= kAoCoefficients) {
        *refused = ERR_TARGET_UNKNOWN;
        return std::nullopt;
    }
    *refused = checkAddress(Target.nNo, SubTarget.nNo);
    if (*refused != 0)
        return std::nullopt;
    return n;
}

} // namespace ai_ao_sources

int32_t SetChannelPropAoCoefficient_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                        const std::string& propertyName, const std::string& value)
{
    using namespace ai_ao_sources;
    (void)PropCall(Target.nNo).board(); // throws without the board manager, before any check
    int32_t refused = 0;
    const std::optional<int> n = coefficientIndex(Target, SubTarget, propertyName, &refused);
    if (!n)
        return refused;
    float& stored = storedChannel(Target.nNo, SubTarget.nNo).Coefficient[static_cast<size_t>(*n)];
    if (stored == kNotUsedFloat)
        return WARNING_AO_COEFFICIENT_NOT_USED;
    const auto code = static_cast<uint32_t>(static_cast<float>(GetAIEnumValue(value.c_str(), UNIT_INVALID)));
    float requested = 0.0F;
    if (code == kOffCode || code == kAutoCode) {
        requested = static_cast<float>(code);
    } else if (const std::optional<float> number = wholeFloat(value)) {
        requested = *number;
    } else {
        return ERROR_AO_COEFFICIENT_NOT_VALID;
    }
    return setChannelPropGeneric(Target.nNo, SubTarget.nNo, propertyName.c_str(), &requested, &stored,
                                 kCoefficientBase);
}

int32_t GetChannelPropAoCoefficient_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                        const std::string& propertyName, std::string& sval)
{
    using namespace ai_ao_sources;
    int32_t refused = 0;
    const std::optional<int> n = coefficientIndex(Target, SubTarget, propertyName, &refused);
    if (!n)
        return refused;
    const float stored = storedChannel(Target.nNo, SubTarget.nNo).Coefficient[static_cast<size_t>(*n)];
    sval = FormatAIPropValue(UNIT_INVALID, stored);
    return stored == kNotUsedFloat ? WARNING_AO_COEFFICIENT_NOT_USED : 0;
}

int32_t SetChannelPropAoLookupCsv_Str(const TargetPart& Target, const TargetPart&, const std::string& propertyName,
                                      const std::string& value)
{
    using namespace ai_ao_sources;
    int32_t refused = 0;
    QorinFunctionGenerator* table = lookupTable(Target.nNo, propertyName, &refused);
    if (table == nullptr)
        return refused;
    // Counted before it is read: a table no slot of the board can hold is never loaded.
    if (lookupSampleCount(value) > longestTable(Target.nNo))
        return ERR_INVALID_VALUE;
    std::vector<int32_t> samples;
    if (!parseLookupTable(value, samples))
        return ERR_INVALID_VALUE;
    std::string text = value;
    table->values = std::move(samples);
    table->text = std::move(text);
    markAiChannelsChanged(*boardRecord(Target.nNo));
    return 0;
}

int32_t GetChannelPropAoLookupCsv_Str(const TargetPart& Target, const TargetPart&, const std::string& propertyName,
                                      std::string& sval)
{
    using namespace ai_ao_sources;
    int32_t refused = 0;
    const QorinFunctionGenerator* table = lookupTable(Target.nNo, propertyName, &refused);
    if (table == nullptr)
        return refused;
    sval = table->text;
    return 0;
}

int32_t SetChannelPropAoConst_Str(const TargetPart& Target, const TargetPart&, const std::string& propertyName,
                                  const std::string& value)
{
    using namespace ai_ao_sources;
    const std::optional<int> n = numberedName(propertyName, channelpropai::aiconst);
    if (!n)
        return ERR_TARGET_UNKNOWN;
    const std::optional<float> requested = wholeFloat(value);
    if (!requested)
        return ERR_INVALID_VALUE;
    QorinBoard* board = &PropCall(Target.nNo).board();
    QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const std::string key = channelpropai::aiconst + std::to_string(*n);
    const std::shared_ptr<Prop::Board> properties = board->getPropertiesShared();
    const Prop::Property* node = nullptr;
    if (properties) {
        const ModeMap& groups = *properties->getAttributes();
        if (const auto group = groups.find("SourceChannel_A_CONST"); group != groups.end()) {
            const PropertyMap& constants = group->second.getProperties();
            if (const auto found = constants.find(key); found != constants.end())
                node = &found->second;
        }
    }
    if (node == nullptr)
        return ERR_INTERNAL_ERROR;
    // A value the property neither lists nor limits is taken as requested.
    float working = *requested;
    int32_t result = 0;
    if (!isListed(*node, *requested)) {
        uint8_t limitsFound = 0;
        result = applyProgLimits(&limitsFound, &*requested, &working, kConstBase, *node);
    }
    if (result > 0)
        return result;
    record->m_const_sources[key] = static_cast<int64_t>(std::trunc(static_cast<double>(working)));
    markAiChannelsChanged(*record);
    return result;
}

int32_t GetChannelPropAoConst_Str(const TargetPart& Target, const TargetPart&, const std::string& propertyName,
                                  std::string& sval)
{
    using namespace ai_ao_sources;
    const std::optional<int> n = numberedName(propertyName, channelpropai::aiconst);
    if (!n)
        return ERR_TARGET_UNKNOWN;
    const QorinDeviceRecord* record = boardRecord(Target.nNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const auto constant = record->m_const_sources.find(channelpropai::aiconst + std::to_string(*n));
    if (constant == record->m_const_sources.end())
        return ERR_INTERNAL_ERROR;
    sval = FormatAIPropValue(UNIT_INVALID, static_cast<float>(constant->second));
    return 0;
}
