/*
 * Feeds a board's analog output stream back as acquisition samples for one channel.
 * attachToBoard() finds the channel in the stream's scan layout and keeps a pointer to the board's
 * output buffer; until then generate() writes nothing. Several generators may read the same stream
 * data, and only the one for the last stream channel consumes it.
 */
#include "qorin_api/sim/qorin_ao_stream_sample_generator.h"

#include "qorin_api/sim/qorin_system_sim.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {
// The output stream's scan layout.
constexpr uint32_t streamDescriptor = 1;
} // namespace

// Only the first entry is used, and at(0) throws on an empty list.
QORINAOStreamSampleGenerator::QORINAOStreamSampleGenerator(const acq_sim::ScanEntries& entries,
                                                           acq_sim::IfDataGeneratorTimeBase&)
    : entries_(entries),
      store_(entries.at(0).DataSize, acq_sim::analogWidth(entries.at(0).DataSize).mask)
{
}

bool QORINAOStreamSampleGenerator::attachToBoard(int32_t boardNumber)
{
    QorinSystemSim* system = QorinSystemSim::instance();
    boardNumber_ = boardNumber;
    QorinBoardSim* board = nullptr;
    try {
        board = &system->getBoardSim(boardNumber);
    } catch (const std::out_of_range&) {
        return true; // no board: nothing to echo
    }
    const acq_common::ScanDescriptor& layout = board->getScanDescriptor(streamDescriptor);
    const acq_common::ScanEntry& first = entries_.front();
    sourceEntry_ = layout.find(first.ChannelType, first.ChannelNr);
    // back() needs a non-empty list, hence the guard.
    if (!layout.getEntries().empty())
        lastChannel_ = sourceEntry_.ChannelNr == layout.getEntries().back().ChannelNr;
    source_ = &board->getOutputBuffer();
    return true;
}

// Reading goes through a local cursor, so the stream position moves only in the final
// advanceRead(). The last channel's generator must therefore run after the others. With 100 scans
// wanted and 64 available, 64 are copied, 36 become -1 and 64 are consumed.
void QORINAOStreamSampleGenerator::generate(acq_sim::MeasurementBuffer& buffer, int32_t scans)
{
    if (source_ == nullptr || scans <= 0 || !buffer.hasMemory() || !source_->hasMemory())
        return;
    const acq_common::ScanEntry& destinationEntry = entries_.front();
    acq_sim::MeasurementBuffer::Cursor destination = buffer.writeCursor();
    // Entry offsets count bits while cursors move in bytes: offset 32 is byte 4.
    destination.advance(destinationEntry.Offset / 8);
    // Drops the low bits that the narrower destination cannot hold. From 32 to 16 bits the shift
    // is 16, and 0x12340000 becomes 0x1234.
    const uint32_t shift = (sourceEntry_.DataSize - destinationEntry.DataSize) % 32;
    acq_sim::MeasurementBuffer::Cursor source = source_->readCursor();
    source.advance(sourceEntry_.Offset / 8);
    // Whole blocks of stream data only.
    const uint64_t available = uint64_t {source_->filledBlocks()} * source_->scansPerBlock();
    const auto count = static_cast<uint64_t>(scans);
    for (uint64_t i = 0; i < count; ++i) {
        int32_t value = -1;
        if (i < available) {
            // The cast to a signed type comes before the shift so that the sign is kept:
            // 0xFFFE0000 shifted by 16 gives -2.
            value = static_cast<int32_t>(source.word()) >> shift;
            source.advance(source_->scanSize());
        }
        store_(destination, value);
        destination.advance(buffer.scanSize());
    }
    // The other channels of the stream scan have taken their share by now.
    if (lastChannel_)
        source_->advanceRead(std::min(count, available));
}

} // namespace sim
