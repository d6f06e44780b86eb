#pragma once

// The STM32 micro-controller of controller and timing boards as its UART boot loader answers:
// synchronisation, Read Memory, Write Memory and mass erase against the memory model. Normal
// mode answers the same commands without synchronisation, with the flash write-protected.
// The reply bytes are bounded by the board UART's receive FIFO of four of the longest replies
// one command makes, the bytes a state collects by its longest phase (Write Memory's length,
// 256 data bytes and checksum), and the memories by their fixed sizes.

#include "qorin_api/sim/mcu/mcu.h"
#include "qorin_api/sim/mcu/stm32_mmu.h"
#include "qorin_api/sim/uart/uart_receive_fifo.h"

#include <memory>
#include <string>
#include <vector>

namespace mcu_sim {

class MCUSTM32 final : public IfMCU {
public:
    static constexpr uint8_t kAck = 0x79;
    static constexpr uint8_t kNack = 0x1F;
    // The longest reply one command makes: a Read Memory's three ACKs (command, address,
    // length) and the 256 bytes read.
    static constexpr std::size_t kLongestReply = 3 + 256;
    // The reply bytes the library has not read: a reply byte that finds them full is lost, the
    // older ones stay, and the protocol goes on as if it had been sent.
    static constexpr std::size_t kReplyFifoDepth = qorin_api_sim::uart::replyFifoDepth(kLongestReply);

    // Protocol states; a state throws std::runtime_error for what it refuses, which the model
    // answers with NACK and a return to Idle.
    class State {
    public:
        explicit State(MCUSTM32& model) : model_(model) {}
        virtual ~State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        // Forgets the bytes collected and returns to the first phase.
        virtual void reset() { bytes_.clear(); }
        virtual void onByte(uint8_t byte) = 0;

    protected:
        MCUSTM32& model_;
        std::vector<uint8_t> bytes_;
    };
    class Booted;
    class Idle;
    class WriteMemory;
    class EraseMemory;
    class ReadMemory;

    // True for the controller variant ("MCU_STM32_PTP_CC2").
    explicit MCUSTM32(bool controllerVariant);
    ~MCUSTM32() override;

    void reset() override;
    void setBootMode(int32_t mode) override;
    void writeByte(uint8_t byte) override;
    bool isRxEmpty() const override;
    uint8_t readByte() override;
    std::size_t queuedReplies() const { return replies_.size(); }
    pugi::xml_node toXml(pugi::xml_node parent) const override;

    // count + 1 bytes; the memory model's errors propagate.
    std::vector<uint8_t> readMemory(uint32_t address, std::size_t count) const;
    // A write the memory model refuses changes nothing and is not reported.
    void writeMemory(uint32_t address, const std::vector<uint8_t>& bytes);
    void eraseFlash();
    std::string operationModeName() const;

    // For the states.
    void queue(uint8_t byte) { replies_.push(byte); }
    void backToIdle();
    void makeCurrent(State& state);
    State& readMemoryState();
    State& writeMemoryState();
    State& eraseMemoryState();

private:
    std::unique_ptr<Booted> booted_;
    std::unique_ptr<Idle> idle_;
    std::unique_ptr<WriteMemory> writeMemory_;
    std::unique_ptr<EraseMemory> eraseMemory_;
    std::unique_ptr<ReadMemory> readMemory_;
    State* current_ = nullptr;
    int32_t requestedMode_ = 0;
    int32_t mode_ = 0;
    stm32::Mmu mmu_;
    qorin_api_sim::uart::UartReceiveFifo replies_{kReplyFifoDepth};
};

} // namespace mcu_sim
