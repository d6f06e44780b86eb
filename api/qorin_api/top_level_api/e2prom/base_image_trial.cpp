#include "qorin_api/top_level_api/e2prom/base_image_trial.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/base_image_notes.h"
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

// The texts of the documents in the writer's streams, as the base EEPROM write composes them;
// false when none are made of them.
bool composeTexts(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                  const std::shared_ptr<IfE2PromAccess>& store, const std::shared_ptr<E2PromMgrBaseE2Prom>& writer)
{
    E2PromXMLDataMgrBaseE2Prom written;
    return base && writer->init(static_cast<unsigned>(board.getBoardNo()), store) && written.init(writer) &&
           written.selectProcessor(written.getLatestVersion()) && written.setBaseDocument(base) &&
           (!selfCal || written.setSelfCalDocument(selfCal)) && written.composeAllStreams();
}

// The image of the documents in the writer's streams; false when none is made of them.
bool compose(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
             const std::shared_ptr<IfE2PromAccess>& store, const std::shared_ptr<E2PromMgrBaseE2Prom>& writer)
{
    return composeTexts(board, base, selfCal, store, writer) && writer->zipToRawStreams();
}

int32_t composeFitting(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                       const std::shared_ptr<IfE2PromAccess>& store, const std::shared_ptr<E2PromMgrBaseE2Prom>& writer,
                       uint64_t& bytes)
{
    if (!compose(board, base, selfCal, store, writer))
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "no EEPROM image is made of it");
    bytes = writer->imageBytes();
    const uint64_t capacity = baseImageCapacity(board);
    if (capacity != 0 && bytes > capacity)
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "its EEPROM image does not fit the board's EEPROM");
    return ERR_NONE;
}

} // namespace base_image_trial

uint64_t baseImageCapacity(const QorinBoard& board)
{
    const std::shared_ptr<IfE2PromMgr> own = board.getE2PromMgr();
    return own ? BoardEepromImage().capacity(*own) : 0;
}

int32_t trialImageBytes(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                        uint64_t& bytes)
{
    return base_image_trial::composeFitting(board, base, selfCal, std::make_shared<E2PromAccess_Sim>(),
                                            std::make_shared<E2PromMgrBaseE2Prom>(), bytes);
}

bool composesTextsOf(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                     const E2PromMgrCommon& image)
{
    const auto writer = std::make_shared<E2PromMgrBaseE2Prom>();
    if (!base_image_trial::composeTexts(board, base, selfCal, std::make_shared<E2PromAccess_Sim>(), writer) ||
        writer->getXmlStreamCount() != image.getXmlStreamCount())
        return false;
    for (size_t index = 0; index < image.getXmlStreamCount(); ++index)
        if (writer->xmlStreamText(index) != image.xmlStreamText(index))
            return false;
    return true;
}

int32_t readBackThroughImage(const QorinBoard& board, const xpugi::DocumentPtr& base,
                             const xpugi::DocumentPtr& selfCal, xpugi::DocumentPtr& readBack)
{
    using base_image_trial::refused;
    if (!base)
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "no EEPROM image is made of it");
    const auto store = std::make_shared<E2PromAccess_Sim>();
    const auto writer = std::make_shared<E2PromMgrBaseE2Prom>();
    uint64_t bytes = 0;
    const int32_t fits = base_image_trial::composeFitting(board, base, selfCal, store, writer, bytes);
    if (bytes != 0)
        noteBaseImage(board, base, selfCal, bytes);
    if (fits != ERR_NONE)
        return fits;
    writer->setSerialNumber(base->document_element().child("BoardInfo").child("SerialNumber").text().as_string());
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
