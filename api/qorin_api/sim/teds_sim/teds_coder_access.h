#pragma once

// Stand-in for the TEDS parser manager singleton (the TEDS module of top_level_api/teds/
// replaces it): the coder that the simulated TEDS memories are decoded and encoded with.

#include "qorin_api/sim/connection_box/teds_coder.h"

#include <memory>

namespace teds {

// Installs the coder (null: none) and returns the previous one.
std::shared_ptr<const IfTEDSCoder> setTedsCoder(std::shared_ptr<const IfTEDSCoder> coder);
// The installed coder; std::runtime_error "Singleton not instantiated" without one.
std::shared_ptr<const IfTEDSCoder> tedsCoder();

} // namespace teds
