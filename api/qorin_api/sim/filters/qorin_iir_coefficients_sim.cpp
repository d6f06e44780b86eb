/*
 * Simulates the capture side of the IIR coefficient registers by watching writes to the address
 * registers of the board's bar 1. installRegisters takes the layout for the board type and hooks
 * onAddressWrite to its address registers. From then on a non-zero write arms a channel mask, and
 * a zero write copies the data registers into that channel's capture. The coefficient words
 * themselves stay in the register bank and are read back from it at that moment. exportState turns
 * the stored captures into XML. setBoard must come first, then installRegisters at each opening.
 */
#include "qorin_api/sim/filters/qorin_iir_coefficients_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/filters/filter_register_maps.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/register_report.h"

#include <bit>

namespace sim {

using filter_maps::IirInfoWord;

// Forgets captures, pending mask and layout, so nothing from the former board shows up in a
// report. banks_ stays null until installRegisters fetches the bars of the new board.
void QorinIIRCoefficientsSim::setBoard(QorinBoardSim* board)
{
    addressRegisters_.clear();
    dataRegisters_.clear();
    extraRegister_.clear();
    captures_.clear();
    captured_.clear();
    banks_ = nullptr;
    pendingMask_ = 0;
    pendingAddressRegister_ = 0;
    board_ = board;
}

// Rebuilds only the layout. The captures, the captured_ flags and the pending mask outlive a
// reopening, so a lone 0 written afterwards can still capture.
void QorinIIRCoefficientsSim::installRegisters()
{
    banks_ = &board_->bars();
    // The list still holds the previous layout here, so this must run before it is cleared.
    // Without it a reopening would leave old observers beside the new ones. After setBoard the
    // list is empty and nothing is removed.
    for (uint32_t address : addressRegisters_)
        banks_->removeObservers(QorinBarSim::bar1, address, this);
    addressRegisters_.clear();
    dataRegisters_.clear();
    wordsPerDataRegister_.clear();
    extraRegister_.clear();

    const int board = static_cast<int>(board_->boardNumber());
    const QorinBoardType type = boardAccess().getBoardType(board);
    // Feature bits shape the layout of TAT_73XX_MULTI only; other types are looked up with 0.
    const filter_maps::IirLayout layout =
        filter_maps::iirLayoutFor(type, type == TAT_73XX_MULTI ? boardAccess().getFeatureBits(board) : 0);
    for (const filter_maps::IirAddressRegister& address : layout.addressRegisters) {
        addressRegisters_.push_back(address.address);
        dataRegisters_[address.address].assign(address.dataRegisters.begin(), address.dataRegisters.end());
        wordsPerDataRegister_[address.address] = address.wordsPerDataRegister;
        if (address.extraRegister != 0)
            extraRegister_[address.address] = address.extraRegister;
    }

    if (layout.infoWord != IirInfoWord::Untouched) {
        banks_->removeHandler(QorinBarSim::bar1, filter_maps::iirInfoRegister);
        if (layout.infoWord == IirInfoWord::Fixed) {
            banks_->installHandler(QorinBarSim::bar1, filter_maps::iirInfoRegister,
                                   [](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return filter_maps::iirInfoFull; });
        } else {
            // The lambda asks for the feature bits at each read, so a change after opening shows
            // in the next answer. It holds the board number by value and does not depend on this
            // object.
            banks_->installHandler(QorinBarSim::bar1, filter_maps::iirInfoRegister,
                                   [board](QorinBarSim&, uint32_t, uint32_t, uint32_t) {
                                       return filter_maps::iirInfoFromFeatureBits(boardAccess().getFeatureBits(board));
                                   });
        }
    }

    for (uint32_t address : addressRegisters_)
        banks_->addObserver(QorinBarSim::bar1, address, this, &QorinIIRCoefficientsSim::onAddressWrite);
}

uint32_t QorinIIRCoefficientsSim::readWord(uint32_t offset)
{
    uint32_t value = 0;
    banks_->readRegister(QorinBarSim::bar1, offset, value, false);
    return value;
}

void QorinIIRCoefficientsSim::onAddressWrite(QorinBarSim&, uint32_t, uint32_t offset, uint32_t value)
{
    if (value != 0) {
        pendingMask_ = value;
        pendingAddressRegister_ = offset;
        return;
    }
    // A zero with no mask armed has no channel to capture for.
    if (pendingMask_ == 0)
        return;
    // Only the lowest channel of the mask is captured.
    const auto channel = static_cast<uint32_t>(std::countr_zero(pendingMask_));
    // The mask is non-zero here, so the channel lies between 0 and 31. Mask 0x6 gives channel 1,
    // and both vectors grow to two elements so that one index fits both.
    if (captures_.size() < channel + 1) {
        captures_.resize(channel + 1);
        captured_.resize(channel + 1);
    }
    std::vector<Entry>& entries = captures_[channel][offset];

    const uint32_t pending = pendingAddressRegister_;
    const auto data = dataRegisters_.find(pending);
    const auto words = wordsPerDataRegister_.find(pending);
    if (data == dataRegisters_.end() || words == wordsPerDataRegister_.end())
        return;
    entries.clear();
    // The flag belongs to the channel, not to the address register: once a channel was captured
    // through one register, its first capture through another records the real first word.
    const bool firstCapture = !captured_[channel];
    for (uint32_t dataRegister : data->second) {
        for (uint32_t i = 0; i < words->second; ++i) {
            const uint32_t word = dataRegister + 4 * i;
            // The very first word of a channel's first capture records 0.
            const bool zeroed = firstCapture && word == data->second.front();
            entries.push_back({word, zeroed ? 0 : readWord(word)});
        }
    }
    const auto extra = extraRegister_.find(pending);
    if (extra != extraRegister_.end())
        entries.push_back({extra->second, readWord(extra->second)});
    captured_[channel] = true;
}

// The pointer leads into the stored capture, so a later capture of the same channel and register
// changes what it shows, and setBoard invalidates it.
const std::vector<QorinIIRCoefficientsSim::Entry>* QorinIIRCoefficientsSim::capture(uint32_t channel,
                                                                                    uint32_t addressRegister) const
{
    if (channel >= captures_.size())
        return nullptr;
    const auto found = captures_[channel].find(addressRegister);
    return found != captures_[channel].end() ? &found->second : nullptr;
}

pugi::xml_node QorinIIRCoefficientsSim::exportState(pugi::xml_node node, uint32_t channelMask)
{
    for (uint32_t channel = 0; channel < 32; ++channel) {
        if (((channelMask >> channel) & 1) == 0)
            continue;
        // Channels without a capture still get one element per address register, just without
        // Register children. Ctrl_Offset is written in decimal, so 0x2F0 appears as 752.
        for (uint32_t address : addressRegisters_) {
            pugi::xml_node element = node.append_child("IIRCoefficients");
            element.append_attribute("Channel").set_value(channel);
            element.append_attribute("Ctrl_Offset").set_value(address);
            if (const std::vector<Entry>* entries = capture(channel, address)) {
                for (const Entry& entry : *entries)
                    describeRegister(element.append_child("Register"), entry.offset, entry.value);
            }
        }
    }
    return node;
}

} // namespace sim
