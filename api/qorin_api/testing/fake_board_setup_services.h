#pragma once

#include "qorin_api/top_level_api/api_support/board_setup_services.h"

#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qn_testing {

// Stands in for the board setup services (their module replaces it) while installed: scripted results per operation and board (0 by default), a
// board whose connector default throws, and the calls with their threads recorded. Boards
// may be rebuilt on several threads at once.
class FakeBoardSetupServices : public qorin::IfBoardSetupServices {
public:
    FakeBoardSetupServices() : previous_(qorin::setBoardSetupServices(this)) {}
    ~FakeBoardSetupServices() override { qorin::setBoardSetupServices(previous_); }
    FakeBoardSetupServices(const FakeBoardSetupServices&) = delete;
    FakeBoardSetupServices& operator=(const FakeBoardSetupServices&) = delete;

    int LoadBaseEEPromXML(int board) override
    {
        if (onLoadBase)
            onLoadBase(board);
        return note("LoadBaseEEPromXML", board);
    }
    int LoadBoardEEPromData(int board) override { return note("LoadBoardEEPromData", board); }
    int LoadDefaultConEEPromXML(int board) override
    {
        if (board == throwingBoard)
            throw std::runtime_error("connector default failed");
        return note("LoadDefaultConEEPromXML", board);
    }

    // Answers of an operation, by board.
    void script(const std::string& operation, std::vector<int> byBoard)
    {
        std::lock_guard lock(mutex_);
        results_[operation] = std::move(byBoard);
    }
    std::vector<std::string> callsOf(int board) const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const Call& call : calls_)
            if (call.board == board)
                names.push_back(call.operation);
        return names;
    }
    // The boards in the order their connector default was asked for, and the threads.
    std::vector<int> connectorOrder() const
    {
        std::lock_guard lock(mutex_);
        std::vector<int> boards;
        for (const Call& call : calls_)
            if (call.operation == "LoadDefaultConEEPromXML")
                boards.push_back(call.board);
        return boards;
    }
    std::vector<std::thread::id> connectorThreads() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::thread::id> threads;
        for (const Call& call : calls_)
            if (call.operation == "LoadDefaultConEEPromXML")
                threads.push_back(call.thread);
        return threads;
    }

    int throwingBoard = -1;
    // Runs in place of reading a board's base EEPROM, after its type words were read.
    std::function<void(int)> onLoadBase;

private:
    struct Call {
        std::string operation;
        int board;
        std::thread::id thread;
    };

    int note(const char* operation, int board)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({operation, board, std::this_thread::get_id()});
        const auto found = results_.find(operation);
        if (found == results_.end() || board < 0 || static_cast<size_t>(board) >= found->second.size())
            return 0;
        return found->second[static_cast<size_t>(board)];
    }

    qorin::IfBoardSetupServices* previous_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<int>> results_;
    std::vector<Call> calls_;
};

} // namespace qn_testing
