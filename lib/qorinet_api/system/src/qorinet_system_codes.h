#pragma once

// Command codes of the system-settings service and the events its server posts.

#include <cstdint>

namespace qorinet_api {

enum QORINetSystemCommand : uint16_t {
    SYS_CMD_CLOSE_NOTICE = 1,
    SYS_CMD_ANNOUNCE = 8,
    SYS_CMD_RESTART_SERVER = 0x11AA,
    SYS_CMD_REBOOT = 0x12AA,
    SYS_CMD_IP_CONFIG = 0x13BB,
    SYS_CMD_RESERVED = 0x14CC,
    SYS_CMD_GET_DATE_TIME = 0x1500,
    SYS_CMD_SET_DATE_TIME = 0x1501,
};

// Posted to the node system's queue (4 to 38) and to the server's own queue (273, 0x200000).
enum QORINetSystemEvent : int32_t {
    SYS_EVENT_CLIENT_CLOSED = 4,
    SYS_EVENT_RESTART_SERVER = 33,
    SYS_EVENT_REBOOT = 34,
    SYS_EVENT_APPLY_IP = 36,
    // Payload: the moment the request names, in decimal seconds since the epoch.
    SYS_EVENT_SET_DATE_TIME = 38,
    SYS_EVENT_RECONFIGURE = 273,
    SYS_EVENT_NETIF_CHANGE = 0x200000,
};

// The network modes of an IP configuration request.
inline constexpr int32_t kSysIpModeStatic = 0;
inline constexpr int32_t kSysIpModeDhcp = 0x1100;

// Answer values.
inline constexpr int32_t kSysAnswerDone = 0;
inline constexpr int32_t kSysAnswerNotImplemented = 700012;
inline constexpr int32_t kSysAnswerNotUsable = 700015;

} // namespace qorinet_api
