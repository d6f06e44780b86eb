// Enclosure list and the choice between hardware and simulation at start-up, the simulated
// boards with their CAN and UART data, and the stored enclosure content.

#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/config/library_files.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/api/qorin_main/qorin_main.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/low_level_api/pci_enum/pci_locations.h"
#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/sim/can/qorin_parse_can.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"
#include "qorin_api/top_level_api/updaters/gps/nmea_utils.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace enclosure_setup_detail {

namespace fs = std::filesystem;

// Read limit for the enclosure store: 1024 bytes make at most 512 words for loadFromRawWords.
constexpr size_t kEnclosureStoreBytes = 1024;
// An enclosure image is far smaller; more is not read.
constexpr size_t kRedirectFileBytes = 64 * 1024;
// Lines taken from one simulation data file.
constexpr size_t kMaxDataLines = 1U << 20;

// Turns a failed lookup into an empty string, which each caller here tests before it builds a
// path; an empty base would make the name relative to the working directory.
std::string configDirectory()
{
    std::string directory;
    if (uni::getConfigDirectory(directory) != 0)
        return {};
    return directory;
}

// Copies the bytes in the machine's own byte order. An odd last byte is dropped: 5 bytes give 5 /
// 2 = 2 words and the fifth is ignored. Empty input gives an empty vector and skips the memcpy,
// whose pointers must not be null.
std::vector<uint16_t> wordsOf(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> words(bytes.size() / 2);
    if (!words.empty())
        std::memcpy(words.data(), bytes.data(), words.size() * sizeof(uint16_t));
    return words;
}

// False means that the file could not be opened. An empty file gives true and empty bytes, and a
// file longer than limit is cut at limit without notice.
bool readBounded(const fs::path& path, size_t limit, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(limit, 0);
    // A file shorter than limit ends this read with the fail bit set, so gcount and not the stream
    // state tells how much arrived: 100 bytes read against a limit of 1024 shrink the buffer to
    // 100.
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

// The redirect file in the configuration directory; empty when it is named otherwise or
// cannot be read.
std::vector<uint8_t> readRedirectFile(const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (!isEnclosureRedirectName(name)) {
        QORIN_LOG_WARNING("Enclosure redirect file refused, it must be a file name in the configuration "
                          "directory that is none of the library's own:  std::string name = '{}',",
                          name);
        return bytes;
    }
    const std::string directory = configDirectory();
    if (directory.empty() || !readBounded(fs::path(directory) / name, kRedirectFileBytes, bytes))
        bytes.clear();
    return bytes;
}

// Simulation data files lie beside the library or in the configuration directory; names that
// leave them are refused.
std::optional<std::ifstream> openSimulationData(const std::string& name)
{
    const fs::path path(name);
    // Each part is compared as a whole, so "a/../b" is refused like "../b", while "a..b" passes.
    bool climbs = false;
    for (const fs::path& part : path)
        climbs = climbs || part == "..";
    if (path.is_absolute() || climbs || name.empty()) {
        QORIN_LOG_WARNING("Simulation data file refused, it must be named relative to the library or the "
                          "configuration directory:  std::string name = '{}',",
                          name);
        return std::nullopt;
    }
    // The library's own directory is tried first, so a file present in both places is taken from
    // beside the library. A directory that is not known is left out.
    std::vector<fs::path> candidates;
    const std::string library = DocumentCache::currentLocations()->apiLibraryPath();
    if (!library.empty())
        candidates.push_back(fs::path(library).parent_path() / path);
    if (const std::string directory = configDirectory(); !directory.empty())
        candidates.push_back(fs::path(directory) / path);
    for (const fs::path& candidate : candidates) {
        std::ifstream in(candidate);
        if (in)
            return in;
    }
    return std::nullopt;
}

// The common fallback: one enclosure with data source 0. buildEnclosureList also starts from it
// for the second family and then sets family, slot count and identity.
void useDefaultEnclosure(QorinEnclosureMgr& enclosures)
{
    enclosures.setEnclosureCount(1);
    enclosures.setDataSource(0);
    enclosures.resetDefaultEnclosure();
}

// Prefers identification data; only when that reports no enclosure does a trial enumeration decide
// between the default enclosure and a real list.
void identifyOrEnumerate(QorinEnclosureMgr& enclosures)
{
    enclosures.prepareIdentification();
    int32_t count = 0;
    enclosures.readIdentification(count, nullptr, 0);
    if (count != 0) {
        enclosures.setDataSource(1);
    } else {
        enclosures.enumerateEnclosures();
        const uint64_t found = enclosures.getEnclosureCount();
        const uint32_t family = enclosures.getEnclosure(0).getEncFamily();
        // A single enclosure of unknown or FENRA family counts as nothing found. Two enclosures
        // pass even if the first is unknown, because the family matters only for a count of 1.
        if (found == 0 || (found == 1 && (family == ENC_FAMILY_UNKNOWN || family == ENC_FAMILY_FENRA))) {
            useDefaultEnclosure(enclosures);
            return;
        }
    }
    // After a trial enumeration count is still 0, so the number it found is reset before the list
    // is enumerated again, now with the merge setting taken over.
    enclosures.setEnclosureCount(static_cast<uint64_t>(count));
    enclosures.setMergeToSingleEnclosure(apiRuntimeSettings().mergeToSingleEnclosure);
    enclosures.enumerateEnclosures();
}

// Takes the first source that applies: the enclosure store, the redirect file, the second family's
// fixed enclosure, then identification or enumeration. The first three return early, so a readable
// store hides a configured redirect.
void buildEnclosureList(QorinEnclosureMgr& enclosures, bool secondFamily)
{
    const std::string redirect = QorinConfig::instance().getString(kEnclosureRedirectKey);
    std::vector<uint8_t> stored;
    if (readEnclosureStore(stored)) {
        enclosures.setEnclosureCount(1);
        const std::vector<uint16_t> words = wordsOf(stored);
        // A store that was read but cannot be loaded gives the default enclosure; the redirect is
        // not tried in its place.
        if (enclosures.loadFromRawWords(words.data(), words.size()))
            enclosures.setDataSource(0);
        else
            useDefaultEnclosure(enclosures);
        return;
    }
    if (!redirect.empty()) {
        const std::vector<uint16_t> words = wordsOf(readRedirectFile(redirect));
        enclosures.setDataSource(2);
        enclosures.setEnclosureCount(1);
        enclosures.loadFromRawWords(words.data(), words.size());
        return;
    }
    if (secondFamily) {
        useDefaultEnclosure(enclosures);
        QorinEnclosure& first = enclosures.getEnclosure(0);
        first.setEncFamily(ENC_FAMILY_PELTRA);
        first.setUserSlotCnt(1);
        first.setEncIdent(0x01FFFFF0);
        return;
    }
    identifyOrEnumerate(enclosures);
}

} // namespace enclosure_setup_detail

using namespace enclosure_setup_detail;

// Builds the list only when "simulation/mode" is configured and simulation is not forced. The XML
// documents are generated either way, from whatever the manager then holds.
int QorinMain::initEnclosures()
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    const QorinConfig& config = QorinConfig::instance();
    if (config.contains("simulation/mode")) {
        const ApiSimulationMode mode = ParseSimMode(config.getString("simulation/mode"));
        // Forced simulation asks no hardware.
        if (mode != SIMMODE_FORCE) {
            const int pciCount = PciGetDeviceCount();
            // The second device family is asked for only when no PCI device was counted; the &&
            // skips the call otherwise.
            const bool secondFamily = pciCount == 0 && TirvoGetDeviceCount() != 0;
            // With simulation off the list is built even if no device was counted. In the
            // remaining modes zero devices leave the list as it is.
            if (mode == SIMMODE_OFF || pciCount != 0 || secondFamily)
                buildEnclosureList(enclosures, secondFamily);
        }
    }
    return GenerateEnclosureXMLs();
}

int GenerateEnclosureXMLs()
{
    QORIN_TRACE_ITEMS(3);
    if (!QorinEnclosureMgr::hasInstance())
        throw std::runtime_error("Singleton not instantiated");
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    // The smaller of the two numbers keeps the index inside the manager's records, whatever count
    // it reports.
    const auto count = static_cast<int>(std::min<uint64_t>(enclosures.getEnclosureCount(), QorinEnclosureMgr::kRecordCount));
    for (int i = 0; i < count; ++i)
        enclosures.setEnclosurePropertyDoc(i, GenerateEnclosurePropertyXML(i));
    return 0;
}

// Sets kind to 0 for the hardware path, 1 for forced simulation and 2 when simulation steps in
// because no board was found. That last case needs SIMMODE_NORMAL, which also applies when the key
// is missing.
int QorinMain::selectSimulation(int& kind)
{
    // Cleared first so that a second start-up does not inherit the answer of an earlier one.
    simulatedBoardCount_ = 0;
    simulationActive = false;
    const QorinConfig& config = QorinConfig::instance();
    const ApiSimulationMode mode =
        config.contains("simulation/mode") ? ParseSimMode(config.getString("simulation/mode")) : SIMMODE_NORMAL;
    if (mode == SIMMODE_FORCE) {
        simulationActive = true;
        kind = 1;
        simulatedBoardCount_ = createSimulatedBoards();
    } else {
        kind = 0;
        // Kept so that a search without result can be undone: the count is put back before the
        // simulated boards are created.
        const int remembered = deviceTable().count;
        if (!QorinBoardMgr::hasInstance())
            throw std::runtime_error("Singleton not instantiated");
        const bool found = QorinBoardMgr::instance()->initBoards();
        if (!found && mode == SIMMODE_NORMAL) {
            simulationActive = true;
            kind = 2;
            deviceTable().count = remembered;
            simulatedBoardCount_ = createSimulatedBoards();
        } else if (!found) {
            simulatedBoardCount_ = 0;
        }
    }
    simulationKind_ = kind;
    return 0;
}

// Switches the device backend to the simulator, then creates boards from block 0 upward until the
// first block without a BoardName. With blocks 0, 1 and 3 named, the count is 2 and block 3 is not
// reached.
int createSimulatedBoards()
{
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    if (!QorinBoardMgr::hasInstance() || !sim::QorinSystemSim::hasInstance())
        throw std::runtime_error("Singleton not instantiated");
    int count = 0;
    // Block 128 is the virtual target's, never a created board.
    while (count < sim::QorinSystemSim::extraBoardNumber && !getBoardInfoBlock(count).BoardName.empty()) {
        createSimulatedBoard(count);
        ++count;
    }
    // Sorting orders the boards that were created, not the definitions' entry count.
    deviceTable().count = count;
    QorinBoardMgr::instance()->sortBoards();
    sim::QorinSystemSim::instance()->setupBoards(count);
    return count;
}

void createSimulatedBoard(int board)
{
    SimulationInfo& block = getBoardInfoBlock(board);
    QorinDeviceRecord& record = *deviceRecord(board);
    record.m_base_model = static_cast<int32_t>(block.BaseModel);
    record.m_board_type = static_cast<int32_t>(block.BaseModel);
    record.m_base_version = block.BaseVersion;
    record.m_connector_model = static_cast<int32_t>(block.ConModel);
    record.m_connector_version = block.ConVersion;
    // Only the low 16 bits are kept: 0x00021234 becomes 0x1234.
    record.BoardFWRevision = block.FWRevision & 0xFFFF;
    record.m_serial_no = block.SerialNumber;
    record.m_con_serial_no = block.ConSerialNumber;
    record.m_enclosure_no = block.EncNumber;
    record.m_slot_no = block.SlotNumber;
    record.m_segment_no = block.SegmentNo;
    record.m_feature_bits = static_cast<int32_t>(block.FeatureSet);
    record.m_channel_counts = block.ChannelCounts;
    record.m_acq_prop_used = 1;
    // A plain number in pointer form that must not be dereferenced: board 0 gets 1, board 3 gets
    // 4. The + 1 keeps the first board's handle from being null.
    record.DrvHandle = reinterpret_cast<void*>(static_cast<intptr_t>(board) + 1);

    // Cleared here as well, because extractCANData runs only when a file is named and old frames
    // would otherwise stay.
    block.CANDataLoaded = false;
    block.CANFrames.clear();
    if (!block.CANDataFile.empty())
        extractCANData(board);
    block.UARTReplay = false;
    // An NMEA file wins over a connector block when both are set.
    if (!block.NMEADataFile.empty())
        extractUARTData(board);
    else if (!block.ConnectorBlock.empty())
        installConnectorBlock(board);
}

// A file that is refused or not found is no error: the result is 0 and CANDataLoaded stays false.
int extractCANData(int board)
{
    QORIN_TRACE_ITEMS(3, uni::log::intItem(" int nBoardNo = %d,", board));
    SimulationInfo& block = getBoardInfoBlock(board);
    block.CANDataLoaded = false;
    block.CANFrames.clear();
    if (auto in = openSimulationData(block.CANDataFile)) {
        std::string line;
        // The limit counts lines read, not frames kept, so lines that do not parse use it up too.
        for (size_t lines = 0; lines < kMaxDataLines && std::getline(*in, line); ++lines) {
            SIMULATION_CAN_FRAME frame {};
            if (parseCan(frame, line))
                block.CANFrames.push_back(frame);
            else
                QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Unable to CAN-Parse line ",
                               (uni::log::TextItem {" std::string line = '%s',", line}));
        }
    }
    block.CANDataLoaded = !block.CANFrames.empty();
    return 0;
}

// Sorts lines by where the '$' stands: at the start it marks a plain sentence, further in a timed
// record, and lines without one are skipped. The replay is switched on only if at least one entry
// results.
int extractUARTData(int board)
{
    QORIN_TRACE_ITEMS(3);
    SimulationInfo& block = getBoardInfoBlock(board);
    block.UARTReplay = false;
    block.UARTLines.clear();
    block.UARTReplayPosition = 0;
    std::vector<std::string> sentences;
    std::vector<TimedNMEASentence> records;
    if (auto in = openSimulationData(block.NMEADataFile)) {
        std::string line;
        for (size_t lines = 0; lines < kMaxDataLines && std::getline(*in, line); ++lines) {
            const size_t dollar = line.find('$');
            if (dollar == std::string::npos)
                continue;
            if (dollar == 0)
                sentences.push_back(line);
            else
                parseTimedNMEALine(line, records);
        }
    }
    if (sentences.empty() && records.empty())
        return 0;
    // The recording repeats one second after its last step.
    block.UARTRepeatGap = 1000000;
    // Timed records win: once one was parsed, plain sentences of the same file are not replayed. A
    // record's two times are used as they stand, without NMEAStartTime.
    if (!records.empty()) {
        for (TimedNMEASentence& record : records)
            block.UARTLines.push_back({record.first, record.second, std::move(record.sentence)});
    } else {
        const NMEAEpochMap steps = rebaseNMEATimeMap(groupNMEAByTime(sentences, true, 1000), 0);
        for (const auto& [milliseconds, lines] : steps) {
            // Steps count milliseconds, the replay microseconds: step 2000 with an NMEAStartTime
            // of 500000 gives 2000 * 1000 + 500000 = 2500000. All sentences of a step become one
            // entry.
            const uint64_t time = milliseconds * 1000 + block.NMEAStartTime;
            block.UARTLines.push_back({time, time, joinNMEALines(lines)});
        }
    }
    block.UARTReplay = !block.UARTLines.empty();
    return 0;
}

// Only switches the replay on; no UARTLines are filled here.
int installConnectorBlock(int board)
{
    QORIN_TRACE_ITEMS(3);
    getBoardInfoBlock(board).UARTReplay = true;
    return 0;
}

// buffer is replaced only on success, so the caller's content survives a missing directory or
// file. An empty store file still counts as read.
bool readEnclosureStore(std::vector<uint8_t>& buffer)
{
    const std::string directory = configDirectory();
    if (directory.empty())
        return false;
    std::vector<uint8_t> bytes;
    if (!readBounded(fs::path(directory) / library_files::kEnclosureStore, kEnclosureStoreBytes, bytes))
        return false;
    buffer = std::move(bytes);
    return true;
}
