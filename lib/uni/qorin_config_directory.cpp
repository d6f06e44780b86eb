/*
 * Tries four locations in turn and returns the first that applies, so an earlier variable hides
 * the later ones.
 */
#include "uni/qorin_config_directory.h"

#include <cstdlib>
#include <filesystem>

namespace uni {

std::string qorinConfigDirectory(const std::string& root)
{
    if (const char* dir = std::getenv("ZORVATEK_QORIN_CONFIG_DIR"))
        return std::string(dir) + "/Qorin";
    if (const char* home = std::getenv("ZORVATEK_HOME"))
        return std::string(home) + "/Qorin";
    // With the default empty root this is the absolute path /etc/Zorvatek.
    const std::string etc = root + "/etc/Zorvatek";
    if (std::filesystem::exists(etc))
        return etc + "/Qorin";
    if (const char* home = std::getenv("HOME"))
        return std::string(home) + "/Zorvatek/Qorin";
    return {};
}

} // namespace uni
