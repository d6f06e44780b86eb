// A client's acquisition loop on a simulated board under each of the simulator's sample
// policies, through the exported interface: it asks how many samples are there, reads them at
// the read position and frees them. Whatever the policy, it reads each sample once: one scan
// of bytes a sample, the wave of the input in order. The policies are set, and read back,
// through the simulator's control target.

#include "exported_text.h"
#include "simulated_acq_clock.h"
#include "simulated_waves.h"
#include "started_driver.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sample_policies_sim_path {

constexpr char kPolicyTarget[] = "driver/api/QorinSystemSim/1WireDevice";
constexpr int kBoard = 0;
// A sawtooth: no two scans of a few seconds carry the same value.
constexpr uint32_t kChannel = 4;
constexpr uint32_t kRate = 50000;
constexpr std::chrono::milliseconds kStep {10};
constexpr int kSteps = 300;

struct Policy {
    const char* name;
    const char* value;
};

constexpr Policy kDefaults[] = {
    {"SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY"},
    {"SET_OVERFLOW_ERROR_POLICY", "OVERFLOW_ERROR_CHECK"},
    {"SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND"},
    {"SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_AUTO"},
};

// Where the channel's samples lie in a scan: bit offset and width.
struct SamplePlace {
    uint32_t offset = 0;
    uint32_t bits = 0;
};

SamplePlace placeOf(uint32_t channel)
{
    pugi::xml_document description;
    if (!description.load_string(driver_test::text("BoardId" + std::to_string(kBoard), "scandescriptor_v3").c_str()))
        return {};
    const std::string path = "//Channel[@type='Analog'][@index='" + std::to_string(channel) + "']/Sample";
    const pugi::xml_node sample = description.select_node(path.c_str()).node();
    return {sample.attribute("offset").as_uint(), sample.attribute("size").as_uint()};
}

uint32_t sampleBits(const uint8_t* scan, SamplePlace place)
{
    uint64_t word = 0;
    std::memcpy(&word, scan + place.offset / 8, (place.offset % 8 + place.bits + 7) / 8);
    return static_cast<uint32_t>(word >> (place.offset % 8) & ((uint64_t {1} << place.bits) - 1));
}

// What the client's loop read: the bytes it copied and the channel's samples in order.
struct Stream {
    uint64_t bytes = 0;
    std::vector<uint32_t> samples;
};

class SamplePolicies : public driver_test::StartedDriver {
protected:
    void SetUp() override
    {
        driver_test::StartedDriver::SetUp();
        ASSERT_EQ(KaLoSetParam_i32(kBoard, CMD_OPEN_BOARD, 0), ERR_NONE);
        const std::string acquisition = "BoardId" + std::to_string(kBoard) + "/AcqProp";
        ASSERT_EQ(driver_test::setText(acquisition, "SampleRate", std::to_string(kRate)), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(kBoard, CMD_UPDATE_PARAM_ALL, 0), ERR_NONE);
        place_ = placeOf(kChannel);
        ASSERT_GT(place_.bits, 0u) << "AI" << kChannel << " in the scan";
        ASSERT_EQ(KaLoGetParam_i32(kBoard, CMD_BUFFER_ONE_SCAN_SIZE, &scanBytes_), ERR_NONE);
        int blockScans = 0;
        int blocks = 0;
        ASSERT_EQ(KaLoGetParam_i32(kBoard, CMD_BUFFER_BLOCK_SIZE, &blockScans), ERR_NONE);
        ASSERT_EQ(KaLoGetParam_i32(kBoard, CMD_BUFFER_BLOCK_COUNT, &blocks), ERR_NONE);
        blockScans_ = static_cast<uint64_t>(blockScans);
        ringScans_ = blockScans_ * static_cast<uint64_t>(blocks);
    }

    // Ask, read at the read position, free: every step of the board's clock once.
    void acquire(bool freesManually, Stream& stream)
    {
        ai_check_sim::SteppedAcqClock clock;
        clock.install();
        EXPECT_EQ(KaLoSetParam_i32(kBoard, CMD_START_ACQUISITION, 0), ERR_NONE);
        int64_t start = 0;
        int64_t end = 0;
        EXPECT_EQ(KaLoGetParam_i64(kBoard, CMD_BUFFER_START_POINTER, &start), ERR_NONE);
        EXPECT_EQ(KaLoGetParam_i64(kBoard, CMD_BUFFER_END_POINTER, &end), ERR_NONE);
        const auto* ring = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(start));
        const auto ringBytes = static_cast<uint64_t>(end - start);
        for (int step = 0; step < kSteps && !::testing::Test::HasFailure(); ++step) {
            clock.advance(kStep);
            int available = 0;
            int64_t position = 0;
            ASSERT_EQ(KaLoGetParam_i32(kBoard, CMD_BUFFER_AVAIL_NO_SAMPLE, &available), ERR_NONE);
            ASSERT_EQ(KaLoGetParam_i64(kBoard, CMD_BUFFER_ACT_SAMPLE_POS, &position), ERR_NONE);
            ASSERT_LT(static_cast<uint64_t>(available), ringScans_) << "more than the ring holds";
            auto offset = static_cast<uint64_t>(position - start);
            for (int scan = 0; scan < available; ++scan) {
                stream.samples.push_back(sampleBits(ring + offset, place_));
                offset = (offset + static_cast<uint64_t>(scanBytes_)) % ringBytes;
            }
            stream.bytes += static_cast<uint64_t>(available) * static_cast<uint64_t>(scanBytes_);
            const int freed = KaLoSetParam_i32(kBoard, CMD_BUFFER_FREE_NO_SAMPLE, available);
            if (freesManually) {
                EXPECT_EQ(freed, ERR_NONE);
            }
        }
        EXPECT_EQ(KaLoSetParam_i32(kBoard, CMD_STOP_ACQUISITION, 0), ERR_NONE);
        ai_check_sim::SteppedAcqClock::uninstall();
    }

    SamplePlace place_;
    int scanBytes_ = 0;
    uint64_t blockScans_ = 0;
    uint64_t ringScans_ = 0;
};

TEST_F(SamplePolicies, StreamEachSampleOnce)
{
    const Policy cases[] = {
        // First, while the board's sample counter is 0: a ring generated before the start
        // numbers its scans from the counter, which only the start sets back.
        {"SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_PREINIT"},
        {"SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY"},
        {"SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_AUTO"},
        {"SET_OVERFLOW_ERROR_POLICY", "OVERFLOW_ERROR_IGNORE"},
        {"SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_UNTIL_BUFFER_END"},
        {"SET_SAMPLE_GENERATION_METHOD", "SAMPLE_GEN_DURING_ACQ"},
    };
    const uint64_t due = kRate * kSteps * static_cast<uint64_t>(kStep.count()) / 1000;
    for (const Policy& policy : cases) {
        SCOPED_TRACE(std::string(policy.name) + " " + policy.value);
        for (const Policy& standard : kDefaults)
            ASSERT_EQ(driver_test::setText(kPolicyTarget, standard.name, standard.value), ERR_NONE);
        ASSERT_EQ(driver_test::setText(kPolicyTarget, policy.name, policy.value), ERR_NONE);
        ASSERT_EQ(driver_test::text(kPolicyTarget, policy.name), policy.value) << "read back";
        Stream stream;
        acquire(std::string(policy.value) != "FREE_SAMPLES_AUTO", stream);
        // Every whole block written within the run, and nothing twice.
        EXPECT_GE(stream.samples.size() + blockScans_, due);
        EXPECT_LE(stream.samples.size(), due);
        EXPECT_EQ(stream.bytes, stream.samples.size() * static_cast<uint64_t>(scanBytes_)) << "bytes per sample";
        // A ring generated before the start repeats itself.
        const bool repeats = std::string(policy.value) == "SAMPLE_GEN_PREINIT";
        std::vector<uint32_t> wave(stream.samples.size());
        for (uint64_t k = 0; k < wave.size(); ++k)
            wave[k] = driver_test::simulatedWave(kChannel, kRate, repeats ? k % ringScans_ : k, place_.bits);
        EXPECT_EQ(stream.samples, wave);
    }
    for (const Policy& standard : kDefaults)
        EXPECT_EQ(driver_test::setText(kPolicyTarget, standard.name, standard.value), ERR_NONE);
}

} // namespace sample_policies_sim_path
