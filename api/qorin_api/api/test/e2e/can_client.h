/* What the CAN clients share beside e2e_client.h: the catalogued bus board of the default
 * configuration found by its base model, text settings read back, the byte layout of the
 * frame records, and reads until a frame comes back. Included once per program, after
 * e2e_client.h. */

#ifndef QN_CAN_CLIENT_H
#define QN_CAN_CLIENT_H

enum {
    kFrameRecordBytes = 104, /* BOARD_CAN_FD_FRAME and BOARD_CAN_FD_FRAME_NG */
    kClassicRecordBytes = 48, /* BOARD_CAN_FRAME */
    kReadRecords = 32,
    kEchoSeconds = 30, /* a loaded machine may start the simulated acquisition late */
};

static uint32_t get32(const unsigned char* record, size_t offset)
{
    uint32_t value = 0;
    memcpy(&value, record + offset, sizeof value);
    return value;
}

static void put32(unsigned char* record, size_t offset, uint32_t value)
{
    memcpy(record + offset, &value, sizeof value);
}

/* The first board whose base model reads `model`, -1 when none does (counted as a failure). */
static int boardOfModel(int boards, const char* model)
{
    for (int n = 0; n < boards; ++n) {
        char target[32];
        char value[64] = "";
        snprintf(target, sizeof target, "BoardId%d", n);
        if (api.getText(target, "basemodel", value, sizeof value) == 0 && strcmp(value, model) == 0)
            return n;
    }
    fprintf(stderr, "no board of base model %s among %d\n", model, boards);
    ++failures;
    return -1;
}

/* Sets a text property and reads the same text back. */
static void setAndReadBack(const char* target, const char* item, const char* value)
{
    char read[128] = "";
    if (!expectOk(item, setText(target, item, value)) || !expectOk(item, api.getText(target, item, read, sizeof read)))
        return;
    if (strcmp(read, value) != 0) {
        fprintf(stderr, "%s %s reads '%s', not '%s'\n", target, item, read, value);
        ++failures;
    }
}



/* Reads frame records (104 bytes each) until one with the identifier arrives; the count of
 * the read that brought it, 0 when none came within kEchoSeconds (a failure). */
static int readUntil(int board, unsigned char* records, uint32_t identifier)
{
    const double deadline = monotonicSeconds() + kEchoSeconds;
    while (monotonicSeconds() < deadline) {
        int count = 0;
        if (!expectOk("KaLoReadCANNg", api.readCanNg(board, records, kReadRecords, &count)))
            return 0;
        for (int i = 0; i < count; ++i) {
            if (get32(records + (size_t)i * kFrameRecordBytes, 4) == identifier)
                return count;
        }
        pause10ms();
    }
    fprintf(stderr, "frame 0x%x did not come back within %d s\n", identifier, kEchoSeconds);
    ++failures;
    return 0;
}

/* Simulated boards, the driver started, and the first board of the base model open and
 * acquiring, as a client of the frames' time base runs it; the board, or -1 when a step failed. */
static int startDriverAndBoard(const char* model)
{
    int boards = 0;
    expectOk("simulation mode", setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE"));
    if (!expectOk("KaLoDriverInit", api.init(&boards)))
        return -1;
    const int board = boardOfModel(-boards, model);
    const int started = board >= 0 && expectOk("CMD_OPEN_BOARD", api.set(board, kOpenBoard, 0)) &&
                        expectOk("CMD_UPDATE_PARAM_ALL", api.set(board, kUpdateParamAll, 0)) &&
                        expectOk("CMD_START_ACQUISITION", api.set(board, kStartAcquisition, 0));
    return started ? board : -1;
}

static void stopBoard(int board, int channel)
{
    expectOk("KaLoStopCAN", api.stopCan(board, channel));
    expectOk("KaLoCloseCAN", api.closeCan(board));
    expectOk("CMD_STOP_ACQUISITION", api.set(board, kStopAcquisition, 0));
    expectOk("CMD_CLOSE_BOARD", api.set(board, kCloseBoard, 0));
}

#endif
