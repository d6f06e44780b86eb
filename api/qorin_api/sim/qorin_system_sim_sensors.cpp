// What the API attaches to a simulated board on request: 1-Wire sensor memories
// on analog channels and the fault behaviour of the CAN simulation.
#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"
#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/snx_teds.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace sim {

namespace one_wire_list {

// A TEDS file is a few kilobytes; anything far larger is no TEDS file.
constexpr std::streamsize maxTedsFileBytes = 1 << 20;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t begin = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, begin)) {
        parts.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    parts.push_back(text.substr(begin));
    return parts;
}

// The EEPROM content of a TEDS file; empty when the file cannot be read or has
// no such region. Boost's hex decode errors for region data that is no hex byte
// text.
std::optional<std::vector<uint8_t>> tedsFileContent(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text;
    text.resize(static_cast<size_t>(maxTedsFileBytes) + 1);
    file.read(text.data(), maxTedsFileBytes + 1);
    if (file.bad() || file.gcount() > maxTedsFileBytes)
        return std::nullopt;
    text.resize(static_cast<size_t>(file.gcount()));
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size()))
        return std::nullopt;
    const pugi::xml_node data = document.select_node("TEDSData/MemoryRegion[@Name='EEPROM']/Data").node();
    if (!data)
        return std::nullopt;
    return teds::hexToBytes(data.text().get());
}

} // namespace one_wire_list

uint32_t QorinSystemSim::setOneWireDevice(int board, int channel, const std::string& name)
{
    if (configurableBoard(board) == nullptr)
        return ApiFailed;
    std::vector<std::shared_ptr<IfOWDevice>> devices;
    if (!name.empty()) {
        std::shared_ptr<IfOWDevice> device = createSnxAdapterDevice(name);
        if (!device)
            return ApiFailed;
        devices.push_back(std::move(device));
    }
    return installOneWireDevices(board, channel, devices);
}

uint32_t QorinSystemSim::setOneWireDevices(int board, int channel, const std::string& list)
{
    if (configurableBoard(board) == nullptr)
        return ApiFailed;
    std::vector<std::shared_ptr<IfOWDevice>> devices;
    for (const std::string_view item : one_wire_list::split(list, ',')) {
        const std::vector<std::string_view> parts = one_wire_list::split(item, '|');
        const std::string chip(one_wire_list::trimmed(parts[0]));
        if (chip.empty())
            continue;
        std::vector<uint8_t> content;
        if (parts.size() > 1) {
            std::optional<std::vector<uint8_t>> fromFile = one_wire_list::tedsFileContent(std::string(parts[1]));
            if (!fromFile)
                return ApiFailed;
            content = std::move(*fromFile);
        }
        std::shared_ptr<IfOWDevice> device = createOneWireDevice(chip, content);
        if (!device)
            return ApiFailed;
        devices.push_back(std::move(device));
    }
    return installOneWireDevices(board, channel, devices);
}

uint32_t QorinSystemSim::installOneWireDevices(
    int board, int channel, const std::vector<std::shared_ptr<IfOWDevice>>& devices)
{
    QorinBoardSim* sim = configurableBoard(board);
    if (sim == nullptr || channel < 0)
        return ApiFailed;
    const std::shared_ptr<IfOWDevice> first = devices.empty() ? nullptr : devices.front();
    const QorinI2CSim::OneWireChannel found = sim->i2c().findOneWireChannel(static_cast<uint32_t>(channel));
    if (found.bridge) {
        const auto bridgeChannel = static_cast<uint8_t>(found.bridgeChannel);
        if (devices.size() <= 1) {
            found.bridge->setDevice(bridgeChannel, first);
            return ApiSuccess;
        }
        // Only a DS2482 chains several chips on one channel.
        auto chain = std::dynamic_pointer_cast<qorin_api_sim::ds2482::Device>(found.bridge);
        if (!chain)
            return ApiFailed;
        for (const auto& device : devices)
            chain->addDevice(bridgeChannel, device);
        return ApiSuccess;
    }
    // Boards without bridges read their sensors through the connection box.
    if (const auto box = sim->uart().getDevice())
        return box->attachTedsChip(channel, first) ? ApiSuccess : ApiFailed;
    return ApiFailed;
}

std::vector<SimBehaviourItem> QorinSystemSim::readSimBehaviourItems(const pugi::xml_node& element)
{
    std::vector<SimBehaviourItem> items;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        SimBehaviourItem item;
        item.kind = simSpiFaultKindOf(attribute.name());
        if (item.kind == SimBehaviourItem::SpiTimeout)
            item.value = attribute.as_int(0);
        else if (item.kind == SimBehaviourItem::SpiDisconnect)
            item.value = attribute.as_bool(false) ? 1 : 0;
        items.push_back(item);
    }
    return items;
}

uint32_t QorinSystemSim::applyCanSimBehaviour(int board, uint64_t selector, const pugi::xml_node& element)
{
    const std::vector<SimBehaviourItem> items = readSimBehaviourItems(element);
    QorinBoardSim* sim = configurableBoard(board);
    return sim != nullptr ? sim->applyCanSimBehaviour(selector, items) : static_cast<uint32_t>(ERR_INTERNAL_ERROR);
}

} // namespace sim
