/* A client of the CAN-FD board of the default configuration, through the exported C
 * interface loaded at run time. CANFD0's mode, termination and listen-only settings and its
 * two bit rates are set and read back, and the update reaches the cores; the board information
 * shows each channel's base clock, the simulated cores' 120 MHz, and its transceiver. With the
 * acquisition running, a 13-byte FD frame sent on the self-acknowledged channel comes back as a
 * frame of the CAN-FD backend (source 1) with the FD flag and 16 data bytes, followed by the
 * channel's status pair (bus fault, then error counter). */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "can_client.h"

enum {
    kUpdateParamCanFd = 0x23,
    kRateAdjusted = -149003,
    kFdFlag = 2,
};

static void expectText(const char* step, const char* got, const char* wanted)
{
    if (strcmp(got, wanted) != 0) {
        fprintf(stderr, "%s: '%s', not '%s'\n", step, got, wanted);
        ++failures;
    }
}static void settingsReadBack(int board, const char* target)
{
    setAndReadBack(target, "mode", "HighSpeed");
    setAndReadBack(target, "termination", "True");
    setAndReadBack(target, "listenonly", "True");
    expectOk("CMD_UPDATE_PARAM_CANFD", api.set(board, kUpdateParamCanFd, 0));

    setAndReadBack(target, "baudrate", "500000");
    /* The cores reach 8 Mbit/s but nothing between it and 7.5 Mbit/s: the rate is adjusted. */
    char read[128] = "";
    expectResult("baudratehigh 7900000", setText(target, "baudratehigh", "7900000"), kRateAdjusted);
    if (expectOk("baudratehigh", api.getText(target, "baudratehigh", read, sizeof read)))
        expectText("adjusted data rate", read, "8000000");
    setAndReadBack(target, "baudratehigh", "2000000");
    if (expectOk("BitTiming", api.getText(target, "BitTiming", read, sizeof read)) &&
        strstr(read, "<CANBitTimingParameters SamplePoint=") != read) {
        fprintf(stderr, "BitTiming reads '%s'\n", read);
        ++failures;
    }
}

static void boardInformation(int board)
{
    char target[64];
    snprintf(target, sizeof target, "BoardID%d/boardproperties/BoardInfo", board);
    for (int channel = 0; channel < 4; ++channel) {
        char item[64];
        char value[128] = "";
        snprintf(item, sizeof item, "BaseClock/CANFD%d", channel);
        if (expectOk(item, api.getXml(target, item, value, sizeof value)))
            expectText(item, value, "120000000.000000");
        snprintf(item, sizeof item, "CanTransceiverInfo/CANFD%d", channel);
        if (expectOk(item, api.getXml(target, item, value, sizeof value)))
            expectText(item, value, "TCAN1469");
    }
}

static void writeFdFrame(int board)
{
    static unsigned char frame[kFrameRecordBytes];
    put32(frame, 0, 0);     /* channel */
    put32(frame, 4, 0x2A5); /* identifier */
    put32(frame, 8, 13);    /* data length */
    put32(frame, 16, kFdFlag);
    for (int i = 0; i < 13; ++i)
        frame[40 + i] = (unsigned char)(0x30 + i);
    int sent = 0;
    if (expectOk("KaLoWriteCANEx", api.writeCanEx(board, frame, 1, &sent)) && sent != 1) {
        fprintf(stderr, "KaLoWriteCANEx sent %d frames\n", sent);
        ++failures;
    }
}

static void checkEcho(const unsigned char* records, int count)
{
    int frames = 0;
    int faults = 0;
    int counters = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* r = records + (size_t)i * kFrameRecordBytes;
        if (r[0] != 1 || r[1] != 0) {
            fprintf(stderr, "record %d: source %u channel %u\n", i, r[0], r[1]);
            ++failures;
        }
        if (get32(r, 4) == 0x2A5) {
            ++frames;
            const int padded = r[36 + 12] == 0x3C && r[36 + 13] == 0 && r[36 + 15] == 0;
            if ((get32(r, 16) & kFdFlag) == 0 || get32(r, 8) != 16 || !padded) {
                fprintf(stderr, "frame flags %u length %u\n", get32(r, 16), get32(r, 8));
                ++failures;
            }
        } else if (get32(r, 4) == 0xFFFFFFFFu) {
            faults += r[36] == 1 && get32(r, 8) == 2;
            counters += r[36] == 2 && get32(r, 8) == 5;
        }
    }
    if (frames != 1 || faults != 1 || counters != 1) {
        fprintf(stderr, "%d frames, %d bus-fault and %d error-counter records in %d\n", frames, faults, counters, count);
        ++failures;
    }
}

int main(void)
{
    void* library = loadLibrary();
    const int board = startDriverAndBoard("200001A");
    if (board >= 0) {
        char target[32];
        snprintf(target, sizeof target, "BoardId%d/CANFD0", board);
        settingsReadBack(board, target);
        boardInformation(board);

        expectOk("KaLoOpenCAN", api.openCan(board));
        setAndReadBack(target, "listenonly", "False");
        setAndReadBack(target, "used", "True");
        setAndReadBack(target, "TxSelfAcknowledge", "True");
        setAndReadBack(target, "StatusMessages", "OnPoll");
        expectOk("CMD_UPDATE_PARAM_CANFD", api.set(board, kUpdateParamCanFd, 0));
        expectOk("KaLoStartCAN", api.startCan(board, 0));
        writeFdFrame(board);
        static unsigned char records[kReadRecords * kFrameRecordBytes];
        const int count = readUntil(board, records, 0x2A5);
        if (count > 0)
            checkEcho(records, count);
        stopBoard(board, 0);
    }
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
