/*
 * Holds three port numbers, where the data and log ports follow from the control port unless they
 * are given or set separately.
 */
#pragma once

#include <cstdint>

namespace qorinet_api {

// The three ports a node serves under: control (commands, discovery, settings), data and log.
class QORINetPorts {
public:
    static constexpr uint32_t kDefaultCtrlPort = 9237;

    QORINetPorts() : QORINetPorts(kDefaultCtrlPort) {}
    explicit QORINetPorts(uint32_t basePort) { setBasePort(basePort); }
    // Only the log port is derived here: control 9237 with data 9300 gives log 9242.
    QORINetPorts(uint32_t ctrlPort, uint32_t dataPort) : ctrl_port_(ctrlPort), data_port_(dataPort), log_port_(ctrlPort + 5) {}
    QORINetPorts(uint32_t ctrlPort, uint32_t dataPort, uint32_t logPort)
        : ctrl_port_(ctrlPort), data_port_(dataPort), log_port_(logPort)
    {
    }

    // Overwrites data and log ports set earlier, so individual setters must come after this call.
    void setBasePort(uint32_t basePort)
    {
        ctrl_port_ = basePort;
        deriveFromCtrlPort();
    }
    // The default 9237 gives data 9247 and log 9242. The highest control port that keeps the data
    // port within 65535 is 65525.
    void deriveFromCtrlPort()
    {
        data_port_ = ctrl_port_ + 10;
        log_port_ = ctrl_port_ + 5;
    }

    uint32_t getCtrlPort() const { return ctrl_port_; }
    uint32_t getDataPort() const { return data_port_; }
    uint32_t getLogPort() const { return log_port_; }
    void setDataPort(uint32_t port) { data_port_ = port; }
    void setLogPort(uint32_t port) { log_port_ = port; }

    bool operator==(const QORINetPorts& other) const = default;

private:
    uint32_t ctrl_port_;
    uint32_t data_port_;
    uint32_t log_port_;
};

} // namespace qorinet_api
