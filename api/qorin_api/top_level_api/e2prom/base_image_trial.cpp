#include "qorin_api/top_level_api/e2prom/base_image_trial.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"

namespace base_image_trial {

int32_t refused(int32_t code, const char* step)
{
    QORIN_LOG_WARNING("Base EEPROM document refused: {} ({})", step, LookupErrorConstantText(code));
    return code;
}

} // namespace base_image_trial

int32_t readBackThroughImage(const QorinBoard& board, const pugi::xml_document& base,
                             const xpugi::DocumentPtr& selfCal, xpugi::DocumentPtr& readBack)
{
    using base_image_trial::refused;
    const auto store = std::make_shared<E2PromAccess_Sim>();
    const auto writer = std::make_shared<E2PromMgrBaseE2Prom>();
    E2PromXMLDataMgrBaseE2Prom written;
    // The processors take their documents apart: they get copies.
    if (!writer->init(static_cast<unsigned>(board.getBoardNo()), store) || !written.init(writer) ||
        !written.selectProcessor(written.getLatestVersion()) || !written.setBaseDocument(xpugi::cloneDocument(base)) ||
        (selfCal && !written.setSelfCalDocument(xpugi::cloneDocument(*selfCal))) || !written.composeAllStreams() ||
        !writer->zipToRawStreams())
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "no EEPROM image is made of it");
    const std::shared_ptr<IfE2PromMgr> own = board.getE2PromMgr();
    const uint64_t capacity = own ? BoardEepromImage().capacity(*own) : 0;
    if (capacity != 0 && writer->imageBytes() > capacity)
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "its EEPROM image does not fit the board's EEPROM");
    writer->setSerialNumber(base.document_element().child("BoardInfo").child("SerialNumber").text().as_string());
    if (!writer->writeE2Prom())
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "its EEPROM image is not written");

    const auto reader = std::make_shared<E2PromMgrBaseE2Prom>();
    E2PromXMLDataMgrBaseE2Prom read;
    if (!reader->init(static_cast<unsigned>(board.getBoardNo()), store) || !reader->readE2Prom() ||
        !reader->unzipRawStreams() || !read.init(reader) || !read.readDocuments() || !read.getBaseDocument())
        return refused(ERROR_BASE_EEPROM_READ, "its EEPROM image does not read back");
    readBack = read.getBaseDocument();
    return ERR_NONE;
}
