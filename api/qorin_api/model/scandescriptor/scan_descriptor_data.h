#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

// What a node of a board's scan description carries.
enum ScanDescriptorKind : int {
    Analog = 0,
    Counter = 1,
    CounterSub = 2,
    Discret = 3,
    BoardCounter = 4,
    BoardCounterSub = 5,
    CounterSubA = 7,
    CounterSubB = 8,
    CounterSubZ = 9,
    InvalidKind = 10,
};

// "Analog", "Counter", "Counter/Sub", "Discret", "BoardCounter", "BoardCounter/Sub",
// "Counter/SubA", "Counter/SubB", "Counter/SubZ"; "Unknown" for 6 and every value above 9.
const char* scanDescriptorKindName(int kind);

// One node of a board's scan description: a channel's sample (bit offset and width from the
// start of the scan) with the sub-channel nodes of a counter as children.
class ScanDescriptorData {
public:
    ScanDescriptorData() = default;
    ScanDescriptorData(std::string name, int kind, uint32_t index, uint32_t offset, uint32_t size,
                       uint32_t subChannel = 0)
        : kind_(kind), name_(std::move(name)), index_(index), offset_(offset), size_(size), subChannel_(subChannel)
    {
    }

    int getKind() const { return kind_; }
    const std::string& getName() const { return name_; }
    uint32_t getIndex() const { return index_; }
    uint32_t getOffset() const { return offset_; }
    uint32_t getSize() const { return size_; }
    uint32_t getSubChannel() const { return subChannel_; }
    const std::vector<ScanDescriptorData>& getChildren() const { return children_; }
    const char* getKindName() const { return scanDescriptorKindName(kind_); }

    void setKind(int kind) { kind_ = kind; }
    void setName(std::string name) { name_ = std::move(name); }
    void setIndex(uint32_t index) { index_ = index; }
    void setOffset(uint32_t offset) { offset_ = offset; }
    void setSize(uint32_t size) { size_ = size; }
    void setSubChannel(uint32_t subChannel) { subChannel_ = subChannel; }
    void addChild(const ScanDescriptorData& child) { children_.push_back(child); }

    // Named, not of the invalid kind, and either sized or carrying sub-channels.
    bool isValid() const;
    // The sample's bits inside the 32-bit word that holds it.
    uint32_t getBitMask() const;

    // The `Channel` element of the scan description, version 1 or 2 (version 1 places a
    // 24-bit analog sample 8 bits lower); the document holds it as its document element.
    // Empty when building failed.
    static std::shared_ptr<pugi::xml_document> toXML(const ScanDescriptorData& entry, int version);
    // That element as compact text; empty when building failed.
    static std::string toXMLString(const ScanDescriptorData& entry, int version);

private:
    int kind_ = Analog;
    std::string name_;
    uint32_t index_ = 0;
    uint32_t offset_ = 0;
    uint32_t size_ = 0;
    uint32_t subChannel_ = 0;
    std::vector<ScanDescriptorData> children_;
};

// Entry name ("AI3", "CNT0" ...) to its nodes; iterates in byte-string order of the names.
using ScanEntryMap = std::map<std::string, std::vector<ScanDescriptorData>>;
