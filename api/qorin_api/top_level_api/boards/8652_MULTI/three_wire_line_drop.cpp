#include "qorin_api/top_level_api/boards/8652_MULTI/three_wire_line_drop.h"

#include "qorin_api/top_level_api/updaters/ai_range_checks/interpolate_table.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_words.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace multi8652 {
namespace {

constexpr int32_t kMillivolt = 0x11003;
constexpr int64_t kNotUsed = 0x7FFFFC00;

// The whole trimmed text as a number; none for anything else.
std::optional<double> numberOf(const char* text)
{
    std::string_view view(text);
    const auto first = view.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::nullopt;
    view = view.substr(first, view.find_last_not_of(" \t\r\n") - first + 1);
    if (view.front() == '+')
        view.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc() || end != view.data() + view.size())
        return std::nullopt;
    return value;
}

bool isIdEntry(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && std::strncmp(node.name(), "ID", 2) == 0;
}

pugi::xml_node channelNode(pugi::xml_node root, const char* section, int channel)
{
    return root.first_element_by_path((std::string(section) + "/AI" + std::to_string(channel) + "/ThreeWireLineRes").c_str());
}

Scalar dropAt(const LineDropTable& table, const Scalar& excitation)
{
    const Scalar none {0.0F, kMillivolt};
    if (table.empty() || excitation.kind() != kAmpereKind)
        return none;
    const auto point = interpolateTable(table, excitation.convertTo(kMilliampere).value, true);
    return point ? Scalar {static_cast<float>(point->second), kMillivolt} : none;
}

std::optional<double> inMillivolts(const Scalar& drop)
{
    if (drop.kind() != kVoltKind)
        return std::nullopt;
    return drop.convertTo(kMillivolt).value;
}

} // namespace

LineDropTable buildLineResBaseCalTable(int channel, pugi::xml_node root)
{
    LineDropTable table;
    const pugi::xml_node method = root.first_element_by_path("CalMethod/ThreeWireLineRes");
    const pugi::xml_node resistances = channelNode(root, "BaseCal", channel);
    if (!method || !resistances)
        return table;
    for (const pugi::xml_node& point : method.children()) {
        if (!isIdEntry(point))
            continue;
        const pugi::xml_node resistance = resistances.child(point.name());
        const auto current = numberOf(point.child_value());
        const auto ohms = resistance ? numberOf(resistance.child_value()) : std::nullopt;
        if (current && ohms)
            table.emplace(*current, *current * *ohms);
    }
    return table;
}

LineDropTable buildLineResSelfCalTable(int channel, pugi::xml_node root)
{
    LineDropTable table;
    for (const pugi::xml_node& point : channelNode(root, "SelfCal", channel).children()) {
        if (!isIdEntry(point))
            continue;
        const pugi::xml_attribute value = point.attribute("Excitation");
        const pugi::xml_attribute unit = point.attribute("ExcitationUnit");
        const auto excitation = value ? numberOf(value.value()) : std::nullopt;
        const auto ohms = numberOf(point.child_value());
        if (!unit || !excitation || !ohms)
            continue;
        const Scalar current {static_cast<float>(*excitation), unitCodeFromName(unit.value())};
        if (current.unit == UNIT_INVALID || current.kind() != kAmpereKind)
            continue;
        const double milliamperes = current.convertTo(kMilliampere).value;
        table.emplace(milliamperes, milliamperes * *ohms);
    }
    return table;
}

Scalar GetLineResBaseCalValue(int channel_no, const Scalar& excitation, pugi::xml_node root)
{
    return dropAt(buildLineResBaseCalTable(channel_no, root), excitation);
}

Scalar GetLineResSelfCalValue(int channel_no, const Scalar& excitation, pugi::xml_node root)
{
    return dropAt(buildLineResSelfCalTable(channel_no, root), excitation);
}

float getThreeWireLineVoltageDrop(int board, int channel)
{
    QorinBoard& owner = board_plugins::boardOf(board);
    const tagBOARD_AI_CHANNEL_PROP& record = board_plugins::recordOf(board).m_ai_channels.at(static_cast<size_t>(channel));
    if (record.Excitation == board_plugins::kNotUsedFloat || static_cast<int64_t>(record.ExcitationUnit) == kNotUsed)
        return 0.0F;
    const Scalar excitation {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)};
    if (excitation.kind() != kAmpereKind)
        return 0.0F;
    double sum = 0.0;
    if (const auto base = owner.getBaseEepromXml(); base != nullptr && base->document_element())
        sum = inMillivolts(GetLineResBaseCalValue(channel, excitation, base->document_element())).value_or(0.0);
    if (const auto self = owner.getSelfCalEepromXml(); self != nullptr && self->document_element())
        sum += inMillivolts(GetLineResSelfCalValue(channel, excitation, self->document_element())).value_or(0.0);
    return static_cast<float>(sum);
}

} // namespace multi8652
