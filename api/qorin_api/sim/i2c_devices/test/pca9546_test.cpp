/*
 * Tests the PCA9546 model as a switch between the master and the chips on its four channels. A
 * write to the mux's own address sets the control register, whose low four bits enable the
 * channels; a transfer to another address is then passed on to the children of the enabled
 * channels. Recording children append their names to a shared list, so the tests can check who was
 * called, how often and in what order. Real chip models stand behind the mux where the delivered
 * byte or the nested XML matters.
 */
#include "qorin_api/sim/i2c_devices/pca9546.h"

#include "qorin_api/sim/i2c_devices/lm73.h"
#include "qorin_api/sim/i2c_devices/tca64xx.h"

#include "i2c_transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace i2c_test::pca9546_test {

using qorin_api_sim::pca9546::Device;

// 0x70 << 1 = 0xE0 for writing and 0xE1 for reading. kOther is the write address byte of 0x20,
// which the mux does not answer itself, so from Idle it opens forwarding.
constexpr uint8_t kWrite = 0xE0; // 0x70
constexpr uint8_t kRead = 0xE1;
constexpr uint8_t kOther = 0x40;

// Records which child was called and answers as told.
class RecordingChild final : public IfI2CDevice {
public:
    // The child keeps a reference to calls, so the list must outlive it. Sharing one list among
    // several children is what makes the order across channels visible.
    RecordingChild(std::string name, std::vector<std::string>& calls, _drv_return_code answer = ApiSuccess,
                   std::optional<uint8_t> delivers = {})
        : name_(std::move(name)), calls_(calls), answer_(answer), delivers_(delivers)
    {
    }

    pugi::xml_node toXml(pugi::xml_node parent) const override
    {
        pugi::xml_node element = parent.append_child("Child");
        element.append_attribute("Name") = name_.c_str();
        return element;
    }
    bool setAddress(uint8_t) override { return true; }
    uint8_t address() const override { return 0; }
    // The call is recorded before the answer is given, so a refusing child shows up in the list
    // too.
    _drv_return_code onByte(uint8_t, bool, bool) override
    {
        calls_.push_back(name_);
        return answer_;
    }
    // Without a value to deliver, the caller's byte is left alone, and run then expects to find
    // kUntouched in it.
    _drv_return_code read(uint8_t* out, bool, bool) override
    {
        calls_.push_back(name_);
        if (delivers_)
            *out = *delivers_;
        return answer_;
    }

private:
    std::string name_;
    std::vector<std::string>& calls_;
    _drv_return_code answer_;
    std::optional<uint8_t> delivers_;
};

// A mux with one recording child on each channel, named ch0 to ch3. All of them write to the
// fixture's own list.
struct Fixture {
    Fixture()
    {
        // EXPECT is used because the fatal ASSERT macros return from the function and cannot be
        // used in a constructor.
        for (int channel = 0; channel < Device::kChannelCount; ++channel)
            EXPECT_TRUE(mux.attachToChannel(channel, child(channel)));
    }
    std::shared_ptr<RecordingChild> child(int channel)
    {
        return std::make_shared<RecordingChild>("ch" + std::to_string(channel), calls);
    }

    // Declared before mux, so it is destroyed after it: the children owned through the mux refer
    // to this list.
    std::vector<std::string> calls;
    Device mux{0x70};
};

TEST(Pca9546Device, ControlRegisterAndForwarding)
{
    using Calls = std::vector<std::string>;
    // calls lists one name per forwarded byte and child, in call order. Two bytes sent to two
    // enabled channels therefore give four entries.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Calls calls;
    };
    // Control 0x05 is binary 0101 and enables channels 0 and 2. Bit 4 has no channel behind it:
    // 0x10 refuses at once, while 0x11 first calls ch0 and then refuses, so channels are served
    // from the lowest bit up. Forwarding does not end at a stop, which is why a data byte without
    // a new start still reaches ch1. Only a plain start with the mux's own address takes it back;
    // the same start combined with a stop goes to the children instead.
    const Case cases[] = {
        {"control 0x05 forwards to channels 0 and 2",
         {startByte(kWrite), stopByte(0x05), startByte(kOther), stopByte(0x01)}, {"ch0", "ch2", "ch0", "ch2"}},
        {"control read back, ending in Idle",
         {startByte(kWrite), stopByte(0x09), startByte(kRead), readStop(0x09), dataByte(0x00).refused()}, {}},
        {"a read with start in Reading is refused",
         {startByte(kRead), readByte({}).withStart().refused(), readStop(0x00)}, {}},
        {"a data byte in Idle is refused and stays Idle",
         {dataByte(0x01).refused(), stopByte(0x01).refused(), startByte(kWrite), stopByte(0x02)}, {}},
        {"Forwarding outlasts the stop; the own address ends it",
         {startByte(kWrite), stopByte(0x02), startByte(kOther), stopByte(0x00), dataByte(0x00), startByte(kWrite),
          stopByte(0x00), startByte(kOther)},
         {"ch1", "ch1", "ch1"}},
        {"a start with stop to the own address is forwarded",
         {startByte(kWrite), stopByte(0x01), startByte(kOther), startByte(kWrite).withStop()}, {"ch0", "ch0"}},
        {"control 0x10 refuses every forwarded byte, calling no child",
         {startByte(kWrite), stopByte(0x10), startByte(kOther).refused(), readByte({}).refused()}, {}},
        {"control 0x11 serves channel 0 before refusing",
         {startByte(kWrite), stopByte(0x11), startByte(kOther).refused(), readByte({}).refused()}, {"ch0", "ch0"}},
        {"nothing enabled: forwarded bytes are acknowledged", {startByte(kOther), dataByte(0x00), readByte({})}, {}},
        {"a repeated read address while writing switches to Reading",
         {startByte(kWrite), startByte(kRead), readStop(0x00), readByte({})}, {}},
        {"another address while writing is refused, Writing stays",
         {startByte(kWrite), startByte(kOther).refused(), readByte({}).refused(), stopByte(0x08)}, {}},
        {"another address while reading is refused, Reading stays",
         {startByte(kWrite), stopByte(0x04), startByte(kRead), startByte(kOther).refused(), dataByte(0x00).refused(),
          readStop(0x04)},
         {}},
        {"a write address while reading switches to Writing",
         {startByte(kRead), startByte(kWrite), stopByte(0x03), startByte(kOther)}, {"ch0", "ch1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case gives an empty list and a cleared control register.
        Fixture f;
        ASSERT_TRUE(f.mux.setAddress(0x70));
        run(f.mux, c.steps);
        EXPECT_EQ(f.calls, c.calls);
    }
}

// Children on a channel are called in the order they were attached. The first refusal becomes the
// mux's answer and skips both the rest of that channel and the later channels.
TEST(Pca9546Device, ChildRefusalStopsTheForwarding)
{
    std::vector<std::string> calls;
    Device mux(0x70);
    mux.attachToChannel(0, std::make_shared<RecordingChild>("first", calls));
    mux.attachToChannel(0, std::make_shared<RecordingChild>("refusing", calls, ApiFailed));
    mux.attachToChannel(0, std::make_shared<RecordingChild>("after", calls));
    mux.attachToChannel(1, std::make_shared<RecordingChild>("later channel", calls));
    // 0x03 enables channels 0 and 1. The address byte and the read each get as far as the refusing
    // child, which gives the same two names twice.
    run(mux, {startByte(kWrite), stopByte(0x03), startByte(kOther).refused(), readByte({}).refused()});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "refusing", "first", "refusing"}));
}

// Both chips share channel 1 and both see every forwarded call, but only the one whose address was
// sent writes the caller's byte. The answer therefore does not depend on the order in which they
// were attached.
TEST(Pca9546Device, ForwardedReadDeliversTheAddressedChipsByte)
{
    Device mux(0x70);
    auto sensor = std::make_shared<qorin_api_sim::lm73::Device>(0x48);
    auto expander = std::make_shared<qorin_api_sim::tca6408::Device>(0x20);
    // The sensor's registers stay zero until setAddress, and the read below expects its power-on
    // temperature 0x0C80.
    ASSERT_TRUE(sensor->setAddress(0x48));
    ASSERT_TRUE(expander->setAddress(0x20));
    ASSERT_TRUE(mux.attachToChannel(1, expander));
    ASSERT_TRUE(mux.attachToChannel(1, sensor));
    ASSERT_TRUE(mux.setAddress(0x70));
    // 0x02 enables channel 1. 0x91 reads the sensor at 0x48; then 0x40 and 0x41 write and read the
    // expander at 0x20, with 0x03 as its register pointer. The sensor's read ends with a stop, so
    // it stays silent during the second transfer.
    run(mux, {startByte(kWrite), stopByte(0x02), startByte(0x91), readByte(0x0C), readStop(0x80), startByte(0x40),
              dataByte(0x03), startByte(0x41), readStop(0xFF)});
}

// Channels run from 0 to 3, so -1 and 4 are the nearest values outside. A null child is refused,
// and so is the mux itself, which would otherwise forward to itself without end.
TEST(Pca9546Device, AttachRefusesWhatCannotBeForwardedTo)
{
    std::vector<std::string> calls;
    // The mux is held by a shared_ptr so that it can be offered as its own child.
    auto mux = std::make_shared<Device>(0x70);
    auto child = std::make_shared<RecordingChild>("c", calls);
    EXPECT_FALSE(mux->attachToChannel(-1, child));
    EXPECT_FALSE(mux->attachToChannel(4, child));
    EXPECT_FALSE(mux->attachToChannel(0, nullptr));
    EXPECT_FALSE(mux->attachToChannel(0, mux));
    // With all four channels enabled, a child attached despite the refusal would appear in calls.
    // Forwarding to channels without children still succeeds.
    run(*mux, {startByte(kWrite), stopByte(0x0F), startByte(kOther)});
    EXPECT_TRUE(calls.empty());
}

TEST(Pca9546Device, SetAddressClearsTheControlRegisterAndKeepsTheChildren)
{
    Fixture f;
    // Enables all channels and leaves the mux forwarding, so that the address change has both a
    // register and a state to reset.
    run(f.mux, {startByte(kWrite), stopByte(0x0F), startByte(kOther)});
    EXPECT_TRUE(f.mux.setAddress(0x71));
    EXPECT_EQ(f.mux.address(), 0x71);
    // The refused data byte shows that forwarding has ended, and the read through 0xE3, the read
    // address of 0x71, returns a cleared control register. Writing 0x08 then enables channel 3
    // alone, and its child is still attached, which adds the last ch3 to the four earlier names.
    run(f.mux, {dataByte(0x00).refused(), startByte(0xE3), readStop(0x00), startByte(0xE2), stopByte(0x08),
                startByte(kOther)});
    EXPECT_EQ(f.calls, (std::vector<std::string>{"ch0", "ch1", "ch2", "ch3", "ch3"}));
}

// All channels are written, whether enabled or not, with their children in attach order. The
// control register appears as eight binary digits.
TEST(Pca9546Device, WritesItsChannelsWithTheirChildren)
{
    Fixture f;
    f.mux.attachToChannel(2, std::make_shared<qorin_api_sim::tca6408::Device>(0x21));
    run(f.mux, {startByte(kWrite), stopByte(0x01)});
    const std::string xml = xmlText(f.mux);
    // The expander's part is taken from an identical device outside the mux, so a nested child
    // must be written just as it would be on its own.
    EXPECT_EQ(xml, "<Device PartNumber=\"PCA9546\" Address=\"0x70\"><ControlRegister>00000001</ControlRegister>"
                   "<Channel Number=\"0\"><Child Name=\"ch0\"/></Channel>"
                   "<Channel Number=\"1\"><Child Name=\"ch1\"/></Channel>"
                   "<Channel Number=\"2\"><Child Name=\"ch2\"/>" +
                       xmlText(qorin_api_sim::tca6408::Device(0x21)) +
                       "</Channel>"
                       "<Channel Number=\"3\"><Child Name=\"ch3\"/></Channel></Device>");

    // Channels without children still get an element, and address 0 keeps its two hex digits.
    Device empty(0);
    EXPECT_EQ(xmlText(empty), "<Device PartNumber=\"PCA9546\" Address=\"0x00\"><ControlRegister>00000000</ControlRegister>"
                              "<Channel Number=\"0\"/><Channel Number=\"1\"/><Channel Number=\"2\"/>"
                              "<Channel Number=\"3\"/></Device>");
}

} // namespace i2c_test::pca9546_test
