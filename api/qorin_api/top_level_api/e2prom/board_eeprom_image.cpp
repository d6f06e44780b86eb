#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/e2prom/base_image_notes.h"
#include "qorin_api/top_level_api/e2prom/base_image_trial.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_avalon_flash.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace board_eeprom_image_detail {

bool isAvalonFlashType(uint32_t type)
{
    return type == 0x8200000B || type == 0x8200000C || type == 0x8200000D;
}

// The counters and header of a manager this module made, besides its interface.
const E2PromMgrCommon* managerImage(const IfE2PromMgr& manager)
{
    return dynamic_cast<const E2PromMgrCommon*>(&manager);
}

// The raw streams this library last wrote to each board, by board number and stream index. The
// board rebuilds of a driver start-up read their images at once.
struct WrittenStreams {
    std::mutex mutex;
    std::map<int, std::vector<uint64_t>> byBoard;
};

WrittenStreams& writtenStreams()
{
    static WrittenStreams all;
    return all;
}

void recordWritten(const QorinBoard& board, const E2PromMgrCommon& image, size_t index)
{
    WrittenStreams& all = writtenStreams();
    const std::lock_guard lock(all.mutex);
    std::vector<uint64_t>& written = all.byBoard[board.getBoardNo()];
    if (written.size() <= index)
        written.resize(index + 1);
    written[index] = image.rawStreamDigest(index);
}

bool lastWritten(const QorinBoard& board, const E2PromMgrCommon& image, size_t index)
{
    WrittenStreams& all = writtenStreams();
    const std::lock_guard lock(all.mutex);
    const auto found = all.byBoard.find(board.getBoardNo());
    return found != all.byBoard.end() && index < found->second.size() &&
           found->second[index] == image.rawStreamDigest(index);
}

// Whether the manager read at `index` the raw stream last written there to the board, whose
// documents read from the image compose into its text again: the stream the write makes of them
// is then the one read. Any other stream, one another writer made included, tells nothing of
// theirs.
bool readsBackAsWritten(const QorinBoard& board, const E2PromMgrCommon& image, size_t index,
                        const XmlDocumentPtr& base, const XmlDocumentPtr& selfCal)
{
    return lastWritten(board, image, index) && composesStreamTextOf(board, base, selfCal, image, index);
}

} // namespace board_eeprom_image_detail

void BoardEepromImage::createManager(QorinBoard& board)
{
    const int boardNo = board.getBoardNo();
    auto mgr = std::dynamic_pointer_cast<E2PromMgrBaseE2Prom>(board.getE2PromMgr());
    if (!mgr)
        mgr = std::make_shared<E2PromMgrBaseE2Prom>();
    const std::shared_ptr<IfE2PromAccess> current = mgr->getAccess();
    const QorinDeviceRecord* record = board.getDeviceRecord();
    const uint32_t type = record != nullptr ? static_cast<uint32_t>(record->m_board_type) : 0;
    const bool simulated = isSimulatedBoard(board.getBoardNo());
    std::shared_ptr<IfE2PromAccess> access;
    if (type == static_cast<uint32_t>(kTirvoBaseModel)) {
        if (simulated && std::dynamic_pointer_cast<E2PromAccess_Sim>(current))
            access = current;
        else if (!simulated && std::dynamic_pointer_cast<E2PromAccess_File>(current))
            access = current;
        else if (simulated)
            access = std::make_shared<E2PromAccess_Sim>();
        else {
            std::string directory;
            uni::getPersistenceDirectory(directory);
            const std::string file = (std::filesystem::path(directory) / ("eeprom" + std::to_string(boardNo))).string();
            access = std::make_shared<E2PromAccess_File>(boardNo, file);
        }
    } else if (board_eeprom_image_detail::isAvalonFlashType(type)) {
        access = current ? current : std::make_shared<E2PromAccess_AvalonFlash>(boardNo);
    } else {
        access = std::make_shared<E2PromAccess_24LCXX>();
    }
    mgr->init(static_cast<unsigned>(boardNo), access);
    board.setE2PromMgr(std::move(mgr));
}

int32_t BoardEepromImage::read(QorinBoard& board)
{
    const std::shared_ptr<IfE2PromMgr> mgr = board.getE2PromMgr();
    if (!mgr)
        return ERR_INTERNAL_ERROR;
    const bool read = mgr->readE2Prom();
    board.getE2PromErrorStat().addReadErrors(static_cast<uint32_t>(mgr->getAccessRetryCount()));
    if (!read)
        return ERROR_E2PROM_I2C_ERROR;
    if (!mgr->unzipRawStreams())
        return ERR_INTERNAL_ERROR;
    E2PromXMLDataMgrBaseE2Prom data;
    if (!data.init(mgr) || !data.readDocuments())
        return ERR_INTERNAL_ERROR;
    const XmlDocumentPtr base = data.getBaseDocument();
    const XmlDocumentPtr selfCal = data.getSelfCalDocument();
    const E2PromMgrCommon* image = board_eeprom_image_detail::managerImage(*mgr);
    std::vector<size_t> asWritten;
    for (size_t index = 0; image != nullptr && index < image->rawStreams().size(); ++index)
        if (board_eeprom_image_detail::readsBackAsWritten(board, *image, index, base, selfCal))
            asWritten.push_back(index);
    board.setBaseEepromXml(base, E2PromSourceE2Prom);
    board.setSelfCalEepromXml(selfCal, E2PromSourceE2Prom);
    for (const size_t index : asWritten)
        noteImageStream(board, index, base, selfCal, image->rawStreams()[index]->size());
    return 0;
}

int32_t BoardEepromImage::write(QorinBoard& board, const XmlDocumentPtr& base, bool all)
{
    const std::shared_ptr<IfE2PromMgr> mgr = board.getE2PromMgr();
    auto* image = dynamic_cast<E2PromMgrCommon*>(mgr.get());
    if (image == nullptr)
        return ERR_INTERNAL_ERROR;
    E2PromXMLDataMgrBaseE2Prom data;
    data.init(mgr);
    const uint8_t layout = mgr->getHeaderVersion();
    const std::vector<E2PromBufferPtr> streams = image->rawStreams();
    // A refusal leaves the manager as the image is: its layout and the streams it holds.
    const auto refuse = [&data, image, layout, &streams](int32_t code) {
        data.selectProcessor(layout);
        image->setRawStreams(streams);
        return code;
    };
    if (!data.selectProcessor(data.getLatestVersion()))
        return ERR_INTERNAL_ERROR;
    if (!base || !data.setBaseDocument(base))
        return refuse(ERROR_BASEEEPROM_WRITE_ERROR);
    if (board.getSelfCalEepromXml() && !data.setSelfCalDocument(board.getSelfCalEepromXmlHandle()))
        return refuse(ERROR_BASEEEPROM_WRITE_ERROR);
    image->setSerialNumber(board.getBaseSerialNumber());
    const bool whole = all || layout != 2;
    // Only the self-calibration stream of an image of the newest layout, when not whole.
    if (whole ? !data.composeAllStreams() || !mgr->zipToRawStreams() : !data.composeStream(1) || !mgr->zipToRawStreams(1))
        return refuse(ERROR_BASEEEPROM_WRITE_ERROR);
    // Nothing is written of an image its memory cannot hold.
    if (image->imageBytes() > image->getCapacity())
        return refuse(ERROR_E2PROM_SIZE);
    const bool written = whole ? image->writeE2Prom() : mgr->writeStream(1);
    board.getE2PromErrorStat().addWriteErrors(static_cast<uint32_t>(image->getAccessRetryCount()));
    if (!written)
        return ERROR_E2PROM_I2C_ERROR;
    // The streams written are those of the board's documents. A base the board takes in place of
    // its own once written is another document, and so is the self-calibration document it takes
    // with it: no note taken here holds for them.
    for (size_t index = whole ? 0 : 1; index < image->rawStreams().size(); ++index) {
        board_eeprom_image_detail::recordWritten(board, *image, index);
        noteImageStream(board, index, board.getBaseEepromXml(), board.getSelfCalEepromXml(),
                        image->rawStreams()[index]->size());
    }
    return 0;
}

uint64_t BoardEepromImage::usedBytes(const IfE2PromMgr& manager) const
{
    const E2PromMgrCommon* image = board_eeprom_image_detail::managerImage(manager);
    return image != nullptr ? image->getBytesRead() : 0;
}

uint64_t BoardEepromImage::capacity(const IfE2PromMgr& manager) const
{
    const E2PromMgrCommon* image = board_eeprom_image_detail::managerImage(manager);
    return image != nullptr ? image->getCapacity() : 0;
}
