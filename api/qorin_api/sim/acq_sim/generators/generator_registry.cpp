#include "qorin_api/sim/acq_sim/generators/generator_registry.h"

#include "qorin_api/sim/acq_sim/generators/buffer_pos_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/constant_signal_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_counter_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_digital_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/default_sub_counter_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/dual16b_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/impulse_train_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/modulated_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/sawtooth_analog_sample_generator.h"
#include "qorin_api/sim/acq_sim/generators/triangular_analog_sample_generator.h"

#include <strings.h>

namespace acq_sim {

bool GeneratorRegistry::NameLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

namespace {
template <class T>
std::shared_ptr<GeneratorCreator> creatorOf()
{
    return std::make_shared<GeneratorCreatorT<T>>();
}
} // namespace

GeneratorRegistry::GeneratorRegistry()
{
    registerCreator("DefaultAnalogSampleGenerator", creatorOf<DefaultAnalogSampleGenerator>());
    registerCreator("Dual16bAnalogSampleGenerator", creatorOf<Dual16bAnalogSampleGenerator>());
    registerCreator("ModulatedAnalogSampleGenerator", creatorOf<ModulatedAnalogSampleGenerator>());
    registerCreator("ImpulseTrainAnalogSampleGenerator", creatorOf<ImpulseTrainAnalogSampleGenerator>());
    registerCreator("SawtoothAnalogSampleGenerator", creatorOf<SawtoothAnalogSampleGenerator>());
    registerCreator("TriangularAnalogSampleGenerator", creatorOf<TriangularAnalogSampleGenerator>());
    registerCreator("ConstantSignalAnalogSampleGenerator", creatorOf<ConstantSignalAnalogSampleGenerator>());
    registerCreator("DefaultCounterSampleGenerator", creatorOf<DefaultCounterSampleGenerator>());
    registerCreator("DefaultSubCounterSampleGenerator", creatorOf<DefaultSubCounterSampleGenerator>());
    registerCreator("DefaultDigitalSampleGenerator", creatorOf<DefaultDigitalSampleGenerator>());
    registerCreator("BufferPosSampleGenerator", creatorOf<BufferPosSampleGenerator>());
}

bool GeneratorRegistry::registerCreator(const std::string& name, std::shared_ptr<GeneratorCreator> creator)
{
    if (!creator)
        return false;
    return creators_.emplace(name, std::move(creator)).second;
}

bool GeneratorRegistry::contains(const std::string& name) const
{
    return creators_.count(name) != 0;
}

std::shared_ptr<IfSampleDataGenerator> GeneratorRegistry::create(const std::string& name, const ScanEntries& entries,
                                                                 IfDataGeneratorTimeBase& timeBase) const
{
    const auto found = creators_.find(name);
    if (found == creators_.end() || entries.empty())
        return nullptr;
    const ScanEntries copy = entries;
    return found->second->create(copy, timeBase);
}

} // namespace acq_sim
