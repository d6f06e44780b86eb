#include "qorin_api/top_level_api/teds/teds_codec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace teds_codec_threads_test {

// A loaded set is only read: threads decode, dump and encode through it side by side.
TEST(TedsCodecThreads, EightThreadsShareOneSet)
{
    teds::tdl::TemplateSet set;
    ASSERT_EQ(set.loadText("TEMPLATE 0, 8, 25, \"Small\"\n%A, , , 4, UNINT, ,\n"
                           "SELECTCASE \"S\", , 1\nCASE \"off\", 0\nENDCASE\nCASE \"on\", 1\n%B, , , 3, Kinds, ,\nENDCASE\nENDSELECT\n"
                           "ENUMERATE Kinds, \"x\", \"y\", \"z\"\n"
                           "STRUCTARRAY Rows, \"\", , 3\n%R, , , 12, ConRes, -1, 0.001, ,\nENDSTRUCTARRAY\n"
                           "ENDTEMPLATE\nVALIDATION_KEYCODE 0\n"),
              1u);
    teds::BitStream writer(16);
    writer.writeBits(64, 0x0000020420018005ULL);
    writer.writeBits(2, 0);
    writer.writeBits(8, 25);
    writer.writeBits(4, 9);
    writer.writeBits(1, 1);
    writer.writeBits(3, 2);
    writer.writeBits(3, 3);
    for (const uint64_t row : {100u, 2000u, 4000u})
        writer.writeBits(12, row);
    writer.writeBits(2, 3);
    writer.writeBits(1, 1);
    const std::vector<uint8_t> image(writer.data(), writer.end());

    teds::TEDSDescription reference;
    std::ostringstream referenceDump;
    teds::printTEDS(set, image, &referenceDump, reference);
    ASSERT_EQ(reference.templates.size(), 1u);
    ASSERT_EQ(teds::encodeTEDS(set, reference, image.size()), image);

    std::atomic<int> mismatches {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                teds::TEDSDescription d;
                std::ostringstream dump;
                teds::printTEDS(set, image, &dump, d);
                if (dump.str() != referenceDump.str() || teds::encodeTEDS(set, d, image.size()) != image)
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace teds_codec_threads_test
