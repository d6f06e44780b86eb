#pragma once

// A board property document with small linearisation tables: PTX (every 100 degrees of IEC
// 60751, and its ends), K and J in mV, and broken ones.

namespace range_test {

inline constexpr const char* kLinTableDoc = R"(<Board>
  <Key2Name><KEY><InternalId><Archetype>TAT_73XX_MULTI</Archetype></InternalId></KEY></Key2Name>
  <Variable><LinearizationTables>
    <PTX PhyValUnit="degC" ValUnit="Ohm" Res0="100 Ohm">
      <Entry PhyVal="-200" Val="18.5201"/><Entry PhyVal="-100" Val="60.2558"/><Entry PhyVal="0" Val="100"/>
      <Entry PhyVal="100" Val="138.5055"/><Entry PhyVal="200" Val="175.856"/><Entry PhyVal="850" Val="390.4811"/>
    </PTX>
    <TC_K PhyValUnit="degC" ValUnit="mV" Source="NIST">
      <Entry PhyVal="0" Val="0"/><Entry PhyVal="100" Val="4.096"/><Entry PhyVal="200" Val="8.138"/>
      <Entry PhyVal="300" Val="12.209"/>
    </TC_K>
    <TC_J PhyValUnit="degC" ValUnit="mV"><Entry PhyVal="0" Val="0"/><Comment/><Entry PhyVal="100" Val="5.269"/>
      <Entry PhyVal="x" Val="10.779"/><Entry PhyVal="300" Val="16.327"/></TC_J>
    <TC_T PhyValUnit="degC"><Entry PhyVal="0" Val="0"/><Entry PhyVal="100" Val="4.279"/></TC_T>
    <TC_E PhyValUnit="degC" ValUnit="mV"/>
    <TC_N PhyValUnit="degC" ValUnit="furlong"><Entry PhyVal="0" Val="0"/></TC_N>
  </LinearizationTables></Variable>
</Board>)";

} // namespace range_test
