#pragma once

#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/low_level_api/sync_settings.h"
#include "uni/atomic_value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Board numbers 0..128 have a record; 128 is the virtual target's extra board.
inline constexpr int kDeviceTableSize = 129;
inline constexpr int kVirtualBoardNo = 128;
inline constexpr size_t kDriverNameSize = 20;
inline constexpr size_t kDevicePathSize = 32;
inline constexpr int kAiChannelBlocks = 32;
inline constexpr int kCounterChannelBlocks = 16;
inline constexpr int kBoardCounterChannelBlocks = 4;
inline constexpr int kDiChannelBlocks = 64;
inline constexpr int kCanChannelBlocks = 4;
inline constexpr int kUartChannelBlocks = 10;
inline constexpr size_t kUartChannelBlockWords = 26;
inline constexpr int kBoardInfoWords = 13;

// The not-set value of stored settings (PARAM_NOT_USED).
inline constexpr int32_t kParamNotUsed = 0x7FFFFC00;

// Marks the second device family in `m_base_model` and `m_board_type`.
inline constexpr int32_t kTirvoBaseModel = 0x40000000;

// The channel counts a board's property document declares, in the record's order.
struct QorinChannelCounts {
    int32_t ai = 0;
    int32_t cnt = 0;
    int32_t dio = 0;
    int32_t dioFeatures = 0; // declared by the board features, not by the channel properties
    int32_t can = 0;
    int32_t canfd = 0;
    int32_t boardCnt = 0;
    int32_t aref = 0;
    int32_t uart = 0;
};

// One entry of the sample-rate table, one per stream: entry 0 the analog inputs ("SampleRate",
// "ResolutionAI"), entry 1 the analog outputs ("OutputSampleRate", "ResolutionAO").
struct QorinSampleRateEntry {
    // Read by the sample counts, which take no API mutex, while a setter may write it.
    uni::AtomicValue<float> rate = 0.0F;
    uint32_t resolution = 0; // sample width in bits
    // The clock's oversampling factor: the sample counts divide by it without the API mutex
    // while a parameter update writes it.
    uni::AtomicValue<uint32_t> factor = 0;
};

// What the AI updaters keep of one AI channel beside its settings.
struct AiUpdateState {
    uint8_t changed = 0;          // 1: a setter stored a new value since the channel's last update
    uint8_t PostUpdateNeeded = 0; // the channel's updater asks for a second pass
    uint32_t postUpdateWait = 0;  // milliseconds the hardware needs before that pass
    uint32_t lastConPanelBits = 0; // the channel's half of its connector-panel expander, in place
};

// Counters and board counters (`BOARD_CNT_CHANNEL_PROP`): 33 words in the order the text
// interface and the configuration files know them. Enumerated settings hold the low 16 bits
// of their dictionary code, or a special code whole (PARAM_NOT_USED: 0x7FFFFC00, as a float
// 2147482624.0).
struct QorinCounterChannelBlock {
    int32_t used = 0;
    int32_t subCounterUsed = 0; // `UsedSub`
    int32_t Mode = 0;           // 1 Events .. 7 Up/Down
    float Threshold = 0.0F;
    float ReTrigger = 0.0F;
    int32_t reserved = 0;
    int32_t Source_A = kParamNotUsed;
    int32_t Inverted_A = 0;
    float Filter_A = 0.0F;
    float Threshold_A = 0.0F;
    float ReTrigger_A = 0.0F;
    float HPFilter_Val_A = 0.0F;
    int32_t Source_B = kParamNotUsed;
    int32_t Inverted_B = 0;
    float Filter_B = 0.0F;
    float Threshold_B = 0.0F;
    float ReTrigger_B = 0.0F;
    float HPFilter_Val_B = 0.0F;
    int32_t Source_Z = kParamNotUsed;
    int32_t Inverted_Z = 0;
    float Filter_Z = 0.0F;
    float Threshold_Z = 0.0F;
    float ReTrigger_Z = 0.0F;
    float HPFilter_Val_Z = 0.0F;
    int32_t CountDown = 0;
    int32_t Reset = 0; // 0 False, 1 True, 2 OnReStart, 3 OnSignal
    int32_t RepeatLastValue = 0;
    int32_t EncoderMode = 0;  // 0 X1, 1 X2, 2 X4, 3 A-Up/B-Down
    int32_t EncoderReset = 0; // bit 4 level of A, bit 0 level of B
    int32_t Mode_Sub = 0;     // 0 Period, 1 TwoPulseEdgeSep, 2 Frequency
    int32_t Source_Sub = 0;   // 0 Event_Main, 1 Time_Main, 2 Encoder_Main, 3 Auto
    int32_t SupportTEDS = 0;
    int32_t sampleRateDivider = kParamNotUsed; // read as unsigned
};
static_assert(sizeof(QorinCounterChannelBlock) == 33 * 4);
using BOARD_CNT_CHANNEL_PROP = QorinCounterChannelBlock;

// The settings of an ARef channel: mode code, reference value and its unit code (UNIT_PLAIN when
// the mode gave none).
struct ARefChannelProp {
    int32_t mode = 0;
    float value = 0.0F;
    int32_t unit = UNIT_PLAIN;
};

// `BOARD_DI_CHANNEL_PROP`. Enumerated settings hold the low 16 bits of their dictionary code,
// or a special code whole (PARAM_NOT_USED: 0x7FFFFC00, as a float 2147482624.0).
struct QorinDiChannelBlock {
    uint8_t used = 0; // 1 = acquired
    int32_t Mode = 0; // 1 "DI" .. 22 "CAN_TX"
    int32_t reserved = 0;
    float Filter = 0.0F;
    int32_t Direction = 0; // 1 input, 2 output, 3 inputoutput
    float Threshold = 0.0F;
    float ReTrigger = 0.0F;
    int32_t sampleRateDivider = kParamNotUsed;
};
using BOARD_DI_CHANNEL_PROP = QorinDiChannelBlock;

// `DiBusItem`: one per group of 32 DI lines (bus 0: lines 0-31, bus 1: 32-63), also the banks of
// eight inputs of the 7324 and 73XX accelerometer boards. The DI updaters store whether the bus
// is enabled; the status polling reads it.
struct QorinDiBusItem {
    uint8_t enabled = 0;
};

// The stored CAN channel properties; 0x7FFFFC00 marks one the board does not use.
struct QorinCanChannelProps {
    int32_t used = 0;
    int32_t mode = 0; // 0 "HighSpeed"
    int32_t baudRate = 0;
    int32_t listenOnly = 0;
    int32_t termination = 0;
    int32_t phyLayer = 0;
    int32_t syncCounter = 0;
    int32_t loopback = 0;
    int32_t writeFrameRetransmit = 0;
    int32_t further = 0;
    int32_t txAcknowledge = 0;
    int32_t statusMessages = 0;
};
using BOARD_CAN_CHANNEL_PROP_EX = QorinCanChannelProps;

// The stored CAN-FD channel properties.
struct QorinCanFdChannelProps {
    int32_t used = 0;
    int32_t mode = 0;
    int32_t baudRate = 0;     // nominal bit rate
    int32_t baudRateHigh = 0; // data-phase bit rate
    int32_t listenOnly = 0;
    int32_t termination = 0;
    int32_t phyLayer = 0;
    int32_t syncCounter = 0;
    int32_t loopback = 0;
    int32_t writeFrameRetransmit = 0;
    int32_t further = 0;
    CANBitTimingRecord bitTiming;
    CANBitTimingRecord bitTimingHigh;
    int32_t txAcknowledge = 0;
    int32_t statusMessages = 0;
};
using BOARD_CANFD_CHANNEL_PROP_EX = QorinCanFdChannelProps;

// The stored UART channel properties.
struct QorinUartChannelBlock {
    // Word indices of the fields the updaters read.
    static constexpr size_t kUsed = 0;
    static constexpr size_t kMode = 1;         // 1 "Raw", 2 "NMEA"
    static constexpr size_t kBaudRate = 2;
    static constexpr size_t kLastBaudrate = 3; // the rate the GPS receiver last answered at, 0 unknown
    static constexpr size_t kSyncCounter = 7;
    // The GPS receiver's settings: dynamics, position smoothing, SBAS, velocity type.
    static constexpr size_t kReceiverDynamic = 8;
    static constexpr size_t kPositionSmoothing = 9;
    static constexpr size_t kSBAS = 10;
    static constexpr size_t kVelocityType = 11;
    // Switch and update rate of each NMEA sentence, in pairs: ZDA, GGA, GLL, GSA, GSV, RMC, VTG.
    static constexpr size_t kSentences = 12;
    std::array<int32_t, kUartChannelBlockWords> words {};
    // Non-zero: the channel's bytes go into the stream.
    int32_t streamEnable() const { return words[5]; }
};
using BOARD_UART_CHANNEL_PROP_EX = QorinUartChannelBlock;

// The first channel number of one channel type, as the connector EEPROM declares it.
struct QorinChannelStart {
    int32_t valid = 0;
    int32_t first = 0;
};
// Channel types of the channel-number starts, in the record's order.
enum QorinChannelStartType : int { ChnStartAI = 0, ChnStartCNT, ChnStartBdCNT, ChnStartDiscrete, ChnStartCAN, ChnStartCANFD };
inline constexpr int kChannelStartTypes = 6;

struct QorinTriggerLevel {
    float first = 0.0F;
    float second = 0.0F;
};

// A lookup table of the analog outputs ("LookupCsv<n>"): its samples and the text they were
// set with, and what the board's pattern memory holds of it: the samples last loaded into its
// slot and the slot size they were laid out by (0 while none are loaded).
struct QorinFunctionGenerator {
    std::vector<int32_t> values;
    std::string text;
    size_t loadedSamples = 0;
    uint32_t loadedSlotBytes = 0;
};

// What identifies one board and its open device: set while the board table is built and when
// the device opens or closes. Calls without the API mutex read it (the sample counts; the
// simulator's handle lookup, also for other boards' threads), so what only puts settings back
// leaves it alone.
struct QorinDeviceIdentity {
    void* DrvHandle = nullptr;
    char m_driver_name[kDriverNameSize] = {}; // "QorinPxi" or "TIRVO"
    char m_device_path[kDevicePathSize] = {};
    uint32_t m_device_no = 0xFFFFFFFF; // n of the device node, -1 = not yet set
    uint8_t m_acq_running = 0;
    // Read by the calls that take no API mutex, while an open or close under it writes it.
    uni::AtomicValue<uint8_t> m_opened = 0;
    uint8_t m_open_optional = 0; // counts as opened even when its device cannot be opened
    uint8_t m_model_default_eeprom = 0;

    int32_t m_base_model = 0;
    int32_t m_board_type = -1; // the FPGA type word (BAR 1 offset 0); -1 until a board is found
    int32_t m_connector_model = 0;
    uint32_t m_base_version = 0;      // BaseVersion of the base board
    uint32_t m_connector_version = 0; // ConVersion of the connector board
    int32_t m_feature_bits = -1;
    uint32_t BoardFWRevision = 0; // the board firmware revision, from the FPGA type information
    uint32_t m_serial_no = 0;     // SerialNumber of the base board
    uint32_t m_con_serial_no = 0; // SerialNumber of the connector board
    std::array<QorinChannelStart, kChannelStartTypes> m_channel_starts {};
    int32_t m_mcu_fw_version = -1;
    char m_revision = 0;

    int32_t m_pci_bus_no = -1;
    int32_t m_pci_dev_no = -1;
    int32_t m_slot_no = -1;
    int32_t m_segment_no = -1;
    int32_t m_enclosure_no = -1;
    // 1 asks a board whose type word has bit 31 set for its enclosure's identity.
    int32_t m_enc_ident_select = 0;

    QorinChannelCounts m_channel_counts;
    // The outcome of the last board set-up: 0, ERROR_BOARD_NAME_UNKNOWN or ERROR_BASE_EEPROM_READ.
    int32_t m_board_error = 0;
    // The model that selects the default connector EEPROM document; -1 when none.
    int32_t m_default_con_model = -1;
    int32_t m_acq_prop_used = 0;    // leading word of the acquisition properties: 1 for every board found
    std::array<uint32_t, kBoardInfoWords> m_board_info {};
};

// A board's stored settings: what the setters, the updaters and the resets change.
struct QorinDeviceSettings {
    std::array<QorinSampleRateEntry, 2> m_sample_rates {};
    AcqStoredSettings m_acq; // the acquisition settings and their change flags
    AcqClkChain m_clk_chain;  // written by the clock path
    QorinSyncSettingsBlock m_sync_settings;

    // Set once a logical board reset succeeded; from then on a close saves the configuration.
    uint8_t m_config_valid = 0;

    // The legacy internal reference: value and mode as last set through the integer commands.
    int32_t m_int_ref_val = 0;
    int32_t m_int_ref_mode = 0;
    ARefChannelProp m_aref_channel;    // the settings of ARef channel 0, the board's only one
    uint8_t m_aref_changed = 0;        // 1 once an ARef setting changed; the ARef update clears it
    // The channel groups a client names (board items "groupai" ...): the channels
    // TARGET_INDEX_GROUP selects, in the client's order, empty until set.
    std::vector<int32_t> m_ai_group;
    std::vector<int32_t> m_aref_group;
    std::vector<int32_t> m_di_group;
    std::array<tagBOARD_AI_CHANNEL_PROP, kAiChannelBlocks> m_ai_channels {};
    // The last control word written to each AI channel's front end.
    std::array<uint32_t, kAiChannelBlocks> m_ai_control_words {};
    std::array<AiUpdateState, kAiChannelBlocks> m_ai_update {};
    std::array<QorinCounterChannelBlock, kCounterChannelBlocks> m_counter_channels {};
    std::array<QorinCounterChannelBlock, kBoardCounterChannelBlocks> m_board_counters {};
    std::array<QorinDiBusItem, 2> m_di_bus {};
    std::array<QorinDiChannelBlock, kDiChannelBlocks> m_di_channels {};
    // Non-zero on boards whose low digital lines are also driven through a PCA9554A expander.
    int32_t m_discrete_output_indicator = 0;
    std::array<QorinCanChannelProps, kCanChannelBlocks> m_can_channels {};
    std::array<QorinCanFdChannelProps, kCanChannelBlocks> m_canfd_channels {};
    // Change flags the property setters set to 1; the updaters read them (and clear all but
    // the counters').
    std::array<uint8_t, kCounterChannelBlocks> cntChanged {};
    std::array<uint8_t, kBoardCounterChannelBlocks> boardCntChanged {};
    std::array<uint8_t, kCanChannelBlocks> canChanged {};
    std::array<uint8_t, kCanChannelBlocks> canFdChanged {};
    std::array<uint8_t, kDiChannelBlocks> diChanged {};
    // The counter and board-counter groups, as the groups above.
    std::vector<int32_t> m_cnt_group;
    std::vector<int32_t> m_board_cnt_group;
    std::array<QorinUartChannelBlock, kUartChannelBlocks> m_uart_channels {};

    std::array<int32_t, 2> m_timing_words {};
    int32_t m_sync_connector_first = 0;
    int32_t m_sync_connector_second = 0;
    // `CounterSignalLevels`: signal source name -> {Threshold, ReTrigger}.
    std::map<std::string, QorinTriggerLevel> m_trigger_levels;
    // The output constants ("Const<n>").
    std::map<std::string, int64_t> m_const_sources;
    std::map<std::string, QorinFunctionGenerator> m_function_generators;
};

// One board. Records are values: sorting the table moves them whole.
struct QorinDeviceRecord : QorinDeviceIdentity, QorinDeviceSettings {};

// The process-wide board table: the board count, then one record per board number.
struct QorinDeviceTable {
    int32_t count = 0;
    std::array<QorinDeviceRecord, kDeviceTableSize> records;
};

QorinDeviceTable& deviceTable();

inline bool isDeviceTableIndex(int boardNo)
{
    return boardNo >= 0 && boardNo < kDeviceTableSize;
}

// Null for a number outside the table.
QorinDeviceRecord* deviceRecord(int boardNo);
QorinChannelCounts* deviceChannelCounts(int boardNo);
