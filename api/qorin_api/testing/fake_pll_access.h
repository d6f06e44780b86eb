#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <vector>

namespace qn_testing {

// Stands in for a board's PLL driver (the chip drivers replace it): answers what the test set
// and, on setSampleRate, records what the driver records: the oversampling factor of rate
// entry 0 and the reached rate of stream 0.
class FakePllAccess : public pll::IfPLLAccess {
public:
    explicit FakePllAccess(int boardNo) : boardNo_(boardNo) {}

    int calcResult = 0;
    double calcRate = 0.0;
    int setResult = 0;
    int divider = 1;
    double reachedRate = 0.0;
    uint32_t factor = 1;
    pll::OverClockSettings overClock {};
    std::vector<float> overClockRequests;
    std::vector<int> calcOverClocks;
    std::vector<float> setRates;

    int calcSampleRate(double* rate, int acqOverClock, int* pllDivider, float) override
    {
        calcOverClocks.push_back(acqOverClock);
        *pllDivider = divider;
        if (calcResult == 0)
            *rate = calcRate;
        return calcResult;
    }
    int setSampleRate(int* pllDivider, float rate) override
    {
        setRates.push_back(rate);
        *pllDivider = divider;
        QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardNo_);
        board->getDeviceRecord()->m_sample_rates.at(0).factor = factor;
        board->setAnalogRate(0, reachedRate);
        return setResult;
    }
    pll::OverClockSettings getOverClockSettings(float rate) override
    {
        overClockRequests.push_back(rate);
        return overClock;
    }

private:
    int boardNo_;
};

} // namespace qn_testing
