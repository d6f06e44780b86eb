/* A client of the classic CAN board of the default configuration, through the exported C
 * interface loaded at run time: with the acquisition running it configures CAN0 for
 * 500 kbit/s with loop-back and status messages, the update gives the simulated MCP2515 the
 * bytes CNF1..CNF3 00/A4/04, and an extended frame written on the channel is read back
 * followed by one status record (identifier 0xFFFFFFFF, kind 2, the error counter). */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "can_client.h"

enum { kUpdateParamCan = 0x1B };

static void writeExtendedFrame(int board)
{
    unsigned char frame[kClassicRecordBytes] = {0};
    put32(frame, 0, 0);         /* channel */
    put32(frame, 4, 0x1234567); /* identifier */
    put32(frame, 8, 8);         /* data length */
    for (int i = 0; i < 8; ++i)
        frame[12 + i] = (unsigned char)(0xA0 + i);
    put32(frame, 20, 1); /* extended */
    int sent = 0;
    if (expectOk("KaLoWriteCAN", api.writeCan(board, frame, 1, &sent)) && sent != 1) {
        fprintf(stderr, "KaLoWriteCAN sent %d frames\n", sent);
        ++failures;
    }
}

static void checkEcho(const unsigned char* records, int count)
{
    int frames = 0;
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* r = records + (size_t)i * kFrameRecordBytes;
        if (get32(r, 4) == 0x1234567) {
            ++frames;
            if (r[0] != 0 || r[1] != 0 || get32(r, 8) != 8 || get32(r, 12) != 1 || r[36] != 0xA0 || r[43] != 0xA7) {
                fprintf(stderr, "frame source %u channel %u length %u extended %u\n", r[0], r[1], get32(r, 8), get32(r, 12));
                ++failures;
            }
        } else if (get32(r, 4) == 0xFFFFFFFFu) {
            ++status;
            if (r[1] != 0 || get32(r, 8) != 5 || r[36] != 2) {
                fprintf(stderr, "status record channel %u length %u kind %u\n", r[1], get32(r, 8), r[36]);
                ++failures;
            }
        }
    }
    if (frames != 1 || status != 1) {
        fprintf(stderr, "%d frames and %d status records in %d records\n", frames, status, count);
        ++failures;
    }
}

int main(void)
{
    void* library = loadLibrary();
    const int board = startDriverAndBoard("2000018");
    if (board >= 0) {
        char target[32];
        snprintf(target, sizeof target, "BoardId%d/CAN0", board);
        expectOk("KaLoOpenCAN", api.openCan(board));
        setAndReadBack(target, "used", "True");
        setAndReadBack(target, "baudrate", "500000");
        setAndReadBack(target, "loopback", "True");
        setAndReadBack(target, "StatusMessages", "OnPoll");
        expectOk("CMD_UPDATE_PARAM_CAN", api.set(board, kUpdateParamCan, 0));

        char query[64];
        char state[1024] = "";
        snprintf(query, sizeof query, "<cansim board='%d' channels='1'/>", board);
        if (expectOk("CANSim", api.getText("driver/api/QorinSystemSim", query, state, sizeof state)) &&
            strstr(state, "cnf1=\"00\" cnf2=\"a4\" cnf3=\"04\"") == NULL) {
            fprintf(stderr, "the simulated controller holds %s\n", state);
            ++failures;
        }

        expectOk("KaLoStartCAN", api.startCan(board, 0));
        writeExtendedFrame(board);
        static unsigned char records[kReadRecords * kFrameRecordBytes];
        const int count = readUntil(board, records, 0x1234567);
        if (count > 0)
            checkEcho(records, count);
        stopBoard(board, 0);
    }
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
