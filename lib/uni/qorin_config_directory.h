#pragma once

// Where the hardware-access library keeps its configuration, as the environment names it. The
// library and the node server that loads it both take it from here, so that a file one of them
// hands the other there (the enclosure redirect file) is the one the other reads.

#include <string>

namespace uni {

// $ZORVATEK_QORIN_CONFIG_DIR/Qorin, else $ZORVATEK_HOME/Qorin, else <root>/etc/Zorvatek/Qorin
// when <root>/etc/Zorvatek exists, else $HOME/Zorvatek/Qorin; empty when none applies. A
// variable set but empty counts as set. Nothing is created. An existence test that fails for
// another reason than a missing entry throws std::filesystem::filesystem_error. root stands
// for "/"; only tests give another.
std::string qorinConfigDirectory(const std::string& root = {});

} // namespace uni
