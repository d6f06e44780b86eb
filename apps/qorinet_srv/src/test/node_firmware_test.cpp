/*
 * Exercises the firmware forwarder in its three forms: holding nothing, holding an implementation
 * it was handed, and opening a serial link itself. The fake serves as the held implementation, so
 * a value written through the forwarder and read back proves that both directions are passed on.
 */
#include "qorinet_srv/src/node_firmware.h"
#include "qorinet_srv/src/node_firmware_fake.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace node_firmware_test {

using qorinet_srv::NodeFirmware;

TEST(NodeFirmwareForwarder, WithNothingHeldAnswersEmptyValues)
{
    NodeFirmware firmware(nullptr);
    std::vector<uint8_t> image {1, 2};
    EXPECT_EQ(firmware.getNodeSyncState(), 0);
    EXPECT_EQ(firmware.getScreen(), 0);
    EXPECT_EQ(firmware.readSystemInfo(), 0);
    EXPECT_EQ(firmware.readEnclosureInfo(image), 0);
    // Without an implementation the caller's buffer keeps its content, unlike the fake's read,
    // which empties it when nothing is stored.
    EXPECT_EQ(image, (std::vector<uint8_t> {1, 2}));
    EXPECT_FALSE(firmware.startupMode());
    EXPECT_EQ(firmware.getNodeTitle(), "");
    EXPECT_EQ(firmware.getVersion(), "");
    int first = 5;
    unsigned second = 6;
    firmware.getRuntimeInfo(first, second);
    EXPECT_EQ(first, 5);
    // Calls without a result have nothing to compare; they only have to return.
    firmware.setNodeTitle("x");
    firmware.startupFinished();
    firmware.storeEnclosureInfo(std::vector<uint8_t>(512));
    firmware.setWatchdogTimeout(60);
}

TEST(NodeFirmwareForwarder, ForwardsArgumentsAndResults)
{
    // The forwarder takes over ownership, so the fake can be reached only through it from here on.
    NodeFirmware firmware(std::make_unique<qorinet_srv::NodeFirmwareFake>());
    EXPECT_TRUE(firmware.startupMode());
    EXPECT_EQ(firmware.getVersion(), "F.A.K.E");
    firmware.setNodeTitle("Forwarded");
    EXPECT_EQ(firmware.getNodeTitle(), "Forwarded");
    firmware.setScreen(7);
    EXPECT_EQ(firmware.getScreen(), 7);
    const std::vector<uint8_t> image(512, 0x5A);
    firmware.storeEnclosureInfo(image);
    std::vector<uint8_t> back;
    EXPECT_EQ(firmware.readEnclosureInfo(back), 0);
    EXPECT_EQ(back, image);
    firmware.startupFinished();
    EXPECT_FALSE(firmware.startupMode());
}

TEST(NodeFirmwareForwarder, SerialLinkOnAMissingPortStillConstructs)
{
    NodeFirmware firmware("/nonexistent/tty", 38400);
    // A port that cannot be opened does not throw out of the constructor; the version is then
    // simply empty.
    EXPECT_EQ(firmware.getVersion(), "");
}

} // namespace node_firmware_test
