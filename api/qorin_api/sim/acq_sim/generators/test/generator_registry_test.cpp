/*
 * Checks that the registry maps names to creators and builds the right generator type from them.
 * Two probe classes stand for user-registered generators, so a test can see which creator ran and
 * what it was handed. The built-in generators are looked up in a freshly constructed registry,
 * compared by exact type, and then all driven through rings that are empty, tiny or given odd scan
 * counts.
 */
#include "qorin_api/sim/acq_sim/generators/generator_registry.h"

#include "qorin_api/sim/acq_sim/generators/buffer_pos_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/constant_signal_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_counter_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_digital_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_sub_counter_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/dual16b_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/impulse_train_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/modulated_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/triangular_analog_sample_generator.h"

#include "fake_time_base.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace generator_registry_test {

using acq_common::ScanEntry;
using acq_sim::GeneratorCreatorT;
using acq_sim::GeneratorRegistry;
using acq_sim::ScanEntries;

// Records what it was made from.
class ProbeGenerator : public acq_sim::IfSampleDataGenerator {
public:
    // In the initialisers the name outside the brackets is the member and the one inside is the
    // parameter, so the shared name entries is unambiguous.
    ProbeGenerator(const ScanEntries& entries, acq_sim::IfDataGeneratorTimeBase& timeBase)
        : entries(entries), timeBase(&timeBase)
    {
    }
    void reset() override {}
    void generate(acq_sim::MeasurementBuffer&, int32_t) override {}
    bool hasParam(const std::string&) const override { return false; }
    std::string getParam(const std::string&) const override { return {}; }
    bool setParam(const std::string&, const std::string&) override { return false; }
    bool isReady() const override { return true; }
    uint64_t entryCount() const override { return entries.size(); }

    // Held by value, so the test can compare it with its own list after creation. The clock is
    // kept by address to prove that the same object was passed on.
    ScanEntries entries;
    acq_sim::IfDataGeneratorTimeBase* timeBase;
};

// Behaves like its base but is a type of its own, so a dynamic_cast reveals whether this class's
// creator was used.
class OtherProbe : public ProbeGenerator {
    using ProbeGenerator::ProbeGenerator;
};

TEST(GeneratorRegistry, NamesCompareWithoutRegardToCase)
{
    GeneratorRegistry registry;
    acq_sim_test::FakeTimeBase clock;
    ASSERT_TRUE(registry.registerCreator("ProbeGenerator", std::make_shared<GeneratorCreatorT<ProbeGenerator>>()));
    EXPECT_TRUE(registry.contains("PROBEGENERATOR"));
    EXPECT_FALSE(registry.contains("ProbeGenerator "));
    // The same name in another case counts as taken, and the first creator must stay; the failing
    // cast to OtherProbe below confirms it.
    EXPECT_FALSE(registry.registerCreator("probegenerator", std::make_shared<GeneratorCreatorT<OtherProbe>>()));

    const ScanEntries entries {ScanEntry(0, 3, 16, 0xFFFF, 16), ScanEntry(0, 3, 48, 0xFFFF, 16)};
    const auto made = registry.create("probeGENERATOR", entries, clock);
    auto* probe = dynamic_cast<ProbeGenerator*>(made.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(dynamic_cast<OtherProbe*>(made.get()), nullptr);
    EXPECT_EQ(probe->entries, entries);
    EXPECT_EQ(probe->timeBase, &clock);
}

TEST(GeneratorRegistry, UnknownNameNoEntriesOrNoCreatorGiveNothing)
{
    GeneratorRegistry registry;
    acq_sim_test::FakeTimeBase clock;
    // A null creator is refused at registration, so the name does not become known.
    EXPECT_FALSE(registry.registerCreator("Nothing", nullptr));
    EXPECT_FALSE(registry.contains("Nothing"));
    ASSERT_TRUE(registry.registerCreator("ProbeGenerator", std::make_shared<GeneratorCreatorT<ProbeGenerator>>()));
    EXPECT_EQ(registry.create("NoSuchGenerator", {ScanEntry(0, 0, 0, 0xFFFF, 16)}, clock), nullptr);
    // A known name is not enough: an empty entry list also yields a null pointer.
    EXPECT_EQ(registry.create("ProbeGenerator", {}, clock), nullptr);
}

// True when the registry builds exactly a T under that name. A dynamic_cast would be too lenient,
// since TriangularAnalogSampleGenerator derives from SawtoothAnalogSampleGenerator and would pass
// for it.
template <class T>
bool makes(const GeneratorRegistry& registry, const std::string& name)
{
    // Declared before the generator, and so destroyed after it, because the generator may hold a
    // reference to its clock.
    acq_sim_test::FakeTimeBase clock;
    const auto made = registry.create(name, {ScanEntry(0, 1, 0, 0xFFFF, 16)}, clock);
    if (!made)
        return false;
    // typeid on a reference to a polymorphic object gives the type of the object itself, not that
    // of the interface.
    const auto& generator = *made;
    return typeid(generator) == typeid(T);
}

TEST(GeneratorRegistry, BuiltInGeneratorsByTheirClassNames)
{
    // Nothing is registered here, so every name must come from the constructor.
    const GeneratorRegistry registry;
    EXPECT_TRUE(makes<acq_sim::DefaultAnalogSampleGenerator>(registry, "defaultanalogsamplegenerator"));
    EXPECT_TRUE(makes<acq_sim::Dual16bAnalogSampleGenerator>(registry, "Dual16bAnalogSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::ModulatedAnalogSampleGenerator>(registry, "ModulatedAnalogSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::ImpulseTrainAnalogSampleGenerator>(registry, "ImpulseTrainAnalogSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::SawtoothAnalogSampleGenerator>(registry, "SawtoothAnalogSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::TriangularAnalogSampleGenerator>(registry, "TriangularAnalogSampleGenerator"));
    EXPECT_TRUE(
        makes<acq_sim::ConstantSignalAnalogSampleGenerator>(registry, "ConstantSignalAnalogSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::DefaultCounterSampleGenerator>(registry, "DefaultCounterSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::DefaultSubCounterSampleGenerator>(registry, "DefaultSubCounterSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::DefaultDigitalSampleGenerator>(registry, "DefaultDigitalSampleGenerator"));
    EXPECT_TRUE(makes<acq_sim::BufferPosSampleGenerator>(registry, "BUFFERPOSSAMPLEGENERATOR"));
}

TEST(GeneratorRegistry, BuiltInNameCannotBeTakenOver)
{
    GeneratorRegistry registry;
    // The refusal alone would not show that the old creator survived, so the name is also built
    // once more.
    EXPECT_FALSE(
        registry.registerCreator("BufferPosSampleGenerator", std::make_shared<GeneratorCreatorT<ProbeGenerator>>()));
    EXPECT_TRUE(makes<acq_sim::BufferPosSampleGenerator>(registry, "BufferPosSampleGenerator"));
}

// Kept by hand beside the names in the test above; a new built-in generator has to be added here
// too, or the ring test below skips it.
const char* const builtInNames[] = {
    "DefaultAnalogSampleGenerator",     "Dual16bAnalogSampleGenerator",  "ModulatedAnalogSampleGenerator",
    "ImpulseTrainAnalogSampleGenerator", "SawtoothAnalogSampleGenerator", "TriangularAnalogSampleGenerator",
    "ConstantSignalAnalogSampleGenerator", "DefaultCounterSampleGenerator", "DefaultSubCounterSampleGenerator",
    "DefaultDigitalSampleGenerator",    "BufferPosSampleGenerator",
};

// Has few expectations on purpose: apart from readiness and entry count, it is enough that each
// generator gets through these calls without failing.
TEST(GeneratorRegistry, BuiltInGeneratorsStayInsideTheRing)
{
    const GeneratorRegistry registry;
    acq_sim_test::FakeTimeBase clock;
    // A rate of 0 makes generators face a sample period that cannot be computed by a plain
    // division.
    clock.rate = 0;
    // 32-bit samples in 3-byte scans, one of them placed past the scan: every write wraps.
    const ScanEntries entries {ScanEntry(0, 2, 16, 0xFFFFFFFF, 32), ScanEntry(0, 2, 40, 0xFFFFFFFF, 32)};
    for (const char* name : builtInNames) {
        const auto generator = registry.create(name, entries, clock);
        ASSERT_NE(generator, nullptr) << name;
        EXPECT_TRUE(generator->isReady());
        EXPECT_EQ(generator->entryCount(), 2u);
        // A default-constructed buffer has no memory, so samples meant for it must be dropped.
        acq_sim::MeasurementBuffer empty;
        generator->generate(empty, 4);
        // Exactly the ring's 3 * 1 * 2 bytes, with no slack behind them. From scan 1, at byte 3,
        // the first entry begins at byte 5: one byte fits and the other three continue at bytes 0
        // to 2.
        std::vector<uint8_t> memory(6);
        acq_sim::MeasurementBuffer ring(3, 1, 2, memory.data());
        ring.advanceWrite(1);
        // Five scans in a ring of two go round more than twice; the counts 0 and -3 that follow
        // must be accepted as well.
        generator->generate(ring, 5);
        generator->generate(ring, 0);
        generator->generate(ring, -3);
        generator->reset();
    }
}

} // namespace generator_registry_test
