#pragma once

// A list of self-measurement steps of one record type, with the board-level settings read for
// each board and channel and the acquisition block settings per board. Copies hold copies of
// everything; the readers roll a rejected description back by assigning a copy.

#include "qorin_api/top_level_api/services/self_meas/self_meas_test.h"
#include "qorin_api/units/scalar.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
class xpath_node_set;
} // namespace pugi

struct AcqBlockInfo {
    int32_t blockSize = 0;
    float sampleRate = 0.0F;
};

template <class T>
class SelfTestTestList {
public:
    using hwctestptrvec_t = std::vector<T*>;

    // 0 read, 1 unsupported format version (nothing read), 2 rejected (the list as it was).
    virtual int readTests(int32_t boardNo, int32_t channel, const pugi::xml_node& description, int32_t version,
                          const std::vector<Scalar>& ranges) = 0;
    virtual int checkHeader(const pugi::xml_node& description, int32_t version) = 0;
    virtual int readCheckpoints(int32_t boardNo, int32_t channel, int32_t version,
                                const pugi::xpath_node_set& checkpoints, const std::vector<Scalar>& ranges) = 0;

    void clear()
    {
        tests.clear();
        boardSettings.clear();
        blockMap.clear();
    }

    hwctestptrvec_t findPendingTests(const std::vector<int32_t>& boards)
    {
        return select([&boards](const T& test) {
            return test.state == eTR_Pending && std::find(boards.begin(), boards.end(), test.boardNo) != boards.end();
        });
    }
    hwctestptrvec_t findPendingTests(int32_t board) { return findPendingTests(std::vector<int32_t> {board}); }
    // At most one: the first pending step of the board with that operation.
    hwctestptrvec_t findFirstPendingTest(int32_t board, int32_t operation)
    {
        hwctestptrvec_t first;
        for (T& test : tests)
            if (test.state == eTR_Pending && test.boardNo == board && test.operation == operation) {
                first.push_back(&test);
                break;
            }
        return first;
    }
    hwctestptrvec_t findTests(int32_t board, int32_t channel)
    {
        return select([=](const T& test) { return test.boardNo == board && test.channel == channel; });
    }
    hwctestptrvec_t findBoardTests(int32_t board)
    {
        return select([=](const T& test) { return test.boardNo == board; });
    }
    // setState(state, -1) on each; true when every step took the state (also for none).
    bool setChannelState(int32_t board, int32_t channel, int32_t state) { return setAll(findTests(board, channel), state); }
    bool setBoardState(int32_t board, int32_t state) { return setAll(findBoardTests(board), state); }

    // The settings read for the board and channel; created empty when missing.
    HWChecksAITestSetupRuleList& getBoardSettings(int32_t board, int32_t channel)
    {
        return boardSettings[boardKey(board)][channelKey(channel)];
    }
    static std::string boardKey(int32_t board) { return numberedKey('B', board); }
    static std::string channelKey(int32_t channel) { return numberedKey('C', channel); }
    static std::string numberedKey(char letter, int32_t number)
    {
        std::string key(1, letter);
        key += std::to_string(number);
        return key;
    }

    std::vector<T> tests;
    std::map<std::string, std::map<std::string, HWChecksAITestSetupRuleList>> boardSettings;
    std::map<int32_t, AcqBlockInfo> blockMap;

protected:
    SelfTestTestList() = default;
    SelfTestTestList(const SelfTestTestList&) = default;
    SelfTestTestList& operator=(const SelfTestTestList&) = default;
    ~SelfTestTestList() = default;

private:
    template <class Predicate>
    hwctestptrvec_t select(Predicate predicate)
    {
        hwctestptrvec_t found;
        for (T& test : tests)
            if (predicate(test))
                found.push_back(&test);
        return found;
    }
    static bool setAll(const hwctestptrvec_t& selected, int32_t state)
    {
        bool all = true;
        for (T* test : selected)
            all = test->setState(state, -1) && all;
        return all;
    }
};
