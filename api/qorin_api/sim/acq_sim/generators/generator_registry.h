#pragma once

#include "qorin_api/sim/acq_sim/generators/if_sample_data_generator.h"

#include <map>
#include <memory>
#include <string>

namespace acq_sim {

// Generator creators by name, compared without regard to letter case. Filled with the
// built-in generators at construction; the simulator adds its own right after. Read-only
// once filled.
class GeneratorRegistry {
public:
    GeneratorRegistry();

    // False, changing nothing, for a name already present or a null creator.
    bool registerCreator(const std::string& name, std::shared_ptr<GeneratorCreator> creator);
    bool contains(const std::string& name) const;
    // A new generator for the channel's entries; empty for an unknown name or no entries.
    std::shared_ptr<IfSampleDataGenerator> create(const std::string& name, const ScanEntries& entries,
                                                  IfDataGeneratorTimeBase& timeBase) const;

private:
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::shared_ptr<GeneratorCreator>, NameLess> creators_;
};

} // namespace acq_sim
