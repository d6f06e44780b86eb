#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/enclosure/enclosure_data.h"
#include "qorin_api/low_level_api/enclosure_mgr/enc_sync_names.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <algorithm>
#include <memory>

namespace qorin_enclosure_mgr_detail {

const char* const kUnknownName = "Unknown";

bool sameName(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

const EncOptionDesc* findOption(const EncOptionCatalogueEntry* entry, int32_t id)
{
    if (entry == nullptr)
        return nullptr;
    const auto found = std::ranges::find(entry->options, id, &EncOptionDesc::id);
    return found == entry->options.end() ? nullptr : &*found;
}

int32_t optionIdIn(const EncOptionCatalogueEntry* entry, const std::string& name)
{
    if (entry != nullptr) {
        for (const EncOptionDesc& desc : entry->options) {
            if (sameName(desc.name, name))
                return desc.id;
        }
    }
    return QorinEnclosureMgr::kUnknownOptionId;
}

int32_t optionValueIn(const EncOptionCatalogueEntry* entry, int32_t id, const std::string& valueName)
{
    if (const EncOptionDesc* desc = findOption(entry, id)) {
        for (const EncOptionValueDesc& value : desc->values) {
            if (sameName(value.name, valueName))
                return value.value;
        }
    }
    return 0;
}

// The trimmed text of a key below the document element, or nothing when it is absent.
bool enclosureInfoText(const pugi::xml_node& root, const char* key, std::string& text)
{
    const pugi::xpath_node found = xpugi::selectNode(root, std::string("EnclosureInfo/") + key);
    if (!found)
        return false;
    text = xpugi::getValue(found);
    return true;
}

constexpr uint32_t kControllerVendorId = 0x1172;
constexpr uint32_t kControllerDeviceId = 0x0DE6;
// Placeholder identity of an enclosure found by its controllers; the controller boards'
// EEPROM documents replace it when they are rebuilt.
constexpr uint32_t kControllerEnclosureIdent = 0x01040899;
constexpr uint32_t kControllerEnclosureFamily = 2;
constexpr int32_t kUserSlotsPerController = 4;

void addBusNumbersOf(QorinEnclosure& record, const EnclosureCandidates& lists, size_t first, size_t end)
{
    for (size_t list = first; list < end; ++list) {
        for (const EnclosureEntry& entry : lists[list])
            record.addBusNumber(static_cast<uint32_t>(entry.bus));
    }
}

void takeLocationOf(QorinEnclosure& record, const EnclosureEntry& top)
{
    record.setDeviceNo(static_cast<uint32_t>(top.dev));
    record.setPCIVendorId(static_cast<uint32_t>(top.vendorId));
    record.setPCIDeviceId(static_cast<uint32_t>(top.deviceId));
}

} // namespace qorin_enclosure_mgr_detail

QorinEnclosureMgr::QorinEnclosureMgr()
{
    clear();
}

QorinEnclosure& QorinEnclosureMgr::getEnclosure(int index)
{
    if (hasRecord(index))
        return enclosures_[static_cast<size_t>(index)];
    scratch_ = QorinEnclosure();
    return scratch_;
}

const QorinEnclosure& QorinEnclosureMgr::getEnclosure(int index) const
{
    static const QorinEnclosure spare;
    if (hasRecord(index))
        return enclosures_[static_cast<size_t>(index)];
    return spare;
}

bool QorinEnclosureMgr::isValidEnclosure(int index) const
{
    if (!hasRecord(index))
        return false;
    return index == kDefaultEnclosure || static_cast<uint64_t>(index) < enclosureCount_;
}

size_t QorinEnclosureMgr::countedRecords() const
{
    return static_cast<size_t>(std::min<uint64_t>(enclosureCount_, enclosures_.size()));
}

void QorinEnclosureMgr::clear()
{
    enclosures_.clear();
    enclosures_.resize(kRecordCount);
    for (QorinEnclosure& enclosure : enclosures_)
        enclosure.reset(false);
}

int QorinEnclosureMgr::setEnclosurePropertyDoc(int index, QorinEnclosure::DocumentPtr document)
{
    using namespace qorin_enclosure_mgr_detail;
    if (!document || !isValidEnclosure(index))
        return -1;
    QorinEnclosure& enclosure = getEnclosure(index);
    enclosure.setXmlDocument(document);
    const pugi::xml_node root = document->document_element();

    std::string text;
    if (enclosureInfoText(root, "Sync", text))
        enclosure.setSync(static_cast<uint32_t>(syncCodeFromName(text)));

    int32_t number = 0;
    if (enclosureInfoText(root, "SlotNoOffset", text)) {
        uni::parseInt32(text, number, 1);
        enclosure.setSlotNoOffset(number);
    }

    number = 2;
    if (enclosureInfoText(root, "StarHubSlot", text))
        uni::parseInt32(text, number, 2);
    enclosure.setStarHubSlot(number);
    return 0;
}

int QorinEnclosureMgr::findEnclosureOfBus(uint32_t bus) const
{
    for (size_t index = 0; index < countedRecords(); ++index) {
        if (enclosures_[index].hasBusNumber(bus))
            return static_cast<int>(index);
    }
    return -1;
}

bool QorinEnclosureMgr::findEnclosureByLocation(std::span<const QorinEnclosure> records, const EnclosureEntry& location,
                                                int& index) const
{
    const size_t searched = static_cast<size_t>(std::min<uint64_t>(enclosureCount_, records.size()));
    for (size_t candidate = 0; candidate < searched; ++candidate) {
        if (records[candidate].getBusNo() == static_cast<uint32_t>(location.bus)
            && records[candidate].getDeviceNo() == static_cast<uint32_t>(location.dev)) {
            index = static_cast<int>(candidate);
            return true;
        }
    }
    return false;
}

void QorinEnclosureMgr::resetDefaultEnclosure()
{
    QorinEnclosure& enclosure = getEnclosure(0);
    enclosure.reset(true);
    enclosure.assignFromEnclosureData(EncIdentData {});
    enclosure.setUserSlotCnt(0);
    enclosure.setEncIdent(0xFFFFFFF1);
}

bool QorinEnclosureMgr::loadFromRawWords(const uint16_t* words, uint64_t wordCount)
{
    if (words == nullptr)
        return false;
    EncIdentData data;
    if (EncDecodeEnclosureData(words, wordCount, &data) != 0)
        return false;
    QorinEnclosure decoded;
    decoded.assignFromEnclosureData(data);
    getEnclosure(0) = decoded;
    return true;
}

int QorinEnclosureMgr::enumerateEnclosures()
{
    using namespace qorin_enclosure_mgr_detail;
    QORIN_TRACE_SCOPE(2, "");
    const auto root = std::make_shared<PciNode>();
    BuildPciTree(root);
    QORIN_LOG_DEBUG(" std::string mTreeRoot->toXML() = '{}',", root->toXML());
    const uint32_t controllers = root->countDevices(kControllerVendorId, kControllerDeviceId);
    root->sortChildren();
    EnclosureCandidates lists;
    HandlePciTreeNode(root, lists, false);
    // Lists without an entry name no enclosure.
    std::erase_if(lists, [](const EnclosureCandidate& list) { return list.empty(); });
    if (lists.size() > kMaxEnumeratedEnclosures) {
        for (size_t dropped = kMaxEnumeratedEnclosures; dropped < lists.size(); ++dropped)
            QORIN_LOG_WARNING("Too many enclosures, dropped the one at  int32 bus = {}, int32 dev = {},",
                              lists[dropped].front().bus, lists[dropped].front().dev);
        lists.resize(kMaxEnumeratedEnclosures);
    }

    if (controllers >= 1) {
        if (lists.empty())
            return 0;
        QORIN_LOG_DEBUG("Merging to single enclosure instance requested");
        QorinEnclosure& record = enclosures_[0];
        record.reset(true);
        record.setEncIdent(kControllerEnclosureIdent);
        record.setEncFamily(kControllerEnclosureFamily);
        record.setName("KALO3-UNKNOWN");
        record.setUserSlotCnt(kUserSlotsPerController * static_cast<int32_t>(controllers));
        record.setController(static_cast<int32_t>(controllers));
        takeLocationOf(record, lists.front().front());
        addBusNumbersOf(record, lists, 0, lists.size());
        record.setPciBusCount(0);
        enclosureCount_ = 1;
        return 0;
    }

    std::vector<QorinEnclosure> identified(kMaxEnumeratedEnclosures);
    std::vector<IfEnclosureRecord*> identifiedRecords;
    for (QorinEnclosure& record : identified)
        identifiedRecords.push_back(&record);
    _GetEnclosuresData(identifiedRecords);

    if (mergeToSingleEnclosure_ && lists.size() >= 2) {
        QORIN_LOG_DEBUG("Merging to single enclosure instance requested");
        const EnclosureEntry& top = lists.front().front();
        QorinEnclosure& record = enclosures_[0];
        record.reset(top.isBoundary);
        takeLocationOf(record, top);
        addBusNumbersOf(record, lists, 0, lists.size());
        size_t entries = 0;
        for (const EnclosureCandidate& list : lists)
            entries += list.size();
        record.setPciBusCount(static_cast<uint32_t>(entries));
        enclosureCount_ = 1;
        return 0;
    }

    for (size_t list = 0; list < lists.size(); ++list) {
        const EnclosureEntry& top = lists[list].front();
        if (top.dev == -1)
            continue;
        QorinEnclosure& record = enclosures_[list];
        int found = -1;
        if (findEnclosureByLocation(identified, top, found)) {
            record = identified[static_cast<size_t>(found)];
            record.setPCIVendorId(static_cast<uint32_t>(top.vendorId));
            record.setPCIDeviceId(static_cast<uint32_t>(top.deviceId));
        } else {
            QORIN_LOG_DEBUG("No matching enclosure found. Create new enclosure. uint32 mTmpList[0].getDeviceNo() = {}, "
                            "uint32 pTmpEnc.getPCIVendorId() = 0x{:08X}, uint32 pTmpEnc.getPCIDeviceId() = 0x{:08X},",
                            top.dev, static_cast<uint32_t>(top.vendorId), static_cast<uint32_t>(top.deviceId));
            record.reset(top.isBoundary);
            takeLocationOf(record, top);
        }
        record.setEncFamily(top.isBoundary ? 1 : 0);
        addBusNumbersOf(record, lists, list, list + 1);
        record.setPciBusCount(static_cast<uint32_t>(lists[list].size()));
    }
    enclosureCount_ = lists.size();
    return 0;
}

void* QorinEnclosureMgr::prepareIdentification()
{
    return EncInitHook();
}

int QorinEnclosureMgr::readIdentification(int32_t& count, const void* raw, int64_t size)
{
    const int result = EncScanEnclosures(&count, raw, size);
    if (result != 0)
        QORIN_LOG_WARNING("Reading the enclosure identification failed:  int result = {},", result);
    return 0;
}

int QorinEnclosureMgr::findFreeSlot(int index) const
{
    const QorinEnclosure& enclosure = getEnclosure(index);
    const int64_t last = std::min<int64_t>(int64_t {enclosure.getUserSlotCnt()} + 1, QorinEnclosure::kSlotCount - 1);
    for (int64_t position = 2; position <= last; ++position) {
        if (enclosure.getSlotValue(static_cast<uint32_t>(position)) == 0)
            return static_cast<int>(position);
    }
    return -1;
}

void QorinEnclosureMgr::clearSlotValues()
{
    for (size_t index = 0; index < countedRecords(); ++index)
        enclosures_[index].clearSlotValues();
}

const EncOptionCatalogueEntry* QorinEnclosureMgr::getOptionCatalogueEntry(int index) const
{
    const QorinEnclosure& enclosure = getEnclosure(index);
    return findOptionCatalogueEntry(enclosure.getEncType(), enclosure.getEncVersion());
}

const EncOptionCatalogueEntry* QorinEnclosureMgr::findOptionCatalogueEntry(int32_t type, int32_t version) const
{
    for (const EncOptionCatalogueEntry& entry : optionCatalogue_) {
        if (entry.encType == type && entry.encVersion == version)
            return &entry;
    }
    return nullptr;
}

std::string QorinEnclosureMgr::getOptionName(int index, int32_t id) const
{
    using namespace qorin_enclosure_mgr_detail;
    const EncOptionDesc* desc = findOption(getOptionCatalogueEntry(index), id);
    return desc != nullptr ? desc->name : kUnknownName;
}

int32_t QorinEnclosureMgr::getOptionId(int index, const std::string& name) const
{
    return qorin_enclosure_mgr_detail::optionIdIn(getOptionCatalogueEntry(index), name);
}

int32_t QorinEnclosureMgr::getOptionIdByType(int32_t type, int32_t version, const std::string& name) const
{
    return qorin_enclosure_mgr_detail::optionIdIn(findOptionCatalogueEntry(type, version), name);
}

std::string QorinEnclosureMgr::getOptionValueName(int index, int32_t id, int32_t value) const
{
    using namespace qorin_enclosure_mgr_detail;
    if (const EncOptionDesc* desc = findOption(getOptionCatalogueEntry(index), id)) {
        const auto found = std::ranges::find(desc->values, value, &EncOptionValueDesc::value);
        if (found != desc->values.end())
            return found->name;
    }
    return kUnknownName;
}

int32_t QorinEnclosureMgr::getOptionValue(int index, int32_t id, const std::string& valueName) const
{
    return qorin_enclosure_mgr_detail::optionValueIn(getOptionCatalogueEntry(index), id, valueName);
}

int32_t QorinEnclosureMgr::getOptionValueByType(int32_t type, int32_t version, int32_t id,
                                                const std::string& valueName) const
{
    return qorin_enclosure_mgr_detail::optionValueIn(findOptionCatalogueEntry(type, version), id, valueName);
}
