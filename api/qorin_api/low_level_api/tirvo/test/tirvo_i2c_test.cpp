#include "qorin_api/low_level_api/tirvo/tirvo_i2c.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tirvo_i2c_test {

// One bus with one fake slave: each selection is acknowledged or refused as scripted (then
// acknowledged), writes are kept, reads take scripted bytes.
class FakeI2cSlave : public IfI2cDevSystem {
public:
    FakeI2cSlave() : previous_(setI2cDevSystem(this)) {}
    ~FakeI2cSlave() override { setI2cDevSystem(previous_); }
    FakeI2cSlave(const FakeI2cSlave&) = delete;
    FakeI2cSlave& operator=(const FakeI2cSlave&) = delete;

    int open(const char* path, int) override
    {
        opened.push_back(path);
        return kFd;
    }
    int close(int fd) override { return fd == kFd ? 0 : -1; }
    int selectSlave(int fd, unsigned long address) override
    {
        EXPECT_EQ(fd, kFd);
        selected.push_back(address);
        if (refusedSelections > 0) {
            --refusedSelections;
            errno = EBUSY;
            return -1;
        }
        return 0;
    }
    ssize_t read(int, void* bytes, size_t count) override
    {
        size_t n = 0;
        for (; n < count && !replies.empty(); ++n) {
            static_cast<uint8_t*>(bytes)[n] = replies.front();
            replies.pop_front();
        }
        return static_cast<ssize_t>(n);
    }
    ssize_t write(int, const void* bytes, size_t count) override
    {
        const auto* first = static_cast<const uint8_t*>(bytes);
        writes.emplace_back(first, first + count);
        return writeAnswer.value_or(static_cast<ssize_t>(count));
    }

    static constexpr int kFd = 42;
    int refusedSelections = 0;
    std::optional<ssize_t> writeAnswer;
    std::deque<uint8_t> replies;
    std::vector<std::string> opened;
    std::vector<unsigned long> selected;
    std::vector<std::vector<uint8_t>> writes;

private:
    IfI2cDevSystem* previous_;
};

constexpr int kFd = FakeI2cSlave::kFd;

TEST(TirvoI2c, WriteByteRetriesTheSelectionUpToElevenTimes)
{
    const struct {
        int refused;
        int status;
        int attempts;
        size_t writes;
    } rows[] = {{0, 0, 1, 1}, {3, 0, 4, 1}, {10, 0, 11, 1}, {11, 776, 11, 0}, {20, 776, 11, 0}};
    for (const auto& row : rows) {
        FakeI2cSlave slave;
        slave.refusedSelections = row.refused;
        int attempts = 0;
        EXPECT_EQ(write_byte(0x1A5, kFd, 0x1C3, &attempts), row.status) << row.refused;
        EXPECT_EQ(attempts, row.attempts) << row.refused;
        ASSERT_EQ(slave.writes.size(), row.writes);
        EXPECT_EQ(slave.selected.front(), 0xA5u); // only the low byte of the address
        if (row.writes > 0) {
            EXPECT_EQ(slave.writes[0], (std::vector<uint8_t> {0xC3}));
        }
    }
}

TEST(TirvoI2c, WriteByteRepeatsAShortWrite)
{
    FakeI2cSlave slave;
    slave.writeAnswer = 0;
    int attempts = 0;
    EXPECT_EQ(write_byte(0x50, kFd, 1, &attempts), 776);
    EXPECT_EQ(attempts, 11);
    EXPECT_EQ(slave.writes.size(), 11u);
}

TEST(TirvoI2c, WriteCommandByteSelectsThenWritesOnce)
{
    FakeI2cSlave slave;
    slave.refusedSelections = 2;
    int attempts = 0;
    EXPECT_EQ(write_command_byte(0x20, kFd, 0x103, 0x2FF, &attempts), 0);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(slave.writes, (std::vector<std::vector<uint8_t>> {{0x03, 0xFF}}));

    slave.writeAnswer = 1;
    EXPECT_EQ(write_command_byte(0x20, kFd, 1, 2, &attempts), 776);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(slave.writes.size(), 2u); // not repeated

    slave.refusedSelections = 11;
    EXPECT_EQ(write_command_byte(0x20, kFd, 1, 2, &attempts), 776);
    EXPECT_EQ(attempts, 11);
    EXPECT_EQ(slave.writes.size(), 2u);
}

TEST(TirvoI2c, ReadsTakeTheLowByteFirst)
{
    FakeI2cSlave slave;
    slave.replies = {0x34, 0x12};
    uint16_t word = 0;
    EXPECT_EQ(read_word_data(0x48, kFd, 0x07, &word), 0);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(slave.writes, (std::vector<std::vector<uint8_t>> {{0x07}}));

    slave.replies = {0x99};
    uint8_t byte = 0;
    EXPECT_EQ(read_byte_data(0x48, kFd, &byte), 0);
    EXPECT_EQ(byte, 0x99);
    EXPECT_EQ(slave.writes.size(), 1u); // no command byte before a plain read
}

TEST(TirvoI2c, ReadsFailOnceWithoutRetry)
{
    FakeI2cSlave slave;
    uint16_t word = 0xAAAA;
    slave.replies = {0x34};
    EXPECT_EQ(read_word_data(0x48, kFd, 0, &word), 776); // one byte short
    slave.writeAnswer = 0;
    slave.replies = {0x34, 0x12};
    EXPECT_EQ(read_word_data(0x48, kFd, 0, &word), 776);
    EXPECT_EQ(word, 0xAAAA);
    slave.refusedSelections = 1;
    uint8_t byte = 0;
    EXPECT_EQ(read_byte_data(0x48, kFd, &byte), 776);
    EXPECT_EQ(slave.selected.size(), 3u);
    slave.replies.clear();
    EXPECT_EQ(read_byte_data(0x48, kFd, &byte), 776);
}

TEST(TirvoI2c, OpenAndClose)
{
    FakeI2cSlave slave;
    EXPECT_EQ(TirvoI2cOpen("/dev/i2c-3"), kFd);
    EXPECT_EQ(slave.opened, (std::vector<std::string> {"/dev/i2c-3"}));
    EXPECT_EQ(TirvoI2cClose(kFd), 0);
    EXPECT_EQ(TirvoI2cClose(7), -1);
}

} // namespace tirvo_i2c_test
