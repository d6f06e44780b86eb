/*
 * Applies the API configuration at start-up. ApplyApiConfiguration merges the key table in
 * QorinConfig with the XML document from DocumentCache and puts the outcome into the log items,
 * the process-wide ApiRuntimeSettings and the simulated devices. A filled key wins over the
 * document for log level, type and write mode and for the simulated boards and enclosures, while
 * the switches work the other way and let the document overwrite an existing key. Texts that
 * cannot be used are collected on the way and reported once the document has been read.
 */
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/start_up_failure.h"
#include "qorin_api/top_level_api/parameters/api_props/api_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/sim_config/simulated_definitions.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <strings.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace api_configuration_detail {

constexpr const char* kDriverApi = "Driver/API";
// Kept as text because the items take text. It is 100 * 1024 * 1024 bytes and serves for an absent
// size as well as a refused one.
constexpr const char* kDefaultRotationSize = "104857600";
constexpr const char* kSimulatedBoards = "Configuration/Simulation/SimulatedBoards";

bool equalsNoCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Returns 0 when the item takes the value. setItemOrTaken acts on that result, applyLogItem
// ignores it.
int32_t setItem(const char* item, const std::string& value)
{
    return InternalSetParamStruct_str(kDriverApi, item, value);
}

// The document's values that start-up does not take, each with what it takes instead; told
// once the log settings are applied, so that the records reach the log files they chose.
class UnmappableValues {
public:
    explicit UnmappableValues(std::string source) : source_(std::move(source)) {}

    // expected: what the element takes ("not one of A, B").
    void refuse(const char* path, const std::string& text, const std::string& expected, const std::string& taken)
    {
        // A refused log type Fast reads: the built-in configuration: Configuration/Logger/LogType:
        // Unmappable value: "Fast", not one of Normal, FailSafe, CrashSafe; Normal is taken
        // instead.
        warnings_.push_back(fmt::format("{}: {}: Unmappable value: \"{}\", {}; {} is taken instead", source_, path,
                                        text, expected, taken));
    }
    void report() const
    {
        for (const std::string& warning : warnings_)
            uni::log::reportStartUpWarning(warning);
    }

private:
    std::string source_;
    std::vector<std::string> warnings_;
};

template <class Words>
std::string notOneOf(const Words& words)
{
    return fmt::format("not one of {}", fmt::join(words, ", "));
}

bool isOneOf(const std::string& text, std::initializer_list<const char*> words)
{
    // An empty text matches none of the words, so an element that is present but empty counts as
    // refused.
    return std::any_of(words.begin(), words.end(), [&text](const char* word) { return equalsNoCase(text, word); });
}

// A setting's words as its Definition lists them, letter case ignored, and what start-up
// takes for another text: the shipped configuration's value.
struct WordSetting {
    const char* path;
    // An initializer_list does not own its words. The arrays last because the settings are
    // namespace-scope constants; one built inside a function must not be used after it returns.
    std::initializer_list<const char*> words;
    const char* taken;
};

constexpr WordSetting kLogLevel {"Configuration/Logger/LogLevel",
                                 {"LogKernelCalls", "LogDeveloperDebug", "LogFuncCalls", "LogCommand", "LogOnWarning",
                                  "LogOnError", "LogOff"},
                                 "LogOnError"};
constexpr WordSetting kLogType {"Configuration/Logger/LogType", {"Normal", "FailSafe", "CrashSafe"}, "Normal"};
constexpr WordSetting kLogAppend {"Configuration/Logger/LogAppend", {"Append", "Overwrite"}, "Append"};

class ConfigurationReader {
public:
    // The node is a handle into the document, which must outlive the reader. Paths are relative to
    // this root element.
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
    // The text when it is one of the setting's words; an absent element gives an empty text.
    std::string word(const WordSetting& setting, UnmappableValues& unmappable) const
    {
        // The document's own spelling is returned, so letter case may differ from the listed word.
        // An absent element passes without a warning; a present one with another text is refused
        // and replaced.
        const std::optional<std::string> found = text(setting.path);
        if (!found || isOneOf(*found, setting.words))
            return found.value_or("");
        unmappable.refuse(setting.path, *found, notOneOf(setting.words), setting.taken);
        return setting.taken;
    }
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
    // Without the key the table stays as it is. A key that exists but is empty takes the
    // document's text, so table and item get the same value; a filled key wins, for example LogOff
    // over the document's LogOnError.
    if (!config.contains(key)) {
        setItem(item, text);
    } else if (config.getString(key).empty()) {
        config.setValue(key, text);
        setItem(item, text);
    } else {
        setItem(item, config.getString(key));
    }
}

// An item that refuses the document's text gets what start-up takes instead.
void setItemOrTaken(const char* item, const std::string& path, const std::string& text, const char* expected,
                    const char* taken, UnmappableValues& unmappable)
{
    if (setItem(item, text) == 0)
        return;
    // The result of the second try is not looked at, so taken has to be a value the item accepts.
    unmappable.refuse(path.c_str(), text, expected, taken);
    setItem(item, taken);
}

void applyLogSettings(QorinConfig& config, const ConfigurationReader& reader, UnmappableValues& unmappable)
{
    const std::string logType = reader.word(kLogType, unmappable);
    const std::string logAppend = reader.word(kLogAppend, unmappable);
    const std::string logLevel = reader.word(kLogLevel, unmappable);
    constexpr const char* kFileName = "not a file name without a directory";
    setItemOrTaken(apiprop::logfilelocation, "Configuration/Logger/LogFile",
                   reader.textOrEmpty("Configuration/Logger/LogFile"), kFileName, "KaLoQorin_Dev.log", unmappable);
    setItemOrTaken(apiprop::cmdlogfilelocation, "Configuration/Logger/CmdLogFile",
                   reader.textOrEmpty("Configuration/Logger/CmdLogFile"), kFileName, "KaLoQorin.log", unmappable);
    applyLogItem(config, "log/level", apiprop::loglevel, logLevel);
    applyLogItem(config, "log/type", apiprop::logtype, logType);
    applyLogItem(config, "log/write_mode", apiprop::logappend, logAppend);
    const std::pair<const char*, const char*> rotationSizes[] = {
        {apiprop::logfilerotationsize, "Configuration/Logger/LogFileRotationSize"},
        {apiprop::cmdlogfilerotationsize, "Configuration/Logger/CmdLogFileRotationSize"}};
    // An absent size uses the default without a warning about the missing element; the warning is
    // for a text the item turned down.
    for (const auto& [item, path] : rotationSizes)
        setItemOrTaken(item, path, reader.text(path).value_or(kDefaultRotationSize), "not a whole number of bytes",
                       kDefaultRotationSize, unmappable);
}

// A document switch over a boolean key of the table: one of its words, letter case ignored, sets
// the key; any other text leaves it.
void applySwitch(QorinConfig& config, const ConfigurationReader& reader, UnmappableValues& unmappable,
                 const char* path, const char* key, std::initializer_list<const char*> falseWords,
                 std::initializer_list<const char*> trueWords)
{
    const auto text = reader.text(path);
    // Checked first, so a missing element or an unknown key changes nothing and gives no warning.
    if (!text || !config.contains(key))
        return;
    if (isOneOf(*text, falseWords)) {
        config.setValue(key, "false");
    } else if (isOneOf(*text, trueWords)) {
        config.setValue(key, "true");
    } else {
        std::vector<const char*> words(falseWords);
        words.insert(words.end(), trueWords.begin(), trueWords.end());
        // The key's current value is named as the one taken, since it stays in force.
        unmappable.refuse(path, *text, notOneOf(words), config.getString(key));
    }
}

// A true-or-false element: true only for "true", letter case ignored; absent gives false.
bool isTrue(const ConfigurationReader& reader, UnmappableValues& unmappable, const char* path)
{
    const auto text = reader.text(path);
    if (!text)
        return false;
    // A refused text still goes on to the comparison below, where it gives false: TRUE is true,
    // yes is false with a warning.
    if (!isOneOf(*text, {"true", "false"}))
        unmappable.refuse(path, *text, "not one of True, False", "False");
    return equalsNoCase(*text, "true");
}

void applyMiscSettings(QorinConfig& config, const ConfigurationReader& reader, ApiRuntimeSettings& settings,
                       UnmappableValues& unmappable)
{
    applySwitch(config, reader, unmappable, "Configuration/Misc/CacheMergeResult", "xml/allowcachedmergeresult",
                {"false"}, {"true"});
    applySwitch(config, reader, unmappable, "Configuration/Misc/ResultType", "xml/configresultdocumentverbose",
                {"false", "Terse"}, {"true", "Verbose"});
    settings.mergeToSingleEnclosure = isTrue(reader, unmappable, "Configuration/Misc/MergeToSingleEnclosure");
}

// The waits of simulated boards: the configurable sleeps and the simulated I2C bus's pace.
void applySimulationWaits(QorinConfig& config, const ConfigurationReader& reader, UnmappableValues& unmappable)
{
    applySwitch(config, reader, unmappable, "Configuration/Simulation/SkipSleeps", "sleeps/skip", {"false"},
                {"true"});
    applySwitch(config, reader, unmappable, "Configuration/Simulation/LimitI2CSpeed", "i2c_sim/limit_speed",
                {"false"}, {"true"});
}

// The older switch's words as simulation modes; another text is refused for "true".
std::string modeOfEnabled(const std::string& text, UnmappableValues& unmappable)
{
    // These words are compared with their letter case, so Force is refused and gives
    // SIMMODE_NORMAL.
    if (text == "false")
        return "SIMMODE_OFF";
    if (text == "force")
        return "SIMMODE_FORCE";
    if (text != "true")
        unmappable.refuse("Configuration/Simulation/Enabled", text, "not one of true, false, force", "true");
    return "SIMMODE_NORMAL";
}

// The document's mode, letter case ignored as the mode is read later; another text is
// refused for the shipped SIMMODE_NORMAL.
std::string documentMode(const std::string& text, UnmappableValues& unmappable)
{
    const std::initializer_list<const char*> modes = {"SIMMODE_OFF", "SIMMODE_NORMAL", "SIMMODE_FORCE"};
    if (isOneOf(text, modes))
        return text;
    unmappable.refuse("Configuration/Simulation/SimulationMode", text, notOneOf(modes), "SIMMODE_NORMAL");
    return "SIMMODE_NORMAL";
}

void chooseDefinitions(const ConfigurationReader& reader, UnmappableValues& unmappable, std::string& mode,
                       std::string& boards, std::string& enclosures)
{
    // Off drops definitions from the key table as well.
    if (equalsNoCase(mode, "SIMMODE_OFF")) {
        enclosures.clear();
        boards.clear();
    } else if (equalsNoCase(mode, "SIMMODE_FORCE")) {
        // The document fills in what the key table left empty, and its own mode is not read.
        if (enclosures.empty())
            enclosures = reader.serialised("Configuration/Simulation/SimulatedEnclosures");
        if (boards.empty())
            boards = reader.serialised(kSimulatedBoards);
    } else if (equalsNoCase(mode, "SIMMODE_NORMAL")) {
        // Boards from the key table keep the mode as it is; the document's mode is consulted just
        // when there are none, and SimulationMode goes before the older Enabled. A mode changed
        // here does not lead to another branch: with SIMMODE_OFF the definitions are still read,
        // and ApplyApiConfiguration then leaves them unused.
        if (boards.empty()) {
            if (const auto simulationMode = reader.text("Configuration/Simulation/SimulationMode"))
                mode = documentMode(*simulationMode, unmappable);
            else if (const auto enabled = reader.text("Configuration/Simulation/Enabled"))
                mode = modeOfEnabled(*enabled, unmappable);
            boards = reader.serialised(kSimulatedBoards);
        }
        if (enclosures.empty())
            enclosures = reader.serialised("Configuration/Simulation/SimulatedEnclosures");
    }
}

} // namespace api_configuration_detail

using namespace api_configuration_detail;

// Compares with letter case and takes any other text as normal, whereas ApplyApiConfiguration
// ignores case and turns an unknown mode off.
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

// Drops five documents, while ApplyApiConfiguration itself resets just the two with properties.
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
    // Created at the first call and shared by the whole process. The language guards the creation,
    // but later reads and writes of the fields have no lock here.
    static ApiRuntimeSettings settings;
    return settings;
}

// Returns 0, or -1 when there is no document. In that case the flags are already cleared and the
// basic log settings stay in force, but no simulated devices are applied.
int ApplyApiConfiguration()
{
    QorinConfig& config = QorinConfig::instance();
    ApiRuntimeSettings& settings = apiRuntimeSettings();
    std::string mode = SimModeToText(SIMMODE_NORMAL);
    std::string boards;
    std::string enclosures;

    // Clears what an earlier call left, so a repeated call does not keep flags the document no
    // longer sets.
    settings.virtualBoardProperties.reset();
    settings.virtualEnclosureProperties.reset();
    settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt = false;
    settings.forceUpdateAcq = settings.forceUpdateMux = settings.mergeToSingleEnclosure = false;

    // Fixed log settings cover the loading of the document, before its own can be applied.
    uni::log::setLogLevel(256);
    uni::log::setLogType(0);
    uni::log::setLogAppend(true);

    // The enclosures key is read just when the boards key exists.
    if (config.contains("simulation/simulatedboards")) {
        boards = config.getString("simulation/simulatedboards");
        enclosures = config.getString("simulation/simulatedenclosures");
    }
    if (config.contains("simulation/mode"))
        mode = config.getString("simulation/mode");
    // Has to be noted before chooseDefinitions, which may fill boards from the document and so
    // hide where they came from.
    const bool boardsFromKey = !boards.empty();

    const DocumentCache::DocumentPtr document = DocumentCache::apiConfig();
    if (!document)
        return -1;
    const ConfigurationReader reader(document->document_element());
    const std::string file = DocumentCache::apiConfigFile();
    const std::string source = file.empty() ? std::string("the built-in configuration") : file;
    UnmappableValues unmappable(source);

    applyLogSettings(config, reader, unmappable);
    applyMiscSettings(config, reader, settings, unmappable);
    applySimulationWaits(config, reader, unmappable);
    chooseDefinitions(reader, unmappable, mode, boards, enclosures);
    settings.simulatedBoardsSource = boardsFromKey ? std::string("the configuration key simulation/simulatedboards")
                                                   : std::string(kSimulatedBoards) + " of " + source;

    const bool forceAcquisition = isTrue(reader, unmappable, "Configuration/ParamUpdate/ForceUpdateAcquisition");
    settings.forceUpdateAcq = settings.forceUpdateMux = forceAcquisition;
    const bool forceChannel = isTrue(reader, unmappable, "Configuration/ParamUpdate/ForceUpdateChannel");
    settings.forceUpdateAI = settings.forceUpdateARef = settings.forceUpdateCnt = settings.forceUpdateBoardCnt =
        forceChannel;
    // Comes after the last step that can refuse a text; a refusal added below this line would go
    // unreported.
    unmappable.report();

    DocumentCache::resetApiConfig();

    // A mode that matches neither word below leaves simulation off.
    ApiSimulationMode kind = SIMMODE_OFF;
    if (equalsNoCase(mode, "SIMMODE_NORMAL"))
        kind = SIMMODE_NORMAL;
    else if (equalsNoCase(mode, "SIMMODE_FORCE"))
        kind = SIMMODE_FORCE;
    // An existing key gets the mode that was settled on, in the exact spelling ParseSimMode
    // compares with: simmode_force becomes SIMMODE_FORCE.
    if (config.contains("simulation/mode"))
        config.setValue("simulation/mode", SimModeToText(kind));

    // Either text may still be empty here, when neither the key table nor the document defines it.
    if (kind != SIMMODE_OFF) {
        ApplySimulatedEnclosures(enclosures, false);
        ApplySimulatedBoards(boards, false);
    }
    return 0;
}
