#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The command languages of the GPS receiver families. Each object only builds and checks
// texts and keeps nothing but the receiver code it was made for.
namespace gps {

#define QN_GPS_HW_ACCESS_SLOTS                                                                                     \
    std::string getCommTestRequest(int board, int channel) const override;                                       \
    bool checkCommTestAnswer(int board, int channel, const std::string& line, uint32_t baud) const override;     \
    std::string getSetBdRateCommand(const QorinUartChannelBlock& settings, uint32_t baud) const override;        \
    std::string getNMEAEnableString(const QorinUartChannelBlock& settings) const override;                       \
    std::string getFramedCommand(const std::string& command) const override;                                     \
    std::vector<std::string> getReceiverSettingStrings(const QorinUartChannelBlock& settings) const override;

// Receiver code 1; commands begin and end with "\n\r".
class GPSHWAccess_Navsync : public IfGPSHWAccess {
public:
    explicit GPSHWAccess_Navsync(int32_t receiverCode) : receiverCode_(receiverCode) {}
    int32_t receiverCode() const { return receiverCode_; }
    QN_GPS_HW_ACCESS_SLOTS

private:
    int32_t receiverCode_;
};

// Receiver codes 2 (20 Hz, 50 ms measurement interval) and 3 (100 Hz, 10 ms).
class GPSHWAccess_Topcon : public IfGPSHWAccess {
public:
    explicit GPSHWAccess_Topcon(int32_t receiverCode) : receiverCode_(receiverCode) {}
    int32_t receiverCode() const { return receiverCode_; }
    QN_GPS_HW_ACCESS_SLOTS

private:
    int32_t receiverCode_;
};

// Receiver code 4; commands carry the NMEA checksum and end with "\r\n".
class GPSHWAccess_NV08C : public IfGPSHWAccess {
public:
    explicit GPSHWAccess_NV08C(int32_t receiverCode) : receiverCode_(receiverCode) {}
    int32_t receiverCode() const { return receiverCode_; }
    QN_GPS_HW_ACCESS_SLOTS

private:
    int32_t receiverCode_;
};

// Receiver codes 5 and 6 (the same texts); "#" commands carry the CRC-32, all end with "\r\n".
class GPSHWAccess_OEM719 : public IfGPSHWAccess {
public:
    explicit GPSHWAccess_OEM719(int32_t receiverCode) : receiverCode_(receiverCode) {}
    int32_t receiverCode() const { return receiverCode_; }
    QN_GPS_HW_ACCESS_SLOTS

private:
    int32_t receiverCode_;
};

// Receiver code 7: never reconfigured, its answers not recognised; frames as the OEM719 does.
class GPSHWAccess_LIV3F : public IfGPSHWAccess {
public:
    explicit GPSHWAccess_LIV3F(int32_t receiverCode) : receiverCode_(receiverCode) {}
    int32_t receiverCode() const { return receiverCode_; }
    QN_GPS_HW_ACCESS_SLOTS

private:
    int32_t receiverCode_;
};

#undef QN_GPS_HW_ACCESS_SLOTS

// The OEM719's framing, shared with the LIV3F: CRC-32 for a "#" command without "*".
std::string frameNovatelCommand(const std::string& command);

// The command set for the receiver type of the board's UART channel; empty for none.
std::shared_ptr<IfGPSHWAccess> createGPSHWAccess(int board, int channel);

} // namespace gps
