// One bridge reached from several threads, as two threads calling the raw I2C functions and
// the simulator installing chips would: the bridge serialises them and calls its chips under
// its own lock.

#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2482.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace ow_test::concurrency_test {

constexpr int kRounds = 200;

TEST(Ds2482Concurrency, WireCommandsWhileChipsAreInstalled)
{
    qorin_api_sim::ds2482::Device bridge(0x18, 2);
    bridge.setAddress(0x18);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            bridge.onByte(0x30, true, false);
            bridge.onByte(0xB4, false, true);
            bridge.onByte(0x30, true, false);
            bridge.onByte(0xA5, false, false);
            bridge.onByte(0xCC, false, true);
            bridge.onByte(0x30, true, false);
            bridge.onByte(0x96, false, true);
            bridge.onByte(0x31, true, false);
            uint8_t status = 0;
            bridge.read(&status, false, true);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            bridge.setDevice(0, std::make_shared<qorin_api_sim::ds2431::Device>(i));
            bridge.addDevice(1, std::make_shared<qorin_api_sim::ds2431::Device>(i));
            bridge.setDevices(0, {std::make_shared<qorin_api_sim::ds2431::Device>(i),
                                  std::make_shared<qorin_api_sim::ds2431::Device>(i + 1)});
            bridge.getDevice(0);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds / 10; ++i) {
            pugi::xml_document document;
            bridge.toXml(document);
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(bridge.getDevice(0));
    EXPECT_EQ(bridge.state(), qorin_api_sim::ds2482::State::Idle);
}

} // namespace ow_test::concurrency_test
