/*
 * Chooses the CAN simulator class for a board type and builds the XML pieces that channel reports
 * have in common.
 */
#include "qorin_api/sim/can/can_sim_factory.h"

#include "qorin_api/sim/can/qorin_can_fd_sim.h"
#include "qorin_api/sim/can/qorin_can_sim.h"
#include "qorin_api/sim/can/socket_can_sim.h"

#include <fmt/format.h>

namespace sim {

std::shared_ptr<IfQorinCANSim> createCANSim(QorinBoardType type)
{
    switch (type) {
    case TAT_PELTRA:
        return std::make_shared<SocketCanSim>();
    case TAT_CAN_FD:
        return std::make_shared<QorinCanFDSim>();
    default:
        return std::make_shared<QorinCANSim>();
    }
}

pugi::xml_node appendCanSimElement(pugi::xml_node node, uint32_t channel, const char* simType)
{
    pugi::xml_node element = node.append_child("CANSim");
    // pugixml copies the text into the document, so the temporary string may end with the
    // statement.
    element.append_attribute("Channel") = fmt::format("{}", channel).c_str();
    element.append_attribute("SimType") = simType;
    return element;
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace sim
