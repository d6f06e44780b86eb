#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/top_level_api/parameters/api_props/api_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/sim_config/simulated_definitions.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <strings.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace api_configuration_detail {

constexpr const char* kDriverApi = "Driver/API";
constexpr const char* kDefaultRotationSize = "104857600";

bool equalsNoCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

void setItem(const char* item, const std::string& value)
{
    InternalSetParamStruct_str(kDriverApi, item, value);
}

class ConfigurationReader {
public:
    explicit ConfigurationReader(const pugi::xml_node& root) : root_(root) {}

    pugi::xml_node node(const char* path) const { return root_.select_node(path).node(); }
    // The trimmed text content; nothing when the path selects no node.
    std::optional<std::string> text(const char* path) const
    {
        const pugi::xml_node found = node(path);
        if (!found)
            return std::nullopt;
        return xpugi::getDeepText(found);
    }
    std::string textOrEmpty(const char* path) const { return text(path).value_or(""); }
    // The element with everything below it, as XML text; empty when absent.
    std::string serialised(const char* path) const
    {
        const pugi::xml_node found = node(path);
        return found ? xpugi::toString(found, false) : std::string();
    }

private:
    pugi::xml_node root_;
};

// A value set through the key table overrides the document's.
void applyLogItem(QorinConfig& config, const char* key, const char* item, const std::string& text)
{
    if (!config.contains(key)) {
        setItem(item, text);
    } else if (config.getString(key).empty()) {
        config.setValue(key, text);
        setItem(item, text);
    } else {
        setItem(item, config.getString(key));
    }
}

void applyLogSettings(QorinConfig& config, const ConfigurationReader& reader)
{
    const std::string logType = reader.textOrEmpty("Configuration/Logger/LogType");
    const std::string logAppend = reader.textOrEmpty("Configuration/Logger/LogAppend");
    const std::string logLevel = reader.textOrEmpty("Configuration/Logger/LogLevel");
    setItem(apiprop::logfilelocation, reader.textOrEmpty("Configuration/Logger/LogFile"));
    setItem(apiprop::cmdlogfilelocation, reader.textOrEmpty("Configuration/Logger/CmdLogFile"));
    applyLogItem(config, "log/level", apiprop::loglevel, logLevel);
    applyLogItem(config, "log/type", apiprop::logtype, logType);
    applyLogItem(config, "log/write_mode", apiprop::logappend, logAppend);
    setItem(apiprop::logfilerotationsize,
            reader.text("Configuration/Logger/LogFileRotationSize").value_or(kDefaultRotationSize));
    setItem(apiprop::cmdlogfilerotationsize,
            reader.text("Configuration/Logger/CmdLogFileRotationSize").value_or(kDefaultRotationSize));
}

// A document switch over a boolean key of the table: one of its words, letter case ignored, sets
// the key; any other text leaves it.
void applySwitch(QorinConfig& config, const ConfigurationReader& reader, const char* path, const char* key,
                 std::initializer_list<const char*> falseWords, std::initializer_list<const char*> trueWords)
{
    const auto text = reader.text(path);
    if (!text || !config.contains(key))
        return;
    const auto names = [&text](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&text](const char* word) { return equalsNoCase(*text, word); });
    };
    if (names(falseWords))
        config.setValue(key, "false");
    else if (names(trueWords))
        config.setValue(key, "true");
}

void applyMiscSettings(QorinConfig& config, const ConfigurationReader& reader, ApiRuntimeSettings& settings)
{
    applySwitch(config, reader, "Configuration/Misc/CacheMergeResult", "xml/allowcachedmergeresult", {"false"},
                {"true"});
    applySwitch(config, reader, "Configuration/Misc/ResultType", "xml/configresultdocumentverbose",
                {"false", "Terse"}, {"true", "Verbose"});
    if (const auto merge = reader.text("Configuration/Misc/MergeToSingleEnclosure"))
        settings.mergeToSingleEnclosure = equalsNoCase(*merge, "true");
}

// The waits of simulated boards: the configurable sleeps and the simulated I2C bus's pace.
void applySimulationWaits(QorinConfig& config, const ConfigurationReader& reader)
{
    applySwitch(config, reader, "Configuration/Simulation/SkipSleeps", "sleeps/skip", {"false"}, {"true"});
    applySwitch(config, reader, "Configuration/Simulation/LimitI2CSpeed", "i2c_sim/limit_speed", {"false"},
                {"true"});
}

// The older switch's words as simulation modes; other texts stay as they are.
std::string modeOfEnabled(const std::string& text)
{
    if (text == "false")
        return "SIMMODE_OFF";
    if (text == "force")
        return "SIMMODE_FORCE";
    if (text == "true")
        return "SIMMODE_NORMAL";
    return text;
}

void chooseDefinitions(const ConfigurationReader& reader, std::string& mode, std::string& boards,
                       std::string& enclosures)
{
    if (equalsNoCase(mode, "SIMMODE_OFF")) {
        enclosures.clear();
        boards.clear();
    } else if (equalsNoCase(mode, "SIMMODE_FORCE")) {
        if (enclosures.empty())
            enclosures = reader.serialised("Configuration/Simulation/SimulatedEnclosures");
        if (boards.empty())
            boards = reader.serialised("Configuration/Simulation/SimulatedBoards");
    } else if (equalsNoCase(mode, "SIMMODE_NORMAL")) {
        if (boards.empty()) {
            if (const auto simulationMode = reader.text("Configuration/Simulation/SimulationMode"))
                mode = *simulationMode;
            else if (const auto enabled = reader.text("Configuration/Simulation/Enabled"))
                mode = modeOfEnabled(*enabled);
            boards = reader.serialised("Configuration/Simulation/SimulatedBoards");
        }
        if (enclosures.empty())
            enclosures = reader.serialised("Configuration/Simulation/SimulatedEnclosures");
    }
}

bool isTrue(const ConfigurationReader& reader, const char* path)
{
    const auto text = reader.text(path);
    return text && equalsNoCase(*text, "true");
}

} // namespace api_configuration_detail

using namespace api_configuration_detail;

ApiSimulationMode ParseSimMode(const std::string& text)
{
    if (text == "SIMMODE_OFF")
        return SIMMODE_OFF;
    if (text == "SIMMODE_FORCE")
        return SIMMODE_FORCE;
    return SIMMODE_NORMAL;
}

const char* SimModeToText(ApiSimulationMode mode)
{
    switch (mode) {
    case SIMMODE_OFF: return "SIMMODE_OFF";
    case SIMMODE_FORCE: return "SIMMODE_FORCE";
    default: return "SIMMODE_NORMAL";
    }
}

void ApiRuntimeSettings::resetDocuments()
{
    virtualBoardProperties.reset();
    virtualBoardConfigXml.reset();
    virtualBoardFirmwareCheck.reset();
    virtualBoardCheckResult.reset();
    virtualEnclosureProperties.reset();
}

ApiRuntimeSettings& apiRuntimeSettings()
{
    static ApiRuntimeSettings settings;
    return settings;
}

int ApplyApiConfiguration()
{
    QorinConfig& config = QorinConfig::instance();
    ApiRuntimeSettings& settings = apiRuntimeSettings();
    std::string mode = SimModeToText(SIMMODE_NORMAL);
    std::string boards;
    std::string enclosures;

    settings.virtualBoardProperties.reset();
    settings.virtualEnclosureProperties.reset();
    settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt = false;
    settings.forceUpdateAcq = settings.forceUpdateMux = settings.mergeToSingleEnclosure = false;

    uni::log::setLogLevel(256);
    uni::log::setLogType(0);
    uni::log::setLogAppend(true);

    if (config.contains("simulation/simulatedboards")) {
        boards = config.getString("simulation/simulatedboards");
        enclosures = config.getString("simulation/simulatedenclosures");
    }
    if (config.contains("simulation/mode"))
        mode = config.getString("simulation/mode");

    const DocumentCache::DocumentPtr document = DocumentCache::apiConfig();
    if (!document)
        return -1;
    const ConfigurationReader reader(document->document_element());

    applyLogSettings(config, reader);
    applyMiscSettings(config, reader, settings);
    applySimulationWaits(config, reader);
    chooseDefinitions(reader, mode, boards, enclosures);

    const bool forceAcquisition = isTrue(reader, "Configuration/ParamUpdate/ForceUpdateAcquisition");
    settings.forceUpdateAcq = settings.forceUpdateMux = forceAcquisition;
    const bool forceChannel = isTrue(reader, "Configuration/ParamUpdate/ForceUpdateChannel");
    settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt =
        forceChannel;

    DocumentCache::resetApiConfig();

    ApiSimulationMode kind = SIMMODE_OFF;
    if (equalsNoCase(mode, "SIMMODE_NORMAL"))
        kind = SIMMODE_NORMAL;
    else if (equalsNoCase(mode, "SIMMODE_FORCE"))
        kind = SIMMODE_FORCE;
    if (config.contains("simulation/mode"))
        config.setValue("simulation/mode", SimModeToText(kind));

    if (kind != SIMMODE_OFF) {
        ApplySimulatedEnclosures(enclosures, false);
        ApplySimulatedBoards(boards, false);
    }
    return 0;
}
