/*
 * Pins down the DMA state machine by its numeric states and answers. One test puts a fresh machine
 * into a state with setState, calls one operation and compares the answer and the resulting state.
 * The other covers the names and reset, including a state outside the known range of 0 to 5.
 */
#include "qorin_api/sim/qorin_dma_sm.h"
#include "qorin_api/sim/sim_status.h"

#include <gtest/gtest.h>

namespace qorin_dma_sm_test {

using sim::QorinDmaSM;

// The answer 512 accompanies every accepted call, while 769 and 772 come with an unchanged state.
// States outside 0 to 5 also answer 512 but stay put, so 512 alone does not prove a transition.
TEST(QorinDmaSM, TransitionTable)
{
    struct Case {
        const char* operation;
        uint32_t (QorinDmaSM::*call)();
        int32_t from, to;
        uint32_t answer;
    };
    // Start works from 1 and from 2, so open may be skipped. After an overflow (5), configure,
    // open and start are refused and close leads back to 1. Close from 4 goes to 0 instead of 1.
    const Case cases[] = {
        {"configure", &QorinDmaSM::configure, 0, 1, 512},   {"configure", &QorinDmaSM::configure, 5, 5, 772},
        {"configure", &QorinDmaSM::configure, 1, 1, 512},   {"configure", &QorinDmaSM::configure, 4, 4, 512},
        {"open", &QorinDmaSM::open, 1, 2, 512},             {"open", &QorinDmaSM::open, 0, 0, 769},
        {"open", &QorinDmaSM::open, 2, 2, 769},             {"open", &QorinDmaSM::open, 5, 5, 769},
        {"start", &QorinDmaSM::start, 1, 3, 512},           {"start", &QorinDmaSM::start, 2, 3, 512},
        {"start", &QorinDmaSM::start, 0, 0, 772},           {"start", &QorinDmaSM::start, 3, 3, 772},
        {"start", &QorinDmaSM::start, 5, 5, 772},           {"close", &QorinDmaSM::close, 2, 1, 512},
        {"close", &QorinDmaSM::close, 3, 1, 512},           {"close", &QorinDmaSM::close, 5, 1, 512},
        {"close", &QorinDmaSM::close, 4, 0, 512},           {"close", &QorinDmaSM::close, 1, 1, 512},
        {"close", &QorinDmaSM::close, 0, 0, 772},           {"overflow", &QorinDmaSM::overflow, 3, 5, 512},
        {"overflow", &QorinDmaSM::overflow, 4, 5, 512},     {"overflow", &QorinDmaSM::overflow, 2, 2, 772},
        {"overflow", &QorinDmaSM::overflow, 0, 0, 772},     {"open", &QorinDmaSM::open, 7, 7, 512},
        {"close", &QorinDmaSM::close, -1, -1, 512},         {"start", &QorinDmaSM::start, 6, 6, 512},
        {"overflow", &QorinDmaSM::overflow, 9, 9, 512},     {"configure", &QorinDmaSM::configure, 8, 8, 512},
    };
    for (const Case& c : cases) {
        QorinDmaSM dma;
        // setState takes the value unchecked, which lets the table try states such as -1 and 9.
        dma.setState(c.from);
        EXPECT_EQ((dma.*c.call)(), c.answer) << c.operation << " from " << c.from;
        EXPECT_EQ(dma.getState(), c.to) << c.operation << " from " << c.from;
    }
}

TEST(QorinDmaSM, ResetAndStateNames)
{
    const char* names[] = {"init", "configuring", "allocated", "running_usermem", "running_kernelmem", "overflow"};
    for (int32_t state = 0; state <= 5; ++state) {
        QorinDmaSM dma;
        dma.setState(state);
        EXPECT_STREQ(dma.stateName(), names[state]);
        dma.reset();
        EXPECT_EQ(dma.getState(), 0);
    }
    QorinDmaSM dma;
    // Reset returns states 0 to 5 to 0 but leaves an unknown one such as 6 in place.
    dma.setState(6);
    EXPECT_STREQ(dma.stateName(), "oops");
    dma.reset();
    EXPECT_EQ(dma.getState(), 6);
}

} // namespace qorin_dma_sm_test
