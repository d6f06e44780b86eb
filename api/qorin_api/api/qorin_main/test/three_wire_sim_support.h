#pragma once

// What the public-path tests of the three-wire line-resistance measurement share: a description
// of its two steps on a simulated board, line resistances of an earlier run in the board's
// self-calibration document, and the board's verdict in a report. The simulated 7324 dLV has
// no excitation current: every step ends in its set-up, which the run must survive with every
// channel's earlier values unchanged.

#include "ai_check_sim_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace three_wire_sim {

inline std::string lineResistanceStep(const char* name, const char* input)
{
    return std::string("<") + name + "><Operation>Meas</Operation><PreTime Unit=\"ms\">10</PreTime>"
                                     "<MeasTime Unit=\"ms\">20</MeasTime><Limit Unit=\"Ohm\">1</Limit>"
                                     "<Setting Type=\"AI\" Path=\"\" Item=\"InputType\">" +
           input + "</Setting></" + name + ">";
}

// Gives the board's property document the measurement's description.
inline void describeThreeWire(int board)
{
    pugi::xml_document* document = QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc();
    ASSERT_NE(document, nullptr);
    pugi::xml_node variable = document->select_node("//Variable").node();
    ASSERT_TRUE(variable);
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(("<ThreeWireInternalLineResistance Version=\"2\"><Checkpoint>" +
                                    lineResistanceStep("LineResistance0", "InputHi") +
                                    lineResistanceStep("LineResistance1", "InputLo") +
                                    "</Checkpoint></ThreeWireInternalLineResistance>")
                                       .c_str()));
    variable.append_copy(parsed.document_element());
}

// The line resistances of an earlier run on the channel.
inline void storeLineResistances(int board, int channel)
{
    const XmlDocumentPtr selfCal = QorinBoardMgr::instance()->getBoard(board)->getSelfCalEepromXml();
    ASSERT_NE(selfCal, nullptr);
    pugi::xml_node element =
        selfCal->document_element().child("SelfCal").child(("AI" + std::to_string(channel)).c_str());
    ASSERT_TRUE(element);
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string("<ThreeWireLineRes><ID0 Excitation=\"1\" ExcitationUnit=\"mA\">0.400000</ID0>"
                                   "<ID1 Excitation=\"1\" ExcitationUnit=\"mA\">0.410000</ID1></ThreeWireLineRes>"));
    element.append_copy(parsed.document_element());
}

inline std::string report(int board)
{
    return ai_check_sim::getText("BoardId" + std::to_string(board) + "/AIALL", "ThreeWireInternalLineResistance");
}

// The "Passed" of the board element in a report.
inline std::string boardPassed(const std::string& text, int board)
{
    pugi::xml_document document;
    if (!document.load_string(text.c_str()))
        return "no document";
    return document.child("ThreeWireInternalLineResistance")
        .child(("BoardId" + std::to_string(board)).c_str())
        .attribute("Passed")
        .value();
}

} // namespace three_wire_sim
