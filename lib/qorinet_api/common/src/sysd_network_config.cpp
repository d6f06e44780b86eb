/*
 * Reads network configuration text into a list of sections with key and value pairs, lets callers
 * edit it, and writes it back in one normal form. load() replaces the whole model through parse(),
 * and the setters change every section of their kind. toString() runs normalize() first, so
 * writing also changes the model. Unknown sections and keys keep their own text and are written
 * back, while lines that hold neither a section header nor a pair are dropped.
 */
#include "qorinet_api/common/src/sysd_network_config.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <tuple>

namespace qorinet_api {

namespace {

using Section = SysDNetworkConfig::Section;
using Key = SysDNetworkConfig::Key;

// The position of a name is the numeric value of its Section, through the casts below, so table
// and enum must change together. Sections are also sorted by this value when written.
constexpr std::array<const char*, 4> kSectionNames = {"Match", "Network", "Route", "Link"};
// Paired with Key in the same way.
constexpr std::array<const char*, 7> kKeyNames = {"Name",        "DHCP", "LinkLocalAddressing", "Address",
                                                  "Destination", "Type", "MACAddress"};
constexpr char kDhcpValue[] = "ipv4";
constexpr char kFallback[] = "fallback";
constexpr char kMulticast[] = "multicast";

// Names of the known kinds; the kind after the last is Other, whose name is empty.
template <size_t N>
std::string nameAt(const std::array<const char*, N>& names, size_t index)
{
    return index < N ? names[index] : "";
}

// An unknown name gives N: among the seven key names that is 7, which the cast turns into
// Key::Other. The comparison is exact, so "dhcp" is unknown too.
template <size_t N>
size_t indexOfName(const std::array<const char*, N>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return static_cast<size_t>(found - names.begin());
}

// Empty parts are kept, so n separators give n + 1 parts: "[Match]" split at "[]" gives "",
// "Match" and "".
std::vector<std::string> splitAt(const std::string& text, const std::string& separators)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (separators.find(c) != std::string::npos)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string trim(const std::string& text)
{
    // Includes the carriage return, which a file with CRLF line ends leaves on each line because
    // it is opened in binary mode.
    constexpr char kSpace[] = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The pair a line holds, whether or not it is a section header as well.
std::optional<SysDNetworkConfig::KeyValue> pairOf(const std::string& line)
{
    const std::vector<std::string> pieces = splitAt(line, "=");
    if (pieces.size() < 2)
        return std::nullopt;
    const Key key = SysDNetworkConfig::keyFromName(pieces[0]);
    // The name is stored for unknown keys only, so pairs of a known key differ in nothing but
    // their value.
    return SysDNetworkConfig::KeyValue {key, pieces[1], key == Key::Other ? pieces[0] : std::string()};
}

// Two brackets anywhere in the line are enough: "Name=eth[0]" splits into three parts and counts
// as a header as well as a pair.
bool readsAsHeader(const std::string& line)
{
    return splitAt(line, "[]").size() >= 3;
}

// Holds references into the pair, so the result must not outlive it.
auto pairKey(const SysDNetworkConfig::KeyValue& pair)
{
    return std::tie(pair.key, pair.name, pair.value);
}

bool keyListLess(const SysDNetworkConfig::KeyList& a, const SysDNetworkConfig::KeyList& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const auto& x, const auto& y) { return pairKey(x) < pairKey(y); });
}

// Orders by the full content, so the written order does not depend on the order in which the
// sections were read or added.
bool sectionLess(const SysDNetworkConfig::SectionEntry& a, const SysDNetworkConfig::SectionEntry& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.name != b.name)
        return a.name < b.name;
    return keyListLess(a.keys, b.keys);
}

} // namespace

SysDNetworkConfig::SysDNetworkConfig(const std::string& path)
{
    load(path);
}

std::string SysDNetworkConfig::sectionName(Section section)
{
    return nameAt(kSectionNames, static_cast<size_t>(section));
}

SysDNetworkConfig::Section SysDNetworkConfig::sectionFromName(const std::string& name)
{
    return static_cast<Section>(indexOfName(kSectionNames, name));
}

std::string SysDNetworkConfig::keyName(Key key)
{
    return nameAt(kKeyNames, static_cast<size_t>(key));
}

SysDNetworkConfig::Key SysDNetworkConfig::keyFromName(const std::string& name)
{
    return static_cast<Key>(indexOfName(kKeyNames, name));
}

// A file that cannot be opened leaves an empty model and no error; normalize() then builds the
// default sections.
void SysDNetworkConfig::load(const std::string& path)
{
    path_ = path;
    sections_.clear();
    std::ifstream file(path, std::ios::binary);
    if (file)
        parse(file);
}

void SysDNetworkConfig::parse(std::istream& input)
{
    std::string line;
    while (std::getline(input, line)) {
        line = trim(line);
        // The header is handled before the pair, so a line that is both puts its pair into the
        // section it has just opened. Example: "[a=b]" opens the section "a=b" and gives it the
        // key "[a" with the value "b]".
        if (const std::vector<std::string> header = splitAt(line, "[]"); header.size() >= 3) {
            const Section kind = sectionFromName(header[1]);
            sections_.push_back({kind, {}, kind == Section::Other ? header[1] : std::string()});
        }
        // A key before the first section header has no section to join and is dropped.
        if (std::optional<KeyValue> pair = pairOf(line); pair && !sections_.empty())
            sections_.back().keys.push_back(std::move(*pair));
    }
}

// Finds the first section of the kind; without one the index is the section count and must not be
// used.
std::pair<size_t, bool> SysDNetworkConfig::findSection(Section kind) const
{
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (sections_[i].kind == kind)
            return {i, true};
    }
    return {sections_.size(), false};
}

// Looks at the pairs of every section, not just Network, and accepts only the exact value "ipv4".
bool SysDNetworkConfig::isDhcp() const
{
    for (const SectionEntry& section : sections_) {
        for (const KeyValue& pair : section.keys) {
            if (pair.key == Key::DHCP && pair.value == kDhcpValue)
                return true;
        }
    }
    return false;
}

// The name stays empty, which suits the known kinds: their header text comes from the table.
void SysDNetworkConfig::addSection(Section kind, KeyList keys)
{
    sections_.push_back({kind, std::move(keys), {}});
}

void SysDNetworkConfig::ensureSection(Section kind)
{
    if (!findSection(kind).second)
        addSection(kind, {});
}

// Overwrites the first pair of the key in place, so its position and any later pairs of that key
// stay as they are; a missing key goes to the end.
void SysDNetworkConfig::setKey(KeyList& keys, Key key, const std::string& value)
{
    for (KeyValue& pair : keys) {
        if (pair.key == key) {
            pair.value = value;
            return;
        }
    }
    keys.push_back({key, value, {}});
}

// Removes the first pair of the key only.
void SysDNetworkConfig::eraseKey(KeyList& keys, Key key)
{
    const auto found = std::find_if(keys.begin(), keys.end(), [key](const KeyValue& pair) { return pair.key == key; });
    if (found != keys.end())
        keys.erase(found);
}

// Does nothing when no section of the kind exists, so a caller that needs one must add it first.
// The edit must not add or remove sections, as the loop is walking over them.
template <class Edit>
void SysDNetworkConfig::forEachSection(Section kind, Edit edit)
{
    for (SectionEntry& section : sections_) {
        if (section.kind == kind)
            edit(section.keys);
    }
}

void SysDNetworkConfig::setDhcp(const std::string& value)
{
    // Clearing drops every pair of the section, a fixed address and unknown keys included.
    forEachSection(Section::Network, [&](KeyList& keys) {
        keys.clear();
        setKey(keys, Key::DHCP, value);
        setKey(keys, Key::LinkLocalAddressing, kFallback);
    });
}

void SysDNetworkConfig::setAddress(const std::string& text)
{
    // Clearing also removes DHCP and LinkLocalAddressing, which leaves the address as the
    // section's only pair.
    forEachSection(Section::Network, [&](KeyList& keys) {
        keys.clear();
        setKey(keys, Key::Address, text);
    });
}

void SysDNetworkConfig::setLinkLocalAddressing(const std::string& value)
{
    forEachSection(Section::Network, [&](KeyList& keys) { setKey(keys, Key::LinkLocalAddressing, value); });
}

void SysDNetworkConfig::removeLinkLocalAddressing()
{
    forEachSection(Section::Network, [](KeyList& keys) { eraseKey(keys, Key::LinkLocalAddressing); });
}

void SysDNetworkConfig::setRouteDestination(const std::string& value)
{
    forEachSection(Section::Route, [&](KeyList& keys) { setKey(keys, Key::Destination, value); });
}

void SysDNetworkConfig::addRouteType(const std::string& value)
{
    // Appends without looking for an existing pair, so each call adds one more Type.
    forEachSection(Section::Route, [&](KeyList& keys) { keys.push_back({Key::Type, value, {}}); });
}

// Prefers a section whose first pair of the key already has the value, then the first section of
// the kind, then null. The pointer leads into sections_ and is void once a section is added or the
// list is sorted.
SysDNetworkConfig::SectionEntry* SysDNetworkConfig::preferredSection(Section kind, Key key, const std::string& value)
{
    SectionEntry* first = nullptr;
    for (SectionEntry& section : sections_) {
        if (section.kind != kind)
            continue;
        if (first == nullptr)
            first = &section;
        const auto pair = std::find_if(section.keys.begin(), section.keys.end(),
                                       [key](const KeyValue& entry) { return entry.key == key; });
        if (pair != section.keys.end() && pair->value == value)
            return &section;
    }
    return first;
}

// Every step leaves a normalised model as it was, so the file is rewritten (and the network
// restarted) at most once, however many sections of a kind it holds.
void SysDNetworkConfig::normalize()
{
    // Must come first: it guarantees that preferredSection() below does not return null.
    ensureSection(Section::Match);
    // Sorting can put another Match section ahead of the one that holds this name. Always taking
    // the first would then rename one more section on the next pass.
    setKey(preferredSection(Section::Match, Key::Name, kDefaultInterface)->keys, Key::Name, kDefaultInterface);

    // Before the Network section's DHCP is decided: a DHCP pair of the Route section that goes
    // here must not count there, or the next pass, which no longer finds it, decides otherwise.
    const KeyList standardRoute = {{Key::Destination, kMulticastRoute, {}}, {Key::Type, kMulticast, {}}};
    // Compares the whole list, so an additional pair or another order makes the section
    // non-standard.
    const auto isStandardRoute = [&](const SectionEntry& section) {
        return section.kind == Section::Route && section.keys == standardRoute;
    };
    // When no Route section is standard, the first one is emptied and refilled below with
    // Destination and then Type, the order of standardRoute, so the next pass recognises it.
    if (std::none_of(sections_.begin(), sections_.end(), isStandardRoute)) {
        if (const auto [position, found] = findSection(Section::Route); found)
            sections_[position].keys.clear();
    }

    // A new Network section starts with DHCP. An existing one keeps its choice, and only
    // LinkLocalAddressing is adjusted: removed without DHCP, set to the fallback value with it.
    if (!findSection(Section::Network).second) {
        addSection(Section::Network, {});
        setDhcp(kDhcpValue);
    } else if (!isDhcp()) {
        // Every such pair, not only the first: a second pass must find nothing left to remove.
        forEachSection(Section::Network, [](KeyList& keys) {
            std::erase_if(keys, [](const KeyValue& pair) { return pair.key == Key::LinkLocalAddressing; });
        });
    } else {
        setLinkLocalAddressing(kFallback);
    }

    ensureSection(Section::Route);
    // Applies to every Route section; those not emptied above keep their other keys.
    setRouteDestination(kMulticastRoute);
    // Set, not appended: a second pass adds no further Type pair.
    forEachSection(Section::Route, [](KeyList& keys) { setKey(keys, Key::Type, kMulticast); });

    // Comes last, since it moves the sections that the steps above address by position and
    // pointer.
    std::stable_sort(sections_.begin(), sections_.end(), sectionLess);
}

// Not const, because the caller's model is normalised as well.
std::string SysDNetworkConfig::toString()
{
    normalize();
    std::string text;
    for (const SectionEntry& section : sections_) {
        const std::string header = "[" + (section.kind == Section::Other ? section.name : sectionName(section.kind)) + "]";
        text += header + "\n";
        // A header holding "=" reads back as its section's first pair as well: written again,
        // that pair would be doubled at every rewrite.
        const std::optional<KeyValue> implied = pairOf(header);
        for (size_t i = 0; i < section.keys.size(); ++i) {
            const KeyValue& pair = section.keys[i];
            // Only the first pair is compared, because parse() stores a header's own pair right
            // after opening the section; an equal pair further down is written as usual.
            if (i == 0 && implied && pair == *implied)
                continue;
            const std::string line = (pair.key == Key::Other ? pair.name : keyName(pair.key)) + "=" + pair.value;
            // Such a pair came from a header line, which is written already; written again it
            // would open one more section at every rewrite.
            if (!readsAsHeader(line))
                text += line + "\n";
        }
        // The blank line between sections yields neither a header nor a pair when read back.
        text += "\n";
    }
    return text;
}

} // namespace qorinet_api
