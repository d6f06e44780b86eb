#pragma once

// Names of the bus channel properties (CAN, CAN-FD and UART): the elements of a channel's modes
// and the channel's own properties in a board's property tree, and the names of the targets'
// handler tables where these spell them otherwise ("baudrate" for "BaudRate"; the lookup
// ignores case). The property XML readers, the bus descriptor rows
// (channels/bus_props/bus_prop_tables.cpp) and every other reader take them from here, the
// lowest floor that reads them, so that each is spelled once.

#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace channelpropcan {

// CAN and CAN-FD channels; the UART channels share the bit rate and sync counter names.
inline constexpr char canbaudrate[] = "BaudRate";
inline constexpr char cansynccounter[] = "SyncCounter";
inline constexpr char canbaudratehigh[] = "BaudRateHigh";
inline constexpr char canlistenonly[] = "ListenOnly";
inline constexpr char cantermination[] = "Termination";
inline constexpr char canphylayer[] = "PhyLayer";
inline constexpr char canloopback[] = "Loopback";
inline constexpr char canwriteframeretransmit[] = "WriteFrameRetransmit";
inline constexpr char cantxselfacknowledge[] = "TxSelfAcknowledge";
inline constexpr char canstatusmessages[] = "StatusMessages";
// CAN-FD only: the allowed bit timings of each phase, and the chosen one.
inline constexpr char canbittiming[] = "BitTiming";
inline constexpr char canbittiminghigh[] = "BitTimingHigh";

// As the CAN and CAN-FD handler tables spell them.
inline constexpr const auto& canmodeitem = channelprop::modeItem;
inline constexpr char canbaudrateitem[] = "baudrate";
inline constexpr char canbaudratehighitem[] = "baudratehigh";
inline constexpr char canlistenonlyitem[] = "listenonly";
inline constexpr char canterminationitem[] = "termination";
inline constexpr char canphylayeritem[] = "phylayer";
inline constexpr char cansynccounteritem[] = "synccounter";
inline constexpr char canloopbackitem[] = "loopback";

} // namespace channelpropcan

namespace channelpropuart {

// UART (GPS receiver) channels.
inline constexpr const auto& uartbaudrate = channelpropcan::canbaudrate;
inline constexpr const auto& uartsynccounter = channelpropcan::cansynccounter;
inline constexpr char uartreceivertype[] = "ReceiverType";
// The receiver settings.
inline constexpr char uartreceiverdynamic[] = "ReceiverDynamic";
inline constexpr char uartpositionsmoothing[] = "PositionSmoothing";
inline constexpr char uartsbas[] = "SBAS";
inline constexpr char uartvelocitytype[] = "VelocityType";
// The enable and the update rate of each NMEA sentence.
inline constexpr char uartzda_msg[] = "zda_msg";
inline constexpr char uartgga_msg[] = "gga_msg";
inline constexpr char uartgll_msg[] = "gll_msg";
inline constexpr char uartgsa_msg[] = "gsa_msg";
inline constexpr char uartgsv_msg[] = "gsv_msg";
inline constexpr char uartrmc_msg[] = "rmc_msg";
inline constexpr char uartvtg_msg[] = "vtg_msg";
inline constexpr char uartzda_updaterate[] = "zda_updaterate";
inline constexpr char uartgga_updaterate[] = "gga_updaterate";
inline constexpr char uartgll_updaterate[] = "gll_updaterate";
inline constexpr char uartgsa_updaterate[] = "gsa_updaterate";
inline constexpr char uartgsv_updaterate[] = "gsv_updaterate";
inline constexpr char uartrmc_updaterate[] = "rmc_updaterate";
inline constexpr char uartvtg_updaterate[] = "vtg_updaterate";

} // namespace channelpropuart
