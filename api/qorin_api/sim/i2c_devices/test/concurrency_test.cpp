// Several threads on one multiplexer and its chips, as two threads calling the raw I2C
// functions and a state query would: every model serialises itself, the multiplexer takes its
// lock before its children's.

#include "qorin_api/sim/i2c_devices/cy22150.h"
#include "qorin_api/sim/i2c_devices/lm73.h"
#include "qorin_api/sim/i2c_devices/pca9546.h"
#include "qorin_api/sim/i2c_devices/tca64xx.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace i2c_test::concurrency_test {

// The final count of children depends on this number, as the second thread attaches one chip per
// round.
constexpr int kRounds = 200;

TEST(I2CDeviceConcurrency, MultiplexerChildrenAndStateReportsFromSeveralThreads)
{
    auto mux = std::make_shared<qorin_api_sim::pca9546::Device>(0x70);
    auto sensor = std::make_shared<qorin_api_sim::lm73::Device>(0x48);
    ASSERT_TRUE(sensor->setAddress(0x48));
    ASSERT_TRUE(mux->attachToChannel(0, sensor));

    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Writes control byte 0x0F to the multiplexer at 0x70, opening its four channels, then
            // reads the sensor at 0x48 through channel 0. The results are not checked, since the
            // third thread may change the sensor's transfer state in between.
            mux->onByte(0xE0, true, false);
            mux->onByte(0x0F, false, true);
            mux->onByte(0x91, true, false);
            uint8_t byte = 0;
            mux->read(&byte, false, true);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            auto expander = std::make_shared<qorin_api_sim::tca6408::Device>(0x20);
            // Configured before it is attached, while no other thread can reach it.
            expander->setAddress(0x20);
            mux->attachToChannel(i % 4, expander);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Goes to the sensor directly and bypasses the multiplexer, so only the sensor's own
            // locking orders these bytes against the first thread's.
            sensor->onByte(0x90, true, false);
            sensor->onByte(0x02, false, false);
            sensor->onByte(static_cast<uint8_t>(i), false, true);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds / 10; ++i) {
            // The document is local to the thread; only the models are shared.
            pugi::xml_document document;
            mux->toXml(document);
        }
    });
    // Joining comes before the count, so that all attachments are done, and before the locals
    // captured by reference go away.
    for (std::thread& thread : threads)
        thread.join();

    pugi::xml_document document;
    const pugi::xml_node device = mux->toXml(document);
    std::size_t children = 0;
    for (pugi::xml_node channel : device.children("Channel"))
        children += static_cast<std::size_t>(std::distance(channel.begin(), channel.end()));
    // 200 expanders plus the sensor make 201. The expanders share address 0x20, so chips with
    // equal addresses must be kept side by side.
    EXPECT_EQ(children, kRounds + 1u);
}

TEST(I2CDeviceConcurrency, ClockReportWhileTheRegistersAreWritten)
{
    qorin_api_sim::cy22150::Device clock(0x69);
    clock.setReferenceFrequency(12800000);
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            // One burst per round fills 0x40, 0x41 and 0x42; only the value for 0x40 changes with
            // i.
            clock.onByte(0xD2, true, false);
            clock.onByte(0x40, false, false);
            clock.onByte(static_cast<uint8_t>(i), false, false);
            clock.onByte(0x92, false, false);
            clock.onByte(0x0E, false, true);
        }
    });
    for (int i = 0; i < kRounds / 10; ++i) {
        pugi::xml_document document;
        EXPECT_TRUE(clock.toXml(document));
    }
    writer.join();
    // Reads from 0x41 because its value and the next one are the same in every round.
    run(clock, {startByte(0xD2), dataByte(0x41), startByte(0xD3), readByte(0x92), readStop(0x0E)});
}

} // namespace i2c_test::concurrency_test
