#include "qorin_api/sim/acq_sim/generators/generator_registry.h"

#include <strings.h>

namespace acq_sim {

bool GeneratorRegistry::NameLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

GeneratorRegistry::GeneratorRegistry() = default;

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
