/*
 * Checks the generators that copy a board's output values back into its measured scans. A test
 * makes one generator for a single scan entry, attaches it to the registers or to the board,
 * changes an output register or the output stream buffer, calls generate and compares bytes of the
 * ring. The ring lies over the fixture's own memory, prefilled with 0x55, so a byte the generator
 * must not touch can be told from one it wrote. The stream tests add a second ring as the source,
 * whose read cursor shows whether samples were consumed.
 */
#include "qorin_api/sim/analog_out_const_sample_generator.h"
#include "qorin_api/sim/digital_in_out_sample_generator.h"
#include "qorin_api/sim/qorin_ao_stream_sample_generator.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <array>
#include <cstring>

namespace board_generators_test {

using acq_common::ScanEntry;

constexpr int32_t analogKind = Analog;
constexpr int32_t digitalKind = Discret;

// Echo generators made through the simulated system's registry for board 0, writing an
// 8-byte scan ring of four scans.
class BoardGeneratorsTest : public sim_test::SimSystemTest {
protected:
    void SetUp() override
    {
        // The layout has to be in place before updateScanDescriptors, which takes the board's
        // layouts from here.
        boards[0].scanDescriptors[1] = streamLayout();
        setUpBoards({TAT_47XX_AO});
        ASSERT_TRUE(system->updateScanDescriptors(0));
        // Scans of 8 bytes, 4 scans to a block, one block: exactly the 32 bytes of memory.
        ring.attach(8, 4, 1, memory.data());
        std::memset(memory.data(), 0x55, memory.size());
    }

    // The output stream scan: AO0 and AO1, 32 bits each.
    static std::shared_ptr<qn_testing::FakeScanDescriptor> streamLayout()
    {
        auto layout = std::make_shared<qn_testing::FakeScanDescriptor>();
        layout->scanSize = 8;
        layout->entries["AO0"] = {ScanDescriptorData("AO0", Analog, 0, 0, 32)};
        layout->entries["AO1"] = {ScanDescriptorData("AO1", Analog, 1, 32, 32)};
        return layout;
    }

    // Puts the entry alone into the fixture's one layout, so a second call in the same test
    // replaces the entry of the first. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    template <class Generator>
    std::shared_ptr<Generator> make(const ScanEntry& entry, const char* name)
    {
        layout.setEntries({entry});
        layout.setScanSize(8);
        acq_sim::IfAcqSystemSim& acq = system->getAcqSystem();
        EXPECT_TRUE(acq.setScanDescriptor(0, &layout));
        auto generator = std::dynamic_pointer_cast<Generator>(
            acq.setGenerator(0, entry.ChannelType, static_cast<int32_t>(entry.ChannelNr), name));
        EXPECT_NE(generator, nullptr);
        return generator;
    }

    void writeRegister(uint32_t offset, uint32_t value)
    {
        ASSERT_EQ(system->registerWrite(0, 1, offset, value), ApiSuccess);
    }

    // Reads count bytes, at most 4, from the given byte of a scan. The first byte in memory ends
    // up lowest and bytes not read stay zero: bytesAt(1, 2, 2) takes memory bytes 10 and 11.
    uint32_t bytesAt(size_t scan, size_t byte, size_t count)
    {
        uint32_t value = 0;
        std::memcpy(&value, memory.data() + scan * 8 + byte, count);
        return value;
    }

    acq_common::ScanDescriptor layout;
    std::array<uint8_t, 32> memory {};
    acq_sim::MeasurementBuffer ring;
};

TEST_F(BoardGeneratorsTest, DigitalChannelEchoesItsByteOfTheLowOutputs)
{
    // Channel 3 at 8 bits is bits 24 to 31 of the output word, so 0xAB00FF00 gives 0xAB. Scan bit
    // 16 places it in byte 2 of every scan.
    auto echo = make<sim::DigitalInOutSampleGenerator>(ScanEntry(digitalKind, 3, 16, 0xFF, 8),
                                                       "DigitalInOutSampleGenerator");
    echo->attachToRegisters(&system->getBoardSim(0).bars());
    writeRegister(0x40AC, 0xAB00FF00);
    echo->generate(ring, 4);
    for (size_t scan = 0; scan < 4; ++scan) {
        EXPECT_EQ(bytesAt(scan, 2, 1), 0xABu);
        EXPECT_EQ(bytesAt(scan, 3, 1), 0x55u); // the neighbour byte stays
    }
}

TEST_F(BoardGeneratorsTest, DigitalChannelsOfTheHighOutputsAndAcrossBit32)
{
    // Taken at attach through the read path: the DIO bus handshake has inverted bit 0 there.
    writeRegister(0x40B0, 0x000000C4);
    // Channel 4 is the first byte past the 32 low outputs, hence the low byte of 0x40B0: 0xC4 with
    // bit 0 inverted gives 0xC5, and 0xA17E later gives 0x7E.
    auto high = make<sim::DigitalInOutSampleGenerator>(ScanEntry(digitalKind, 4, 0, 0xFF, 8),
                                                       "DigitalInOutSampleGenerator");
    high->attachToRegisters(&system->getBoardSim(0).bars());
    high->generate(ring, 1);
    EXPECT_EQ(bytesAt(0, 0, 1), 0xC5u);
    writeRegister(0x40B0, 0x0000A17E); // observers see the value as written
    high->generate(ring, 1);
    EXPECT_EQ(bytesAt(0, 0, 1), 0x7Eu);

    // Channel 1 at 24 bits covers output bits 24 to 47 and so crosses from 0x40AC into 0x40B0.
    // Such a channel reads as zero even with both registers all ones. Scan bit 32 is byte 4: bytes
    // 4 to 6 are cleared, and byte 7 keeps 0x55, which is the top byte of the compared value.
    auto straddling = make<sim::DigitalInOutSampleGenerator>(ScanEntry(digitalKind, 1, 32, 0xFFFFFF, 24),
                                                             "DigitalInOutSampleGenerator");
    straddling->attachToRegisters(&system->getBoardSim(0).bars());
    writeRegister(0x40AC, 0xFFFFFFFF);
    writeRegister(0x40B0, 0xFFFFFFFF);
    straddling->generate(ring, 1);
    EXPECT_EQ(bytesAt(0, 4, 4), 0x55000000u); // 24 zero bits, the fourth byte kept
}

TEST_F(BoardGeneratorsTest, DestroyedEchoStopsObserving)
{
    auto echo = make<sim::DigitalInOutSampleGenerator>(ScanEntry(digitalKind, 0, 0, 0xFF, 8),
                                                       "DigitalInOutSampleGenerator");
    echo->attachToRegisters(&system->getBoardSim(0).bars());
    // The weak pointer watches the generator without keeping it alive. Both the test's reference
    // and the one behind the registry have to be dropped before the object can expire.
    std::weak_ptr<sim::DigitalInOutSampleGenerator> watch = echo;
    echo.reset();
    system->getAcqSystem().clearGenerators(0);
    EXPECT_TRUE(watch.expired());
    writeRegister(0x40AC, 1); // no observer left to call
}

TEST_F(BoardGeneratorsTest, AnalogOutputConstantEchoesTheChannelRegister)
{
    // Written before the generator exists, so the first generate can only show 0xF00D if attaching
    // picks up the value already in the register. The 16-bit entry keeps the low half of the word.
    writeRegister(0x528, 0x0BADF00D);
    auto echo = make<sim::AnalogOutConstSampleGenerator>(ScanEntry(analogKind, 2, 16, 0xFFFF, 16),
                                                         "QORINAOConstantSampleGenerator");
    EXPECT_TRUE(echo->attachToBoard(0));
    EXPECT_FALSE(echo->isReady());
    echo->generate(ring, 2);
    EXPECT_EQ(bytesAt(0, 2, 2), 0xF00Du);
    // This write must leave the echo alone, while the next one, to channel 2's register, must
    // reach it without a new attach.
    writeRegister(0x524, 0x1111); // another channel's register
    writeRegister(0x528, 0x12345678);
    echo->generate(ring, 4);
    for (size_t scan = 0; scan < 4; ++scan) {
        EXPECT_EQ(bytesAt(scan, 2, 2), 0x5678u);
        EXPECT_EQ(bytesAt(scan, 0, 2), 0x5555u);
    }
}

// Source ring over the board's output stream buffer: scans of AO0 and AO1 words, blocks of
// two scans; filled with filled scans numbered from 0x81000000.
class StreamEchoTest : public BoardGeneratorsTest {
protected:
    void fillSource(uint32_t scans)
    {
        acq_sim::MeasurementBuffer& source = system->getBoardSim(0).getOutputBuffer();
        // Scans of 8 bytes, 2 scans to a block, 4 blocks: the 64 bytes of sourceMemory, so scans
        // may be at most 8.
        ASSERT_TRUE(source.attach(8, 2, 4, sourceMemory.data()));
        for (uint32_t scan = 0; scan < scans; ++scan) {
            // The AO0 word has bit 31 set, which makes it negative as a signed sample; the AO1
            // word is positive. The scan number sits in the low bits, where narrowing loses it.
            const uint32_t words[2] = {0x81000000 + scan, 0x42000000 + scan};
            std::memcpy(sourceMemory.data() + scan * 8, words, sizeof words);
        }
        // The words are copied in behind the ring's back, so the write position has to be moved
        // for them to count as filled.
        source.advanceWrite(scans);
    }
    acq_sim::MeasurementBuffer& source() { return system->getBoardSim(0).getOutputBuffer(); }

    std::array<uint8_t, 64> sourceMemory {};
};

TEST_F(StreamEchoTest, ShiftsWideSourceSamplesIntoNarrowerOnes)
{
    fillSource(4);
    // The 32-bit source word loses its low 8 bits to fit 24: 0x81000002 becomes 0xFF810000, of
    // which 0x810000 is stored. Scan bit 8 puts it in bytes 1 to 3, so bytes 0 and 4 must keep
    // their fill.
    auto echo = make<sim::QORINAOStreamSampleGenerator>(ScanEntry(analogKind, 0, 8, 0xFFFFFF, 24),
                                                        "QORINAOStreamSampleGenerator");
    EXPECT_TRUE(echo->attachToBoard(0));
    EXPECT_FALSE(echo->isReady());
    echo->generate(ring, 4);
    for (uint32_t scan = 0; scan < 4; ++scan) {
        EXPECT_EQ(bytesAt(scan, 1, 3), 0x810000u); // arithmetic shift of 0x810000xx by 8
        EXPECT_EQ(bytesAt(scan, 0, 1), 0x55u);
        EXPECT_EQ(bytesAt(scan, 4, 1), 0x55u);
    }
    // The read cursor stays at the start so that the channels after AO0 still find the same scans.
    EXPECT_EQ(source().readCursor().address(), source().data()); // AO0 is not the last channel
}

TEST_F(StreamEchoTest, MissingStreamDataReadsAllBitsSetAndTheLastChannelConsumes)
{
    fillSource(3); // one whole block of two scans
    auto echo = make<sim::QORINAOStreamSampleGenerator>(ScanEntry(analogKind, 1, 32, 0xFFFFFFFF, 32),
                                                        "QORINAOStreamSampleGenerator");
    EXPECT_TRUE(echo->attachToBoard(0));
    echo->generate(ring, 4);
    EXPECT_EQ(bytesAt(0, 4, 4), 0x42000000u);
    EXPECT_EQ(bytesAt(1, 4, 4), 0x42000001u);
    // Scan 2 was written to the source, but its block is only half full, so it counts as missing
    // just like scan 3.
    EXPECT_EQ(bytesAt(2, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytesAt(3, 4, 4), 0xFFFFFFFFu);
    // AO1 is the last channel and moves the cursor past the one whole block, 2 scans of 8 bytes.
    EXPECT_EQ(source().readCursor().address(), source().data() + 16);

    echo->reset(); // unattached: writes nothing
    std::memset(memory.data(), 0x55, memory.size());
    echo->generate(ring, 4);
    EXPECT_EQ(bytesAt(0, 4, 4), 0x55555555u);
}

TEST_F(StreamEchoTest, SixteenBitSamplesAreStoredWhole)
{
    fillSource(2);
    auto echo = make<sim::QORINAOStreamSampleGenerator>(ScanEntry(analogKind, 1, 16, 0xFFFF, 16),
                                                        "QORINAOStreamSampleGenerator");
    echo->attachToBoard(0);
    echo->generate(ring, 2);
    EXPECT_EQ(bytesAt(0, 2, 2), 0x4200u); // shifted by 16
    EXPECT_EQ(bytesAt(1, 2, 2), 0x4200u);
}

// A plain TEST without the fixture, so no simulated system exists when the generators try to
// attach.
TEST(BoardGenerators, AttachingNeedsTheSimulatedSystem)
{
    acq_sim::AcqBoardSim timeBase(nullptr, 0);
    timeBase.setSampleRate(1000);
    const acq_sim::ScanEntries entries {ScanEntry(analogKind, 0, 0, 0xFFFF, 16)};
    sim::AnalogOutConstSampleGenerator constant(entries, timeBase);
    sim::QORINAOStreamSampleGenerator stream(entries, timeBase);
    for (sim::IfQorinSampleDataGenerator* generator :
         std::initializer_list<sim::IfQorinSampleDataGenerator*> {&constant, &stream}) {
        try {
            generator->attachToBoard(0);
            // Reached only when attachToBoard returns. The failure is recorded without leaving the
            // loop, so the second generator is still tried.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Singleton not instantiated");
        }
    }
}

} // namespace board_generators_test
