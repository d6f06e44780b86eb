#pragma once

#include "qorin_api/low_level_api/enclosure/enclosure_walk.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure.h"
#include "uni/singleton.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The enclosures of the node: 64 enclosure records and the default ("all") enclosure at
// index 64, the option catalogue per enclosure type and version, and how the records were
// obtained. Filled at driver start-up and read afterwards, always under the API mutex.
class QorinEnclosureMgr : public uni::Singleton<QorinEnclosureMgr> {
public:
    static constexpr int kDefaultEnclosure = 64;
    static constexpr size_t kRecordCount = 65;
    static constexpr int32_t kUnknownOptionId = static_cast<int32_t>(kEncOptionUnknownId);

    ~QorinEnclosureMgr() override = default;

    // Any index outside the records (negative ones included) gives a spare record. The
    // read-only spare always reads as constructed; the mutable one is a scratch record made
    // afresh on every call, so what is written to it is gone by the next access.
    QorinEnclosure& getEnclosure(int index);
    const QorinEnclosure& getEnclosure(int index) const;

    uint64_t getEnclosureCount() const { return enclosureCount_; }
    void setEnclosureCount(uint64_t count) { enclosureCount_ = count; }
    uint64_t incrementEnclosureCount() { return ++enclosureCount_; }
    // The default enclosure, or one below the count that has a record.
    bool isValidEnclosure(int index) const;

    bool getMergeToSingleEnclosure() const { return mergeToSingleEnclosure_; }
    void setMergeToSingleEnclosure(bool merge) { mergeToSingleEnclosure_ = merge; }
    // 0 stored identification content, 1 the identification tool, 2 a redirect file.
    int32_t getDataSource() const { return dataSource_; }
    void setDataSource(int32_t source) { dataSource_ = source; }

    // 65 constructed records, each reset with the flag clear.
    void clear();

    // Stores the enclosure property document and takes the sync kind, the slot-number
    // offset and the star-hub slot from its "EnclosureInfo". -1 for a null document or an
    // index that is neither the default enclosure nor below the count.
    int setEnclosurePropertyDoc(int index, QorinEnclosure::DocumentPtr document);

    // The lowest index below the count whose enclosure holds the bus, or -1.
    int findEnclosureOfBus(uint32_t bus) const;
    // Among the first count records of the caller's (or fewer when it holds fewer): one with
    // the location's bus and device number.
    bool findEnclosureByLocation(std::span<const QorinEnclosure> records, const EnclosureEntry& location,
                                 int& index) const;

    // Record 0 as an enclosure without identification (EncIdent 0xFFFFFFF1, no user slots).
    void resetDefaultEnclosure();
    // Decodes raw identification words into record 0, which takes construction values for
    // everything the words do not carry. False (record 0 unchanged) when they do not decode.
    bool loadFromRawWords(const uint16_t* words, uint64_t wordCount);
    // Builds the PCI node tree and makes its enclosure lists the enclosure records: one
    // synthetic enclosure when enclosure controllers are present, else one per list matched
    // against the identification records (or all merged into record 0 when asked). At most
    // kMaxEnumeratedEnclosures lists are taken; further ones are logged and dropped. Always 0.
    int enumerateEnclosures();
    static constexpr size_t kMaxEnumeratedEnclosures = 64;

    // Pass-throughs to the enclosure identification. readIdentification stores the number of
    // identification records in count and answers 0; a failing read is logged.
    void* prepareIdentification();
    int readIdentification(int32_t& count, const void* raw, int64_t size);

    void setEnclosure(int index, const QorinEnclosure& record) { getEnclosure(index) = record; }
    void resetEnclosure(int index, bool flag) { getEnclosure(index).reset(flag); }
    // The first position from 2 to UserSlotCnt + 1 (and within the slot table) that is not
    // taken, or -1.
    int findFreeSlot(int index) const;
    void clearSlotValues();
    int32_t getStarHubSlotIndex(int index) const { return getEnclosure(index).getStarHubSlotIndex(); }
    QorinEnclosure::DocumentPtr getEnclosureXmlDocument(int index) const { return getEnclosure(index).getXmlDocument(); }

    void setOptionCatalogue(std::vector<EncOptionCatalogueEntry> catalogue) { optionCatalogue_ = std::move(catalogue); }
    // Null when the catalogue has no entry for the type and version (of the enclosure).
    const EncOptionCatalogueEntry* getOptionCatalogueEntry(int index) const;
    const EncOptionCatalogueEntry* findOptionCatalogueEntry(int32_t type, int32_t version) const;
    // Names compare without regard to case. "Unknown", kUnknownOptionId or 0 when not found.
    std::string getOptionName(int index, int32_t id) const;
    int32_t getOptionId(int index, const std::string& name) const;
    int32_t getOptionIdByType(int32_t type, int32_t version, const std::string& name) const;
    std::string getOptionValueName(int index, int32_t id, int32_t value) const;
    int32_t getOptionValue(int index, int32_t id, const std::string& valueName) const;
    int32_t getOptionValueByType(int32_t type, int32_t version, int32_t id, const std::string& valueName) const;

private:
    friend class uni::Singleton<QorinEnclosureMgr>;
    QorinEnclosureMgr();

    bool hasRecord(int index) const { return index >= 0 && static_cast<size_t>(index) < enclosures_.size(); }
    // How many records the count covers.
    size_t countedRecords() const;

    std::vector<QorinEnclosure> enclosures_;
    QorinEnclosure scratch_;
    uint64_t enclosureCount_ = 0;
    std::vector<EncOptionCatalogueEntry> optionCatalogue_;
    bool mergeToSingleEnclosure_ = false;
    int32_t dataSource_ = 0;
};
