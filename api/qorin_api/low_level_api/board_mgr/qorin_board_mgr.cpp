/*
 * Fills the global device table at start-up and keeps a fixed array of board objects, each bound
 * by index to the record of the same number. initBoards() looks for TIRVO devices first and
 * otherwise probes the PCI devices, gives them bus, path and enclosure, sorts the table and binds
 * the boards again. The constructor installs a QorinBoardMgrAccess as the library's board access,
 * and its methods forward to the manager's boards or read the records. As binding goes by index,
 * bindAll() has to follow whatever moves records.
 */
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board_device/device_probe.h"
#include "qorin_api/low_level_api/board_device/device_table_order.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/low_level_api/pci_enum/pci_locations.h"
#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace board_mgr_detail {

void setDriverName(QorinDeviceRecord& record, const char* name)
{
    // snprintf cuts a name that is too long and still terminates it.
    std::snprintf(record.m_driver_name, sizeof record.m_driver_name, "%s", name);
}

// The record a board stands for: the one it is bound to, else the one of its number.
const QorinDeviceRecord* recordOf(const QorinBoard& board)
{
    const QorinDeviceRecord* record = board.getDeviceRecord();
    return record != nullptr ? record : deviceRecord(board.getBoardNo());
}

} // namespace board_mgr_detail

bool boardLess(const QorinBoard& a, const QorinBoard& b)
{
    const QorinDeviceRecord* ra = board_mgr_detail::recordOf(a);
    const QorinDeviceRecord* rb = board_mgr_detail::recordOf(b);
    // A board with a record goes before one without, and two without compare as equal. Answering
    // true for that pair in both directions would break the strict ordering std::stable_sort
    // relies on.
    if (ra == nullptr || rb == nullptr)
        return ra != nullptr;
    return deviceRecordLess(*ra, *rb);
}

QorinBoardMgr::QorinBoardMgr() : access_(*this)
{
    // The array has to be filled with boards before the access is installed, since callers may
    // reach them through it from then on.
    clear();
    previousAccess_ = setBoardAccess(&access_);
}

QorinBoardMgr::~QorinBoardMgr()
{
    // Puts back what was installed before this manager, so managers whose lifetimes nest have to
    // end in reverse order.
    setBoardAccess(previousAccess_);
}

QorinBoard& QorinBoardMgr::emptyBoard()
{
    // One object shared by all callers and created at the first call; a change made through the
    // reference is seen by everyone.
    static QorinBoard board;
    return board;
}

// As the calling thread sees it: the virtual build's thread sees slot 128 as well.
int QorinBoardMgr::getBoardCount() const
{
    return visibleBoardCount();
}

void QorinBoardMgr::setBoardCount(int count)
{
    // The release store lets a thread that loads the count with acquire also see the record
    // contents written before it.
    std::atomic_ref<int32_t>(deviceTable().count).store(count, std::memory_order_release);
}

QorinBoard* QorinBoardMgr::getBoardChecked(int n) const
{
    // A negative number is refused here too and appears in the message converted to size_t, so -1
    // reads as a very large number. The text follows that of std::vector::at. The pointer returned
    // is borrowed from the array and does not keep the board alive.
    if (n < 0 || n >= kBoards)
        throw std::out_of_range(
            fmt::format("vector::_M_range_check: __n (which is {}) >= this->size() (which is {})",
                        static_cast<size_t>(n), static_cast<size_t>(kBoards)));
    return boards_[static_cast<size_t>(n)].get();
}

void QorinBoardMgr::reinitBoard(QorinDeviceRecord& record)
{
    record = QorinDeviceRecord {};
}

void QorinBoardMgr::bindAll()
{
    // Covers the whole array and not just the boards counted, so places behind the count also stay
    // bound to the record of their index.
    for (int i = 0; i < kBoards; ++i)
        boards_[static_cast<size_t>(i)]->bindDevice(i, deviceRecord(i));
}

void QorinBoardMgr::clear()
{
    // The count drops to 0 first, so that the records are no longer counted while they are being
    // wiped.
    setBoardCount(0);
    for (int i = 0; i < kBoards; ++i) {
        // Boards are replaced, not reset: whoever shares ownership of an old one keeps that
        // object, while a raw pointer to it may dangle.
        auto board = std::make_shared<QorinBoard>();
        reinitBoard(*deviceRecord(i));
        board->bindDevice(i, deviceRecord(i));
        boards_[static_cast<size_t>(i)] = std::move(board);
    }
}

void QorinBoardMgr::sortBoards()
{
    // The clamp keeps the end of the sorted range inside the array, whatever the count says.
    const int count = std::clamp(getBoardCount(), 0, kBoards);
    // The boards go first because boardLess() reads their records, which must still be where the
    // boards are bound. Once SortDeviceTable() has moved the records, the old bindings no longer
    // fit and bindAll() renews them.
    std::stable_sort(boards_.begin(), boards_.begin() + count,
                     [](const std::shared_ptr<QorinBoard>& a, const std::shared_ptr<QorinBoard>& b) {
                         return boardLess(*a, *b);
                     });
    SortDeviceTable();
    bindAll();
}

void QorinBoardMgr::placeBoardsByEnclosure(int count)
{
    const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    for (int i = 0; i < count; ++i) {
        QorinDeviceRecord& record = *deviceRecord(i);
        // A negative bus number means that the location is unknown; it skips the lookup and counts
        // as not found.
        const int enclosure =
            record.m_pci_bus_no >= 0 ? enclosures.findEnclosureOfBus(static_cast<uint32_t>(record.m_pci_bus_no)) : -1;
        if (enclosure >= 0) {
            record.m_enclosure_no = enclosure;
        } else {
            // Without a match, data sources 0 and 2 put the board into enclosure 0. With source 1
            // the record keeps the number it had, and if that is -1, sorting a table of several
            // boards drops it.
            const int source = enclosures.getDataSource();
            if (source == 0 || source == 2)
                record.m_enclosure_no = 0;
        }
    }
}

std::string QorinBoardMgr::boardLine(int board, const QorinDeviceRecord& record)
{
    // The slot is printed unsigned, so an unknown slot of -1 shows as 4294967295.
    return fmt::format("Board: {}, Slot: {}, Dev: {}", board, static_cast<uint32_t>(record.m_slot_no),
                       record.m_device_path);
}

void QorinBoardMgr::logBoards(int count) const
{
    // Tested before the loop, so no line is formatted while logging is off.
    if (!uni::log::loggingEnabled.load())
        return;
    // Names initBoards as the place in the code, the function on whose behalf the lines are
    // written.
    const uni::log::SourceLocation where {__FILE__, __LINE__, "initBoards"};
    for (int i = 0; i < count; ++i)
        uni::log::aliasLogger()->write(uni::log::RecordLevel::info, where, boardLine(i, *deviceRecord(i)));
}

bool QorinBoardMgr::initBoards()
{
    // The mode that stays if no device turns up; the branches below replace it once they have
    // counted one.
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);

    if (const int tirvo = TirvoGetDeviceCount(); tirvo > 0) {
        setBoardCount(tirvo);
        DevSetBackendMode(DEV_BACKEND_TIRVO);
        // The result is held back until the records are filled and the boards bound, so a failed
        // table set-up still leaves bound boards behind.
        const bool result = TirvoInitBoardTable(tirvo);
        for (int i = 0; i < tirvo; ++i) {
            // The board is closed while its record still has the handle, which is cleared just
            // after. A device count above kBoards ends here with std::out_of_range.
            getBoardChecked(i)->close();
            QorinDeviceRecord& record = *deviceRecord(i);
            record.DrvHandle = nullptr;
            board_mgr_detail::setDriverName(record, "TIRVO");
            record.m_acq_prop_used = 1;
            record.m_enclosure_no = 0;
        }
        bindAll();
        return result;
    }

    const int devices = PciGetDeviceCount();
    // The probe takes the number of devices to try from the table, so the count and the PCI mode
    // must be set before DevProbeBoards() runs.
    setBoardCount(devices);
    if (devices > 0)
        DevSetBackendMode(DEV_BACKEND_PCI);
    std::map<int32_t, PciLocation> locations;
    BuildPciLocationMap(locations);
    for (int i = 0; i < devices; ++i) {
        getBoardChecked(i)->close();
        QorinDeviceRecord& record = *deviceRecord(i);
        record.DrvHandle = nullptr;
        board_mgr_detail::setDriverName(record, "QorinPxi");
        record.m_acq_prop_used = 1;
    }
    // No PCI device either: the count is 0, the mode is still the simulator's and the caller gets
    // false.
    if (devices == 0)
        return false;
    if (!DevProbeBoards())
        return false;

    // After the probe: a record's location is that of the device it now holds, so a device
    // that did not answer shifts no location onto its neighbour.
    const int count = std::clamp(getBoardCount(), 0, kBoards);
    // The count is read again because the probe lowers it for devices that did not answer.
    for (int i = 0; i < count; ++i) {
        QorinDeviceRecord& record = *deviceRecord(i);
        // Looked up by device number and not by index: if device 1 of three failed, record 1 now
        // holds device 2 and needs the location of device 2.
        const auto location = locations.find(static_cast<int32_t>(record.m_device_no));
        record.m_pci_bus_no = location != locations.end() ? location->second.bus : -1;
        record.m_pci_dev_no = location != locations.end() ? location->second.dev : -1;
        // Only an empty path is filled in, for instance /dev/qorin3 for device 3; one that is
        // already set stays.
        if (record.m_device_path[0] == '\0')
            std::snprintf(record.m_device_path, sizeof record.m_device_path, "/dev/qorin%u", record.m_device_no);
    }
    // The order matters: the enclosure is found from the bus number set above, the sort needs the
    // enclosure, and the boards can be bound only once the records have their final places.
    placeBoardsByEnclosure(count);
    SortDeviceTable();
    bindAll();
    // Counted once more, since sorting may have dropped boards without an enclosure.
    logBoards(std::clamp(getBoardCount(), 0, kBoards));
    uni::log::flush();
    return true;
}

// The board manager as IfBoardAccess.

QorinDeviceRecord& QorinBoardMgrAccess::record(int board)
{
    // Called for its range check alone: a bad number throws here, before the table is touched. The
    // accessors built on record() get their check this way.
    mgr_.getBoardChecked(board);
    return *deviceRecord(board);
}

QorinBoardType QorinBoardMgrAccess::getBoardType(int board)
{
    return mgr_.getBoardChecked(board)->getBoardType();
}

SimulationInfo& QorinBoardMgrAccess::getSimulationInfo(int board)
{
    return *mgr_.getSimulationInfo(board);
}

bool QorinBoardMgrAccess::getDeviceStateFlag(int board)
{
    return isAcqRunning(record(board));
}

void QorinBoardMgrAccess::setDeviceStateFlag(int board, bool running)
{
    setAcqRunning(record(board), running);
}

QorinSampleRateEntry QorinBoardMgrAccess::getSampleRateEntry(int board, int entry)
{
    // A negative entry becomes a huge index, which at() refuses along with one past the end.
    return record(board).m_sample_rates.at(static_cast<size_t>(entry));
}

int QorinBoardMgrAccess::getOperationMode(int board)
{
    return static_cast<int>(record(board).m_acq.AcqProp.OperationMode);
}

int QorinBoardMgrAccess::getExternalTrigger(int board)
{
    return static_cast<int>(record(board).m_acq.AcqProp.ExtTrigger);
}

int32_t QorinBoardMgrAccess::getDmaBuffer0Enabled(int board)
{
    return static_cast<int32_t>(record(board).m_acq.AcqProp.DMABuffer0Enabled);
}

bool QorinBoardMgrAccess::isBoardInTimingMode(int board)
{
    // The timing updaters decide this; until they exist no board is in timing mode.
    mgr_.getBoardChecked(board);
    // The board was looked up only so that a bad number throws instead of being answered with
    // false.
    return false;
}

std::shared_ptr<IfScanDescriptor> QorinBoardMgrAccess::getScanDescriptor(int board, int stream)
{
    return mgr_.getBoardChecked(board)->getScanDescriptor(stream);
}

int QorinBoardMgrAccess::getOpenResult(int board)
{
    return mgr_.getBoard(board)->getOpenResult();
}

void QorinBoardMgrAccess::resetAcqBuffers(int board)
{
    mgr_.getBoard(board)->resetAcqBuffers();
}

qorin::IfUartBackend* QorinBoardMgrAccess::getUartBackend(int board)
{
    // A borrowed pointer: the board's side keeps ownership, so the caller must not delete it or
    // hold it longer than the backend lives. Null when the board has none.
    return mgr_.getBoard(board)->getUartBackend().get();
}

std::shared_ptr<IfAcqBuffer> QorinBoardMgrAccess::getAcqBuffer(int board, int n)
{
    return mgr_.getBoardChecked(board)->getAcqBuffer(n);
}

bool QorinBoardMgrAccess::getDmaOpenFlag(int board, int n)
{
    return mgr_.getBoard(board)->getDmaOpenFlag(n);
}

void QorinBoardMgrAccess::setDmaOpenFlag(int board, int n, bool open)
{
    mgr_.getBoard(board)->setDmaOpenFlag(n, open);
}

void* QorinBoardMgrAccess::getDeviceHandle(int board)
{
    return record(board).DrvHandle;
}

can::IfCANBackend* QorinBoardMgrAccess::getCANBackend(int board)
{
    return mgr_.getBoard(board)->getCANBackend().get();
}

can::IfCANDataSimulationBackend* QorinBoardMgrAccess::getCANDataSimulationBackend(int board)
{
    // The same object as getCANBackend() returns, seen through its data simulation interface.
    return mgr_.getBoard(board)->getCANBackend().get();
}

std::string QorinBoardMgrAccess::getInternalName(int board)
{
    return mgr_.getBoardChecked(board)->getInternalName();
}

int32_t QorinBoardMgrAccess::getFeatureBits(int board)
{
    return record(board).m_feature_bits;
}

pugi::xml_node QorinBoardMgrAccess::getBaseBoardSetup(int board)
{
    return mgr_.getBoardChecked(board)->getBaseBoardSetup();
}

int QorinBoardMgrAccess::getDeviceParam(int board, int channelType)
{
    // An unlisted channel type answers 0, which a caller cannot tell from a board that has no
    // channels of a listed type.
    const QorinChannelCounts& counts = record(board).m_channel_counts;
    switch (channelType) {
    case 0:
        return counts.ai;
    case 4:
        return counts.can;
    case 5:
        return counts.canfd;
    case 7:
        return counts.uart;
    default:
        return 0;
    }
}

int QorinBoardMgrAccess::getAiChannelCount(int board)
{
    return mgr_.getBoardChecked(board)->getAiChannelCount();
}

int QorinBoardMgrAccess::RefreshBoardConfigXML(int board)
{
    // The documents service is optional here; without one the answer is -1 and nothing is
    // refreshed.
    IfBoardDocuments* documents = board_standins_detail::documents.find();
    return documents != nullptr ? documents->refreshBoardConfigXml(board) : -1;
}

std::shared_ptr<const pugi::xml_document> QorinBoardMgrAccess::getPropertyDocShared(int board)
{
    // Shared ownership lets the caller go on reading this document even if the board takes up
    // another one meanwhile.
    return mgr_.getBoardChecked(board)->getPropertyDocShared();
}

std::shared_ptr<const pugi::xml_document> QorinBoardMgrAccess::getConfigDocShared(int board)
{
    return mgr_.getBoardChecked(board)->getConfigDocShared();
}

int32_t QorinBoardMgrAccess::getBaseModelId(int board)
{
    return record(board).m_base_model;
}

bool QorinBoardMgrAccess::hasScanDescriptor(int board, int n)
{
    return mgr_.getBoardChecked(board)->hasScanDescriptor(n);
}

int QorinBoardMgrAccess::updateScanDescriptor(int board, int n)
{
    return mgr_.getBoardChecked(board)->updateScanDescriptor(n);
}

bool QorinBoardMgrAccess::setBlockCount(int board, int n, uint32_t count)
{
    return mgr_.getBoardChecked(board)->setBlockCount(n, static_cast<int32_t>(count));
}

std::optional<int> QorinBoardMgrAccess::applyAcqDataPath(int board)
{
    const auto backends = mgr_.getBoardChecked(board)->getBackends();
    // No backends and no acquisition path both end as nullopt, which keeps "nothing to update"
    // apart from a result of 0 from updateAcqDataPath().
    const auto path = backends ? backends->getAcqPath() : nullptr;
    if (!path)
        return std::nullopt;
    return path->updateAcqDataPath();
}
