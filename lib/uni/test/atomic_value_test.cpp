#include "uni/atomic_value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace atomic_value_test {

struct Record {
    uni::AtomicValue<uint8_t> opened = 0;
    uni::AtomicValue<float> rate = 0.0F;
    int plain = 0;
};

TEST(AtomicValue, ReadsWritesAndCopiesLikeItsValue)
{
    Record record;
    EXPECT_EQ(record.opened, 0);
    record.opened = 1;
    record.rate = 2.5F;
    EXPECT_TRUE(record.opened != 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(record.rate) * 2.0, 5.0);

    Record copy = record;
    record.opened = 0;
    EXPECT_EQ(copy.opened.load(), 1);
    EXPECT_FLOAT_EQ(copy.rate, 2.5F);
    copy = Record {};
    EXPECT_EQ(copy.opened.load(), 0);
    std::vector<Record> records(3);
    records[1].rate = 7.0F;
    records.insert(records.begin(), records[1]);
    EXPECT_FLOAT_EQ(records[0].rate, 7.0F);
}

// One thread writes while others read: every read sees a value that was written.
TEST(AtomicValue, ReadersSeeWholeValuesWhileOneThreadWrites)
{
    uni::AtomicValue<float> rate = 1.0F;
    std::atomic<bool> stop {false};
    std::atomic<int> torn {0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const float seen = rate;
                if (seen != 1.0F && seen != 1000.0F)
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 20000; ++i)
        rate = i % 2 == 0 ? 1000.0F : 1.0F;
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace atomic_value_test
