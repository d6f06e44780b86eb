/* A first program on libhxcor_api_x64, the hardware-access library: it starts the driver on
 * simulated boards, lists the boards, reads one block of samples from the first analog-input
 * board and prints a few of them. README.md beside this file says how to build and run it.
 *
 * Every function of the library answers a result code: 0 for success, a positive code for an
 * error, a negative one for a warning. KaLoErrorConstantToString gives the code's name. */

#include "hxcor_api.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The integer commands of KaLoSetParam_i32 and KaLoGetParam_i32 are the header's ApiCommandId
 * constants (CMD_OPEN_BOARD ...), under the names the library's log gives them. The buffer
 * commands address the board's acquisition buffer. */

enum {
    BLOCK_SAMPLES = 100, /* a tenth of a second at the board's default rate of 1000 samples/s */
    SAMPLES_SHOWN = 5,
    WAIT_SECONDS = 60, /* for the first block: generous, the machine may be busy */
};

/* True when the call succeeded. An error is printed with its code's name; so is a warning,
 * which does not stop the program. */
static int check(const char* call, int result)
{
    if (result != 0)
        fprintf(result > 0 ? stderr : stdout, "%s: %s\n", call, KaLoErrorConstantToString(result));
    return result <= 0;
}

/* A converter sample: 24 bits, little-endian, two's complement. */
static long sampleAt(const unsigned char* bytes)
{
    const long raw = (long)bytes[0] | (long)bytes[1] << 8 | (long)bytes[2] << 16;
    return raw >= 0x800000 ? raw - 0x1000000 : raw;
}

/* Waits until the acquisition buffer holds a whole block; the number of samples it holds. */
static int waitForBlock(int board)
{
    int available = 0;
    const time_t deadline = time(NULL) + WAIT_SECONDS;
    /* Each wait returns once samples have arrived, or with none after a while. */
    while (available < BLOCK_SAMPLES && time(NULL) < deadline) {
        const int result = KaLoGetParam_i32(board, CMD_BUFFER_WAIT_AVAIL_NO_SAMPLE, &available);
        if (!check("CMD_BUFFER_WAIT_AVAIL_NO_SAMPLE", result))
            return 0;
    }
    if (available < BLOCK_SAMPLES)
        fprintf(stderr, "%d of %d samples within %d s\n", available, BLOCK_SAMPLES, WAIT_SECONDS);
    return available;
}

/* Prints the first samples of the block. A scan holds one sample of every channel in use, AI0
 * first. The samples stay in the library's buffer until they are freed. */
static int readBlock(int board)
{
    const int available = waitForBlock(board);
    if (available < BLOCK_SAMPLES)
        return 0;
    int scanSize = 0;
    int64_t start = 0;
    if (!check("CMD_BUFFER_ONE_SCAN_SIZE", KaLoGetParam_i32(board, CMD_BUFFER_ONE_SCAN_SIZE, &scanSize)) ||
        !check("CMD_BUFFER_START_POINTER", KaLoGetParam_i64(board, CMD_BUFFER_START_POINTER, &start)))
        return 0;
    printf("read a block of %d samples from board %d, %d bytes per scan\n", available, board, scanSize);
    const unsigned char* scans = (const unsigned char*)(intptr_t)start;
    for (int k = 0; k < SAMPLES_SHOWN; ++k)
        printf("  AI0 sample %d: %ld\n", k, sampleAt(scans + k * scanSize));
    return check("CMD_BUFFER_FREE_NO_SAMPLE", KaLoSetParam_i32(board, CMD_BUFFER_FREE_NO_SAMPLE, available));
}

/* AI0 in use, blocks of BLOCK_SAMPLES, the settings written to the board, one block read. */
static int acquire(int board)
{
    char target[32];
    char item[] = "Used";
    char value[] = "True";
    snprintf(target, sizeof target, "BoardId%d/AI0", board);
    if (!check("AI0 Used", KaLoSetParamStruct_str(target, item, value)) ||
        !check("CMD_BUFFER_BLOCK_SIZE", KaLoSetParam_i32(board, CMD_BUFFER_BLOCK_SIZE, BLOCK_SAMPLES)) ||
        !check("CMD_UPDATE_PARAM_ALL", KaLoSetParam_i32(board, CMD_UPDATE_PARAM_ALL, 0)) ||
        !check("CMD_START_ACQUISITION", KaLoSetParam_i32(board, CMD_START_ACQUISITION, 0)))
        return 0;
    const int read = readBlock(board);
    return check("CMD_STOP_ACQUISITION", KaLoSetParam_i32(board, CMD_STOP_ACQUISITION, 0)) && read;
}

/* Prints every board with its name and number of analog inputs; the first board that has
 * analog inputs, -1 when none has. */
static int listBoards(int count)
{
    int chosen = -1;
    for (int board = 0; board < count; ++board) {
        char target[32];
        char name[128] = "";  /* the getters read their buffer first: start with an empty text */
        char channels[16] = "";
        snprintf(target, sizeof target, "BoardId%d", board);
        if (!check("BoardName", KaLoGetParamStruct_str(target, "BoardName", name, sizeof name)))
            continue;
        snprintf(target, sizeof target, "BoardId%d/ai", board);
        const int inputs = check("ai channels", KaLoGetParamStruct_str(target, "channels", channels, sizeof channels))
                               ? atoi(channels)
                               : 0;
        printf("board %d: %s, %d analog inputs\n", board, name, inputs);
        if (chosen < 0 && inputs > 0)
            chosen = board;
    }
    return chosen;
}

int main(void)
{
    /* Before the driver starts: simulated boards, whatever hardware the machine has. The
     * setter takes writable texts, hence the arrays. */
    char target[] = "driver/api/config/simulation";
    char item[] = "mode";
    char value[] = "SIMMODE_FORCE";
    if (!check("simulation mode", KaLoSetParamStruct_str(target, item, value)))
        return 1;

    int boards = 0;
    int done = check("KaLoDriverInit", KaLoDriverInit(&boards));
    if (done) {
        /* The count is negative when the boards are simulated. */
        printf("%d boards%s\n", abs(boards), boards < 0 ? ", simulated" : "");
        const int board = listBoards(abs(boards));
        if (board < 0) {
            fprintf(stderr, "no board with analog inputs\n");
            done = 0;
        } else if (check("CMD_OPEN_BOARD", KaLoSetParam_i32(board, CMD_OPEN_BOARD, 0))) {
            done = acquire(board);
            done = check("CMD_CLOSE_BOARD", KaLoSetParam_i32(board, CMD_CLOSE_BOARD, 0)) && done;
        } else {
            done = 0;
        }
    }
    done = check("KaLoDriverDeInit", KaLoDriverDeInit()) && done;
    return done ? 0 : 1;
}
