#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Small value types a board keeps and hands out: its peripheral devices, per-channel slot
// tables, EEPROM documents with their origin, EEPROM error counts and self-test result slots.

using XmlDocumentPtr = std::shared_ptr<pugi::xml_document>; // as xpugi::DocumentPtr

// One device attached to a board (a connection box, for one), with its EEPROM document.
class PeripheralDevice {
public:
    PeripheralDevice(uint32_t model, std::string name, XmlDocumentPtr eepromDoc)
        : model_(model), name_(std::move(name)), eepromDoc_(std::move(eepromDoc))
    {
    }

    uint32_t getModel() const { return model_; }
    std::string getName() const { return name_; }
    XmlDocumentPtr getEEPromDoc() const { return eepromDoc_; }
    void setEEPromDoc(XmlDocumentPtr doc) { eepromDoc_ = std::move(doc); }

    // Model and name decide; the documents are not compared.
    bool operator==(const PeripheralDevice& other) const { return model_ == other.model_ && name_ == other.name_; }

private:
    uint32_t model_;
    std::string name_;
    XmlDocumentPtr eepromDoc_;
};

// N shared-pointer slots; an index past the end reads null and is ignored on writes.
template <class T, size_t N>
class SlotTable {
public:
    static constexpr size_t size = N;

    T* get(size_t index) const { return index < N ? slots_[index].get() : nullptr; }
    void set(size_t index, std::shared_ptr<T> value)
    {
        if (index < N)
            slots_[index] = std::move(value);
    }
    void clear()
    {
        for (auto& slot : slots_)
            slot.reset();
    }

private:
    std::array<std::shared_ptr<T>, N> slots_;
};

// One slot per channel for per-channel objects whose type is the caller's.
using ChannelSlotTable = SlotTable<void, 32>;

// "DMABuffer0" or "DMABuffer1": the property group of a DMA buffer; empty for other numbers.
std::string dmaBufferGroupName(int buffer);

// Where an EEPROM document came from.
enum E2PromSource : int32_t {
    E2PromSourceSafeDefault = 1,
    E2PromSourceDefault = 2,
    E2PromSourceSimulation = 3,
    E2PromSourceE2Prom = 4,
};

// The text of the "Source" element for a code; "UNKNOWN" for codes outside the table.
const char* e2promSourceText(int32_t source);
size_t e2promSourceTextCount();

// An EEPROM XML document with its origin, also recorded in the document itself as a "Source"
// element below the root; the copies that leave the board drop that element.
class E2PromXML {
public:
    virtual ~E2PromXML() = default;

    XmlDocumentPtr getDocument() const { return document_; }
    int32_t getSource() const { return source_; }
    // Works on the caller's document (it is shared), not on a copy.
    void set(XmlDocumentPtr document, int32_t source);
    // A full copy without "Source" elements; empty without a document.
    XmlDocumentPtr getDocumentWithoutSource() const;
    void writeSourceElement();
    static void removeSourceElements(pugi::xml_document& document);
    // A full copy of the document without its root's "Source" elements, as the base EEPROM write
    // is handed the board's documents.
    static XmlDocumentPtr copyWithoutSource(const pugi::xml_document& document);
    // Whether the two documents' roots hold the same "Source" elements, in the same order.
    static bool holdSameSource(const pugi::xml_document& document, const pugi::xml_document& other);
    void clear()
    {
        document_.reset();
        source_ = 0;
    }

private:
    XmlDocumentPtr document_;
    int32_t source_ = 0;
};

// EEPROM access errors of a board; the counters wrap around.
class E2PromAccessErrorStat {
public:
    virtual ~E2PromAccessErrorStat() = default;
    void addReadErrors(uint32_t n) { readErrors_ += n; }
    void addWriteErrors(uint32_t n) { writeErrors_ += n; }
    uint32_t getReadErrors() const { return readErrors_; }
    uint32_t getWriteErrors() const { return writeErrors_; }

private:
    uint32_t readErrors_ = 0;
    uint32_t writeErrors_ = 0;
};

// Result documents of the self tests, by slot.
using ResultSlotTable32 = SlotTable<pugi::xml_document, 32>;

// The slot counts of a self-test context in order: six named results, the 32 analog
// channels, then five tables the checks do not use.
inline constexpr std::array<size_t, 13> kSelfTestContextSlots = {1, 1, 1, 1, 1, 1, 32, 1, 16, 64, 1, 4, 4};

class SelfTestContext {
public:
    using Slot = SlotTable<pugi::xml_document, 1>;

    Slot& hardwareCheckBase() { return hardwareCheckBase_; }
    Slot& i2cCheckBase() { return i2cCheckBase_; }
    Slot& dataTransferCheck() { return dataTransferCheck_; }
    Slot& hardwareCheckConnector() { return hardwareCheckConnector_; }
    Slot& i2cCheckConPanel() { return i2cCheckConPanel_; }
    Slot& canCheck() { return canCheck_; }
    ResultSlotTable32& channelNodes() { return channelNodes_; }
    SlotTable<pugi::xml_document, 1>& further1() { return further1_; }
    SlotTable<pugi::xml_document, 16>& further16() { return further16_; }
    SlotTable<pugi::xml_document, 64>& further64() { return further64_; }
    SlotTable<pugi::xml_document, 1>& further1b() { return further1b_; }
    SlotTable<pugi::xml_document, 4>& further4() { return further4_; }
    SlotTable<pugi::xml_document, 4>& further4b() { return further4b_; }

    // Slot counts in declaration order, to check against kSelfTestContextSlots.
    std::array<size_t, 13> slotCounts() const;
    void clear();

private:
    Slot hardwareCheckBase_;
    Slot i2cCheckBase_;
    Slot dataTransferCheck_;
    Slot hardwareCheckConnector_;
    Slot i2cCheckConPanel_;
    Slot canCheck_;
    ResultSlotTable32 channelNodes_;
    SlotTable<pugi::xml_document, 1> further1_;
    SlotTable<pugi::xml_document, 16> further16_;
    SlotTable<pugi::xml_document, 64> further64_;
    SlotTable<pugi::xml_document, 1> further1b_;
    SlotTable<pugi::xml_document, 4> further4_;
    SlotTable<pugi::xml_document, 4> further4b_;
};

// Per-channel results of the balance checks: check type 3 in the first table, 4 in the second.
class BalanceSlotBlock {
public:
    ResultSlotTable32& first() { return first_; }
    ResultSlotTable32& second() { return second_; }
    // Empties the channel's slot of check type 3 or 4; other types change nothing.
    void clearResult(int checkType, size_t channel);
    void clear()
    {
        first_.clear();
        second_.clear();
    }

private:
    ResultSlotTable32 first_;
    ResultSlotTable32 second_;
};
