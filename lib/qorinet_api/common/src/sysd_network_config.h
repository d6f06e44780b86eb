#pragma once

// In-memory model of the systemd-networkd unit file of the node's port: sections of key/value
// pairs, the few edits the Ethernet configuration needs, the node's standard shape, and text.

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace qorinet_api {

class SysDNetworkConfig {
public:
    enum class Section : int32_t { Match = 0, Network = 1, Route = 2, Link = 3, Other = 4 };
    enum class Key : int32_t {
        Name = 0,
        DHCP = 1,
        LinkLocalAddressing = 2,
        Address = 3,
        Destination = 4,
        Type = 5,
        MACAddress = 6,
        Other = 7,
    };

    // name: the text read for an Other key (empty for known keys), rendered as read.
    struct KeyValue {
        Key key;
        std::string value;
        std::string name;

        bool operator==(const KeyValue& other) const = default;
    };
    using KeyList = std::vector<KeyValue>;

    struct SectionEntry {
        Section kind;
        KeyList keys;
        std::string name;  // the text read for an Other section

        bool operator==(const SectionEntry& other) const = default;
    };

    static constexpr char kDefaultInterface[] = "eth0";
    static constexpr char kMulticastRoute[] = "224.1.1.1/4";

    SysDNetworkConfig() = default;
    explicit SysDNetworkConfig(const std::string& path);

    static std::string sectionName(Section section);
    static Section sectionFromName(const std::string& name);
    static std::string keyName(Key key);
    static Key keyFromName(const std::string& name);

    // A file that cannot be read leaves the model empty.
    void load(const std::string& path);
    void parse(std::istream& input);

    // (position, found) of the first section of the kind.
    std::pair<size_t, bool> findSection(Section kind) const;
    // Some pair DHCP=ipv4 exactly.
    bool isDhcp() const;
    bool operator==(const SysDNetworkConfig& other) const { return sections_ == other.sections_; }
    bool operator!=(const SysDNetworkConfig& other) const { return !(*this == other); }

    void addSection(Section kind, KeyList keys);
    void ensureSection(Section kind);
    static void setKey(KeyList& keys, Key key, const std::string& value);
    static void eraseKey(KeyList& keys, Key key);
    void setDhcp(const std::string& value);
    void setAddress(const std::string& text);
    void setLinkLocalAddressing(const std::string& value);
    void removeLinkLocalAddressing();
    void setRouteDestination(const std::string& value);
    void addRouteType(const std::string& value);
    // Brings the model into the node's standard shape; a normalised model stays as it is.
    void normalize();

    // Normalises the model, then renders it.
    std::string toString();

    const std::vector<SectionEntry>& sections() const { return sections_; }
    const std::string& path() const { return path_; }

private:
    template <class Edit>
    void forEachSection(Section kind, Edit edit);
    // The section of a kind whose first pair of the key holds the value, else the first section
    // of the kind: the one normalisation shaped on an earlier pass.
    SectionEntry* preferredSection(Section kind, Key key, const std::string& value);

    std::vector<SectionEntry> sections_;
    std::string path_;
};

} // namespace qorinet_api
