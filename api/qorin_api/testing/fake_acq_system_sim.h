#pragma once

#include "qorin_api/sim/acq_sim/acq_policies.h"
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qn_testing {

// Scripted acquisition side for tests of the simulated board that need answers the clock
// would not give: keeps the roles, rates, buffers and running flags it is given, answers the
// sample queries from per-board scripts and logs every start and stop. The policies are the
// real table; generators are only recorded (no generator is ever made).
class FakeAcqSystemSim : public acq_sim::IfAcqSystemSim {
public:
    struct Board {
        uint32_t role = 1;
        uint32_t rate = 0;
        const acq_common::ScanDescriptor* descriptor = nullptr;
        acq_sim::MeasurementBuffer* buffer = nullptr;
        bool running = false;
        bool prepared = false;
        // Answers of samplesDue in turn; the last one repeats.
        std::deque<uint32_t> due {0};
        // Samples written and not yet freed, answered by generateAndCount.
        uint32_t unfreed = 0;
        uint32_t errorState = 0;
        uint64_t samplesSinceStart = 0;
        acq_sim::AcquisitionTime time;
        // (kind, channel) of every generator set and not removed.
        std::multiset<std::pair<int32_t, int32_t>> generators;
    };

    std::map<uint32_t, Board> boards;
    uint32_t boardCount = 0;
    uint32_t masterBoard = 0;
    std::vector<std::string> log;
    acq_sim::AcqPolicies policies;

    void setBoardCount(uint32_t count) override
    {
        boardCount = count;
        boards.clear();
        for (uint32_t n = 0; n < count; ++n)
            boards[n];
    }
    bool isPolicyKey(const std::string& key) const override { return policies.isPolicyKey(key); }
    std::string getPolicy(const std::string& key) const override { return policies.getPolicy(key); }
    void setPolicy(const std::string& key, const std::string& value) override { policies.setPolicy(key, value); }

    void setSyncRole(uint32_t board, uint32_t role) override
    {
        if (Board* b = find(board)) {
            b->role = role;
            if (role == 0)
                masterBoard = board;
        }
    }
    void setSampleRate(uint32_t board, uint32_t rate) override
    {
        if (Board* b = find(board))
            b->rate = rate;
    }
    bool setScanDescriptor(uint32_t board, const acq_common::ScanDescriptor* descriptor) override
    {
        Board* b = find(board);
        if (b == nullptr || descriptor == nullptr)
            return false;
        b->descriptor = descriptor;
        return true;
    }
    bool attachBuffer(uint32_t board, bool testOnly, acq_sim::MeasurementBuffer* buffer) override
    {
        Board* b = find(board);
        if (b == nullptr || buffer == nullptr)
            return false;
        if (!testOnly)
            b->buffer = buffer->hasMemory() ? buffer : nullptr;
        return buffer->hasMemory();
    }
    std::shared_ptr<acq_sim::IfSampleDataGenerator> setGenerator(uint32_t board, int32_t kind, int32_t channel,
                                                                 const std::string& /*name*/) override
    {
        if (Board* b = find(board); b != nullptr && b->descriptor != nullptr)
            b->generators.emplace(kind, channel);
        return nullptr;
    }
    bool removeGenerator(uint32_t board, int32_t channel, int32_t kind) override
    {
        Board* b = find(board);
        if (b == nullptr)
            return false;
        b->generators.erase({kind, channel});
        return true;
    }
    bool hasGenerator(uint32_t board, int32_t channel, int32_t kind) override
    {
        const Board* b = find(board);
        return b != nullptr && b->generators.count({kind, channel}) != 0;
    }
    uint32_t countGenerators(uint32_t board, int32_t kind) override
    {
        const Board* b = find(board);
        uint32_t count = 0;
        if (b != nullptr) {
            for (const auto& [k, channel] : b->generators)
                count += k == kind ? 1 : 0;
        }
        return count;
    }
    void clearGenerators(uint32_t board) override
    {
        if (Board* b = find(board))
            b->generators.clear();
    }
    bool prepareGeneration(uint32_t board) override
    {
        if (Board* b = find(board))
            b->prepared = true;
        return true;
    }
    bool start(uint32_t board) override
    {
        log.push_back("start " + std::to_string(board));
        if (Board* b = find(board))
            b->running = true;
        return true;
    }
    bool startSynchronized() override
    {
        log.push_back("startSynchronized " + std::to_string(masterBoard));
        for (auto& [number, board] : boards)
            board.running = true;
        return true;
    }
    bool stop(uint32_t board) override
    {
        log.push_back("stop " + std::to_string(board));
        if (Board* b = find(board))
            b->running = false;
        return true;
    }
    bool stopAll() override
    {
        log.push_back("stopAll");
        for (auto& [number, board] : boards)
            board.running = false;
        return true;
    }
    bool samplesDue(uint32_t board, uint32_t& count) override
    {
        Board* b = find(board);
        if (b == nullptr || !b->running)
            return false;
        count = b->due.front();
        if (b->due.size() > 1)
            b->due.pop_front();
        return true;
    }
    bool generateAndCount(uint32_t board, uint32_t& count) override
    {
        Board* b = find(board);
        if (b == nullptr || !b->running || b->errorState != 0)
            return false;
        count = b->unfreed;
        return true;
    }
    bool generateAndGetBlock(uint32_t board, uint8_t*& address, uint32_t& blocks) override
    {
        uint32_t count = 0;
        if (!generateAndCount(board, count))
            return false;
        const Board& b = *find(board);
        if (b.buffer != nullptr) {
            address = b.buffer->readCursor().address();
            blocks = count / static_cast<uint32_t>(std::max<uint64_t>(b.buffer->scansPerBlock(), 1));
        }
        return true;
    }
    bool freeSamples(uint32_t board, uint32_t count) override
    {
        Board* b = find(board);
        if (b == nullptr || !b->running || count > b->unfreed)
            return false;
        b->unfreed -= count;
        return true;
    }
    bool readPosition(uint32_t board, uint8_t*& address) override
    {
        Board* b = find(board);
        if (b == nullptr)
            return false;
        if (b->buffer == nullptr)
            return true;
        address = b->running ? b->buffer->readCursor().address() : b->buffer->data();
        return b->running;
    }
    uint64_t samplesSinceStart(uint32_t board) override
    {
        const Board* b = find(board);
        return b ? b->samplesSinceStart : 0;
    }
    acq_sim::AcquisitionTime acquisitionTime(uint32_t board) override
    {
        const Board* b = find(board);
        return b != nullptr && b->running ? b->time : acq_sim::AcquisitionTime {};
    }
    uint32_t errorState(uint32_t board) override
    {
        const Board* b = find(board);
        return b ? b->errorState : 2;
    }
    std::shared_ptr<acq_sim::AcqBoardTimeBase> timeBase(uint32_t /*board*/) override { return nullptr; }

private:
    Board* find(uint32_t board)
    {
        const auto it = boards.find(board);
        return board < boardCount && it != boards.end() ? &it->second : nullptr;
    }
};

} // namespace qn_testing
