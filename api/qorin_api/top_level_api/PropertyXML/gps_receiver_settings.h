#pragma once

// The receiver settings of a serial channel that carries a GPS receiver, named once for the
// channel's property document reader and its text setters.

enum class GpsReceiverSetting : int {
    ReceiverDynamic = 0,
    PositionSmoothing = 1,
    SBAS = 2,
    VelocityType = 3,
};

// The setting's property name; null for a value that is no setting.
const char* GetGpsReceiverSettingName(int setting);
