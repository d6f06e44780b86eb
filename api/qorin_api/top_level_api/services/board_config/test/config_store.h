#pragma once

// Acquisition and channel targets served by a settings store in memory: every read and write
// recorded, refusals and dependencies scripted; and a property document offering them.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace board_config_test {

struct SettingsStore {
    // "<target type written><number>/<item>", e.g. "AcqProp/SampleRate", "AI0/Mode".
    std::map<std::string, std::string> values;
    // Scripted answers of a write (the value is not stored unless the code is 0 or below).
    std::map<std::string, int> refusals;
    // A write accepted only while another setting holds a value.
    std::map<std::string, std::pair<std::string, std::string>> requires_;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    // Targets as the handlers saw them: "<board>:<key>".
    std::vector<std::string> boards;
};

inline SettingsStore* store = nullptr;

inline std::string keyOf(const TargetPart& stgt, const std::string& item)
{
    return stgt.written + (stgt.nType != 36 ? std::to_string(stgt.nNo) : "") + "/" + item;
}

inline int32_t storeGet(const TargetPart& tgt, const TargetPart& stgt, const std::string& item, std::string& out)
{
    const std::string key = keyOf(stgt, item);
    store->reads.push_back(key);
    store->boards.push_back(std::to_string(tgt.nNo) + ":" + key);
    const auto found = store->values.find(key);
    if (found == store->values.end())
        return ERR_TARGET_UNKNOWN;
    out = found->second;
    return 0;
}

inline int32_t storeSet(const TargetPart&, const TargetPart& stgt, const std::string& item, const std::string& value)
{
    const std::string key = keyOf(stgt, item);
    store->writes.push_back(key + "=" + value);
    if (const auto need = store->requires_.find(key); need != store->requires_.end()) {
        if (store->values[need->second.first] != need->second.second)
            return ERR_PARAM_INVALID;
    }
    const auto refused = store->refusals.find(key);
    const int code = refused != store->refusals.end() ? refused->second : 0;
    if (code <= 0 || code == ERR_DAQ_ALREADY_STARTED)
        store->values[key] = value;
    return code;
}

inline constexpr PropHandlerEntry kStoreRows[] {
    {{4, kListRefused, nullptr, kListPassed, nullptr, PropHandler {&storeSet}},
     {4, kListRefused, nullptr, kListPassed, nullptr, PropHandler {&storeGet}}, "", false,
     true},
    {},
};

// A board with an acquisition group, one AI channel with two mode containers and identity.
inline constexpr const char* kProperties = R"(<Properties>
  <Variable><X>1</X></Variable>
  <BoardInfo><BoardName>TestBoard</BoardName><SerialNumber>42</SerialNumber>
    <BaseBoard><BaseModel>02000005</BaseModel><BaseVersion>10000</BaseVersion></BaseBoard></BoardInfo>
  <AcquisitionProperties>
    <AcqProp>
      <SampleRate Unit="Hz" Default="0"><ID0>1000</ID0><ID1>2000</ID1></SampleRate>
      <OperationMode Default="0"><ID0>Master</ID0><ID1>Slave</ID1></OperationMode>
      <Hidden Config="False"><ID0>1</ID0></Hidden>
      <Computed Config="derived"><ID0>1</ID0></Computed>
      <Gain><ID0>1</ID0></Gain>
      <StartCondition><ID0>Auto</ID0></StartCondition>
    </AcqProp>
  </AcquisitionProperties>
  <ChannelProperties>
    <AI0 Default="Voltage">
      <Used Default="1"><ID0>False</ID0><ID1>True</ID1></Used>
      <Mode Mode="Voltage"><Range Unit="V"><ID0>10</ID0></Range><InputType><ID0>DIFF</ID0></InputType></Mode>
      <Mode Mode="Current"><Shunt><ID0>50</ID0></Shunt></Mode>
      <RangeMin Default="-10" Unit="V"/>
    </AI0>
  </ChannelProperties>
</Properties>)";

inline void storeDefaults(SettingsStore& s)
{
    s.values = {{"AcqProp/SampleRate", "1000"}, {"AcqProp/OperationMode", "Master"},
                {"AcqProp/Gain", "PARAM_NOT_USED"}, {"AcqProp/StartCondition", "Auto"},
                {"AI0/Used", "True"},           {"AI0/Mode", "voltage"},
                {"AI0/Range", "10 V"},          {"AI0/InputType", "DIFF"},
                {"AI0/Shunt", "50"}};
}

} // namespace board_config_test
