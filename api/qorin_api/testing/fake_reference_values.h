#pragma once

#include "qorin_api/top_level_api/PropertyXML/prop_util.h"

#include <map>
#include <string>

namespace qn_testing {

// Stands in for the reference properties of the property XML core (their real
// makeReferenceValueInt replaces it): answers, for a referenced name, the value scripted
// for it plus the integer value (as DW), or an empty value. Installs itself while it exists.
class FakeReferenceValues : public prop_util::IfReferenceValues {
public:
    FakeReferenceValues() : previous_(prop_util::setReferenceValues(this)) {}
    ~FakeReferenceValues() override { prop_util::setReferenceValues(previous_); }
    FakeReferenceValues(const FakeReferenceValues&) = delete;
    FakeReferenceValues& operator=(const FakeReferenceValues&) = delete;

    void setOffset(const std::string& name, uint32_t offset) { offsets_[name] = offset; }

    void makeReferenceValueInt(ValueVariant& out, const Prop::Property*, int32_t value, PropertyMap*,
                               const char* name) override
    {
        const auto found = offsets_.find(name);
        out = found == offsets_.end() ? ValueVariant() : ValueVariant(found->second + static_cast<uint32_t>(value));
    }

private:
    prop_util::IfReferenceValues* previous_;
    std::map<std::string, uint32_t> offsets_;
};

} // namespace qn_testing
