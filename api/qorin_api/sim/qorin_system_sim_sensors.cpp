// What the API attaches to a simulated board on request: 1-Wire sensor memories
// on analog channels and the fault behaviour of the CAN simulation. A device list costs one
// walk of its text and the making of at most the chips one line carries.
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"
#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/snx_teds.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "uni/safe_file_writer.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace sim {

namespace one_wire_list {

// A TEDS file is a few kilobytes; anything far larger is no TEDS file.
constexpr size_t maxTedsFileBytes = 1 << 20;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// One item of a device list: the chip text and, after a "|", the path of its TEDS file.
struct ListItem {
    std::string chip;
    std::optional<std::string> file;
};

// The items of a device list that name a chip, in list order; none when the list names more
// chips than one 1-Wire line carries. Reading stops at the first chip past that bound, so the
// items it keeps are bounded by ds2482::kMaxChainChips whatever the list's length.
std::optional<std::vector<ListItem>> chainItems(std::string_view list)
{
    std::vector<ListItem> items;
    for (size_t begin = 0;;) {
        const size_t end = std::min(list.find(',', begin), list.size());
        const std::string_view item = list.substr(begin, end - begin);
        const size_t bar = item.find('|');
        const std::string_view chip = trimmed(item.substr(0, bar));
        if (!chip.empty()) {
            if (items.size() == qorin_api_sim::ds2482::kMaxChainChips)
                return std::nullopt;
            ListItem& added = items.emplace_back(ListItem {std::string(chip), std::nullopt});
            if (bar != std::string_view::npos) {
                const std::string_view rest = item.substr(bar + 1);
                added.file = std::string(rest.substr(0, rest.find('|')));
            }
        }
        if (end == list.size())
            return items;
        begin = end + 1;
    }
}

// The EEPROM content of a TEDS file a client names, read as every client's file is (a regular
// file, never waited for, within the folders a client's name may reach); empty when the file
// cannot be used or has no such region. Boost's hex decode errors for region data that is no
// hex byte text.
std::optional<std::vector<uint8_t>> tedsFileContent(const std::string& name)
{
    std::string path;
    std::string text;
    if (uni::clientReadPath(name, path) != ERR_NONE || uni::readFileSafely(path, maxTedsFileBytes, text))
        return std::nullopt;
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
    return installOneWireDevices(board, channel, std::move(devices));
}

uint32_t QorinSystemSim::setOneWireDevices(int board, int channel, const std::string& list)
{
    if (configurableBoard(board) == nullptr)
        return ApiFailed;
    const std::optional<std::vector<one_wire_list::ListItem>> items = one_wire_list::chainItems(list);
    if (!items)
        return ApiFailed;
    std::vector<std::shared_ptr<IfOWDevice>> devices;
    for (const one_wire_list::ListItem& item : *items) {
        std::vector<uint8_t> content;
        if (item.file) {
            std::optional<std::vector<uint8_t>> fromFile = one_wire_list::tedsFileContent(*item.file);
            if (!fromFile)
                return static_cast<uint32_t>(ERROR_XML_FILE_NOT_FOUND);
            content = std::move(*fromFile);
        }
        std::shared_ptr<IfOWDevice> device = createOneWireDevice(item.chip, content);
        if (!device)
            return ApiFailed;
        devices.push_back(std::move(device));
    }
    return installOneWireDevices(board, channel, std::move(devices));
}

uint32_t QorinSystemSim::installOneWireDevices(int board, int channel,
                                              std::vector<std::shared_ptr<IfOWDevice>> devices)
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
        // Only a DS2482 chains several chips on one channel; the list replaces its chain.
        auto chain = std::dynamic_pointer_cast<qorin_api_sim::ds2482::Device>(found.bridge);
        if (!chain)
            return ApiFailed;
        chain->setDevices(bridgeChannel, std::move(devices));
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
