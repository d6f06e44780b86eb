#pragma once

#include <cstdint>
#include <memory>

namespace dma {

// A board's DMA strategy: sizes, registers and starts its acquisition buffers, and closes
// them. Answers are API result codes (0 success, negative a warning, positive an error).
class IfDmaConfig {
public:
    virtual ~IfDmaConfig() = default;
    virtual int initDma() = 0;
    virtual int closeDma() = 0;
};

// QORIN boards, and every board while the system runs simulated: two buffers in process memory.
class QorinDmaConfig : public IfDmaConfig {
public:
    explicit QorinDmaConfig(int boardNo) : boardNo_(boardNo) {}
    int initDma() override;
    int closeDma() override;

private:
    int boardNo_;
};

// Second-family boards on hardware: one buffer, a view of the driver's own.
class TirvoDmaConfig : public IfDmaConfig {
public:
    explicit TirvoDmaConfig(int boardNo) : boardNo_(boardNo) {}
    int initDma() override;
    int closeDma() override;

private:
    int boardNo_;
};

// The strategy for a board; empty above board number 128. std::runtime_error "Singleton not
// instantiated" without the board manager.
std::shared_ptr<IfDmaConfig> createDmaConfig(uint32_t boardNo);

} // namespace dma
