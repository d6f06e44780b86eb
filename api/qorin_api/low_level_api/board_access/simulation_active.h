#pragma once

#include <atomic>

// Set by driver start-up while the library runs on simulated boards (forced by the
// configuration or because no hardware was found), cleared otherwise.
inline std::atomic<bool> simulationActive {false};
