#include "qorin_api/top_level_api/e2prom/base_image_trial.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/base_image_notes.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"

#include <string>

namespace base_image_trial {

int32_t refused(int32_t code, const char* step)
{
    QORIN_LOG_WARNING("Base EEPROM document refused: {} ({})", step, LookupErrorConstantText(code));
    return code;
}

int32_t fitting(const QorinBoard& board, uint64_t bytes)
{
    const uint64_t capacity = baseImageCapacity(board);
    if (capacity != 0 && bytes > capacity)
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "its EEPROM image does not fit the board's EEPROM");
    return ERR_NONE;
}

// The layout the base EEPROM write writes, of a description and a self-calibration stream.
uint8_t newestLayout()
{
    return E2PromXMLDataMgrBaseE2Prom().getLatestVersion();
}

// The writer over the store, with the processor of the newest layout holding the documents as the
// base EEPROM write hands them over; false when it does not take them.
bool load(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
          const std::shared_ptr<IfE2PromAccess>& store, const std::shared_ptr<E2PromMgrBaseE2Prom>& writer,
          E2PromXMLDataMgrBaseE2Prom& data)
{
    return base && writer->init(static_cast<unsigned>(board.getBoardNo()), store) && data.init(writer) &&
           data.selectProcessor(data.getLatestVersion()) && data.setBaseDocument(base) &&
           (!selfCal || data.setSelfCalDocument(selfCal));
}

// The bytes of the one stream the base EEPROM write makes of the documents as the board holds
// them, composed as the processor of the newest layout composes it (E2PromXMLDataProcBase_V2);
// none when it makes none. The description is the self-calibration document merged over a copy of
// the base document, which takes only its "BoardInfo" and "SelfCal" children, the self-calibration
// stream a copy of that document; neither carries a root "Source", which the write leaves out.
std::optional<uint64_t> madeStreamBytes(size_t index, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal)
{
    if (!base || !selfCal)
        return std::nullopt;
    const xpugi::DocumentPtr made =
        index == kDescriptionStream ? mergeSelfCalOverBase(base, selfCal) : xpugi::cloneDocument(*selfCal);
    if (!made)
        return std::nullopt;
    E2PromXML::removeSourceElements(*made);
    const std::string text = e2promStreamText(*made);
    return zippedE2PromStreamBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The document as the board hands it to the base EEPROM write, without its "Source" elements.
xpugi::DocumentPtr asWritten(const xpugi::DocumentPtr& document)
{
    return document ? E2PromXML::copyWithoutSource(*document) : nullptr;
}

} // namespace base_image_trial

uint64_t baseImageCapacity(const QorinBoard& board)
{
    const std::shared_ptr<IfE2PromMgr> own = board.getE2PromMgr();
    return own ? BoardEepromImage().capacity(*own) : 0;
}

int32_t weighBaseImage(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                       uint64_t& bytes)
{
    using namespace base_image_trial;
    uint64_t streams = 0;
    for (const size_t index : {kDescriptionStream, kSelfCalStream}) {
        std::optional<uint64_t> stream = notedImageStream(board, index, base, selfCal);
        if (!stream) {
            stream = madeStreamBytes(index, base, selfCal);
            if (!stream)
                return refused(ERROR_BASEEEPROM_WRITE_ERROR, "no EEPROM image is made of it");
            noteImageStream(board, index, base, selfCal, *stream);
        }
        streams += *stream;
    }
    bytes = E2PromMgrCommon::imageBytesOf(newestLayout(), streams);
    return fitting(board, bytes);
}

std::optional<uint64_t> notedBaseImageBytes(const QorinBoard& board, const xpugi::DocumentPtr& base,
                                            const xpugi::DocumentPtr& selfCal)
{
    const std::optional<uint64_t> description = notedImageStream(board, kDescriptionStream, base, selfCal, true);
    const std::optional<uint64_t> selfCalStream = notedImageStream(board, kSelfCalStream, base, selfCal);
    if (!description || !selfCalStream)
        return std::nullopt;
    return E2PromMgrCommon::imageBytesOf(base_image_trial::newestLayout(), *description + *selfCalStream);
}

bool composesStreamTextOf(const QorinBoard& board, const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfCal,
                          const E2PromMgrCommon& image, size_t index)
{
    const auto writer = std::make_shared<E2PromMgrBaseE2Prom>();
    E2PromXMLDataMgrBaseE2Prom data;
    return base_image_trial::load(board, base, selfCal, std::make_shared<E2PromAccess_Sim>(), writer, data) &&
           data.composeStream(index) && writer->xmlStreamText(index) == image.xmlStreamText(index);
}

int32_t readBackThroughImage(const QorinBoard& board, const xpugi::DocumentPtr& base,
                             const xpugi::DocumentPtr& selfCal, xpugi::DocumentPtr& readBack)
{
    using namespace base_image_trial;
    const auto store = std::make_shared<E2PromAccess_Sim>();
    const auto writer = std::make_shared<E2PromMgrBaseE2Prom>();
    E2PromXMLDataMgrBaseE2Prom written;
    if (!load(board, asWritten(base), asWritten(selfCal), store, writer, written) || !written.composeAllStreams() ||
        !writer->zipToRawStreams())
        return refused(ERROR_BASEEEPROM_WRITE_ERROR, "no EEPROM image is made of it");
    for (size_t index = 0; index < writer->rawStreams().size(); ++index)
        noteImageStream(board, index, base, selfCal, writer->rawStreams()[index]->size());
    if (const int32_t refusal = fitting(board, writer->imageBytes()); refusal != ERR_NONE)
        return refusal;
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
