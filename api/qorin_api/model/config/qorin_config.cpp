#include "qorin_api/model/config/qorin_config.h"

#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/config/exclusive_lock_folder.h"

#include <boost/lexical_cast.hpp>

#include <strings.h>

#include <thread>

namespace {

struct InitialEntry {
    const char* key;
    const char* typeName;
    const char* value;
};

// The pool size is filled in at creation.
constexpr InitialEntry initialTable[] = {
    {"thread/enabled", "bool", "false"},
    {"thread/poolsize", "int", nullptr},
    {"xml/allowcachedmergeresult", "bool", "false"},
    {"simulation/mode", "ApiSimulationMode", "SIMMODE_NORMAL"},
    {"simulation/simulatedenclosures", "std::string", ""},
    {"simulation/simulatedboards", "std::string", ""},
    {"simulation/loadsafedefaulteeprom", "bool", "false"},
    {"log/level", "std::string", ""},
    {"log/type", "std::string", ""},
    {"log/write_mode", "std::string", ""},
    {kEnclosureRedirectKey, "std::string", ""},
    {kExclusiveLockFolderKey, "std::string", ""},
    {"xml/configresultdocumentverbose", "bool", "false"},
    {"asserts/silent", "bool", "false"},
    {"sleeps/skip", "bool", "false"},
    {"i2c_sim/limit_speed", "bool", "true"},
    {"qorin_47xx_ao/fgen_lut_length", "int", "65536"},
    {"qorin_47xx_ao/fgen_phase_width", "int", "48"},
};

} // namespace

bool QorinConfig::KeyLess::operator()(const std::string& a, const std::string& b) const
{
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

QorinConfig::QorinConfig()
{
    for (const InitialEntry& entry : initialTable) {
        const std::string value =
            entry.value != nullptr ? entry.value : std::to_string(std::thread::hardware_concurrency());
        table_.emplace(entry.key, Entry {entry.typeName, value});
    }
}

QorinConfig& QorinConfig::instance()
{
    if (!hasInstance())
        CreateInstance();
    return *uni::Singleton<QorinConfig>::instance();
}

bool QorinConfig::contains(const std::string& key) const
{
    return table_.find(key) != table_.end();
}

const std::string& QorinConfig::getString(const std::string& key) const
{
    static const std::string empty;
    const auto entry = table_.find(key);
    return entry != table_.end() ? entry->second.value : empty;
}

bool QorinConfig::getBool(const std::string& key) const
{
    const auto entry = table_.find(key);
    if (entry == table_.end())
        return false;
    for (const char* word : {"true", "1", "on", "yes"}) {
        if (::strcasecmp(entry->second.value.c_str(), word) == 0)
            return true;
    }
    return false;
}

int QorinConfig::getInt(const std::string& key) const
{
    const auto entry = table_.find(key);
    if (entry == table_.end())
        return 0;
    return boost::lexical_cast<int>(entry->second.value);
}

int QorinConfig::setValue(const std::string& key, const std::string& value)
{
    const auto entry = table_.find(key);
    if (entry == table_.end())
        return 0;
    entry->second.value = value;
    return 1;
}
