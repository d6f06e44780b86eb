/*
 * Keeps the board's clock in step with PTP by steering the linuxptp service, the clock's periodic
 * output and the board's resync bit. updateHardware picks the PTP role and restarts the service
 * when that role changes; getTimingState is meant for repeated calls, judges the offset from the
 * master and starts the periodic output. issueResync and a service restart stop that output, and a
 * later getTimingState brings it back. The correction limit, its counter and the output flag are
 * shared between these calls. The system time record is filled from the PTP clock, or from the
 * host's clock when that fails.
 */
#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/timing_sync_view.h"
#include "uni/leap_seconds.h"

#include <boost/lexical_cast.hpp>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

namespace param_update_timing {
namespace {

// Also stands for a role that couldn't be found out.
constexpr int32_t kRoleNone = 0;
constexpr int32_t kRoleMaster = 1;
constexpr int32_t kRoleSlave = 2;
// Number of polls in a row beyond the correction limit before the state changes.
constexpr uint64_t kOutOfLimitThreshold = 15;
// Seconds between the clock reading and the first pulse, so that the start still lies ahead when
// the kernel gets it.
constexpr int64_t kPeriodStartDelay = 3;

// Asked together so that portState and offsetFromMaster come from one answer.
const std::vector<std::string> kDataSetCommands {"GET PORT_DATA_SET", "GET CURRENT_DATA_SET"};

// An offset from the master at or above this, either way, is too large.
const RationalScalar& offsetLimit()
{
    static const RationalScalar limit = RationalScalar::parse("1 ms");
    return limit;
}

// The kernel's attribute file of the clock's periodic output; never created, so a clock without
// one is left alone. What is written is echoed on standard error.
class PeriodFile {
public:
    // O_NOFOLLOW refuses a path whose last part is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of the commands this process starts.
    explicit PeriodFile(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~PeriodFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    PeriodFile(const PeriodFile&) = delete;
    PeriodFile& operator=(const PeriodFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void write(const std::string& text)
    {
        // Sent in one call, because a kernel attribute takes each write as a complete value.
        if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            QORIN_LOG_DEBUG("periodic output: short write");
        std::fputs(text.c_str(), stderr);
    }

private:
    int fd_;
};

RationalScalar magnitude(const RationalScalar& value)
{
    return {boost::abs(value.value()), value.unit()};
}

// An offset that is no number reads as none, as a missing one does: besides texts outside the
// grammar, a zero denominator and any other error of the number parser, and -2^63 ns, whose
// magnitude (what the limits are compared with) has no 64-bit numerator.
RationalScalar offsetOf(const linuxptp::PMCAnswer& answer)
{
    const std::string text = linuxptp::PMCService::getValue(answer, "offsetFromMaster");
    RationalScalar offset;
    try {
        // pmc prints the offset as a bare number of nanoseconds, so the unit is supplied here.
        offset = RationalScalar::parseWithUnit(text, "ns");
    } catch (const std::bad_alloc&) {
        throw; // not a fault of the text
    } catch (const std::exception& error) {
        QORIN_LOG_DEBUG("offsetFromMaster \"{:.64}\" is no number: {}", text, error.what());
        return {};
    }
    if (offset.value().numerator() == std::numeric_limits<int64_t>::min())
        return {};
    return offset;
}

bool tooFar(const RationalScalar& offset)
{
    // An offset of 1000000 ns in either direction is too far, 999999 ns isn't. A missing offset
    // doesn't count as too far, so it causes no restart.
    return offset.isValid() && magnitude(offset) >= offsetLimit();
}

} // namespace

// The PMC service gets its runner from the member host_, since the parameter has been moved from
// by then. The 0 ns limit is a placeholder that isn't compared with until updateHardware has
// stored a real one.
UpdateTimingPeltra::UpdateTimingPeltra(bool simulated, PeltraHost host)
    : simulated_(simulated), host_(std::move(host)), correctionLimit_(RationalScalar::parse("0 ns")),
      pmcService_(simulated, host_.pmcRunner)
{
}

bool UpdateTimingPeltra::hasBoardTiming(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    return true;
}

bool UpdateTimingPeltra::isBoardInTimingMode(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    const SyncView sync = syncOf(board_no);
    return sync.in.mode == kSyncInPtp || sync.rj45.mode == kOutModePtp;
}

int UpdateTimingPeltra::updateHardware(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    const SyncView sync = syncOf(board_no);
    // A new limit also starts a new count. Without a configured limit the previous values stay,
    // but getTimingState then skips the comparison.
    if (sync.in.CorrectionLimit) {
        const RationalScalar limit = sync.in.CorrectionLimit->toRationalScalar();
        correctionLimit_ = RationalScalar(Rational(limit.value().numerator(), limit.value().denominator()), limit.unit());
        outOfLimitCount_ = 0;
        outOfLimitThreshold_ = kOutOfLimitThreshold;
        correctionLimitSet_ = true;
    }
    // Asked afresh on each call, so a role changed outside this object is noticed. When the query
    // fails the role reads as none, and a wanted PTP role then leads to a restart.
    ptpRole_ = querySlaveOnly();
    // The master role wins over the time source.
    if (sync.rj45.mode == kOutModePtp) {
        // A restart interrupts synchronisation, so it is left out when the service already has the
        // role.
        if (ptpRole_ != kRoleMaster) {
            selectPtp4lConfig(true);
            restartLinuxPtp();
            ptpRole_ = kRoleMaster;
        }
        return 0;
    }
    const int32_t wanted = sync.in.mode == kSyncInPtp ? kRoleSlave : kRoleNone;
    if (wanted == ptpRole_)
        return 0;
    if (wanted == kRoleSlave) {
        // The configuration link must be switched before the restart, because ptp4l reads its file
        // when it starts.
        selectPtp4lConfig(false);
        restartLinuxPtp();
        ptpRole_ = kRoleSlave;
        return 0;
    }
    ptpRole_ = kRoleNone; // ptp4l keeps running as it is
    return 0;
}

int UpdateTimingPeltra::issueResync(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    // Clears the active flag when the file can be opened, so the next getTimingState with a
    // running port starts the pulses from a fresh clock reading.
    stopPeriodicOutput();
    linuxptp::PMCAnswer answer;
    // The service is restarted only for a known offset of 1 ms or more; a failed query leaves it
    // running. The resync bit is set in either case.
    if (pmcService_.execPMC(kDataSetCommands, answer) == 0 && tooFar(offsetOf(answer)))
        restartLinuxPtp();
    const int result = setResyncBit(board_no);
    if (result == 0)
        outOfLimitCount_ = 0;
    return result;
}

int UpdateTimingPeltra::getTimingState(int board_no, int32_t* state)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    linuxptp::PMCAnswer answer;
    pmcService_.execPMCAsync(kDataSetCommands, answer);
    *state = 3;
    // With no answer at hand the state stays 3, and the board's status register isn't consulted.
    if (answer.empty())
        return 0;
    const std::string port = linuxptp::PMCService::getValue(answer, "portState");
    // Other port states, such as LISTENING, keep state 3 and start no periodic output.
    if (port == "MASTER" || port == "SLAVE")
        *state = 1;
    const RationalScalar offset = offsetOf(answer);
    if (*state == 1) {
        // Goes before the configured limit, and the counter isn't touched while the offset is this
        // large.
        if (tooFar(offset)) {
            *state = 5;
        } else if (syncOf(board_no).in.CorrectionLimit && correctionLimitSet_) {
            // An offset that is missing or no number counts as inside the limit.
            if (offset.isValid() && magnitude(offset) > correctionLimit_)
                ++outOfLimitCount_;
            else
                outOfLimitCount_ = 0;
            // With the threshold at 15, fourteen polls beyond the limit leave state 1 and the
            // fifteenth gives 4; one poll inside the limit sets the count back to 0.
            if (outOfLimitCount_ >= outOfLimitThreshold_)
                *state = 4;
        }
        // Tried again on each poll until both the file and the clock reading are available.
        if (!periodicOutputActive_)
            startPeriodicOutput();
    }
    // Bit 0 of the status register overrides whichever state was found above.
    if ((BoardRegisterRead(board_no, kTimingBar, kTimingStatusRegister) & 1U) != 0)
        *state = 2;
    return 0;
}

// Falls back to the host's clock when the PTP clock gives no usable time.
int UpdateTimingPeltra::updateSystemTime(int board_no)
{
    if (updateSystemTimeStructbyPTPTime(board_no) != 0)
        return updateSystemTimeStructbySystemTime(board_no);
    return 0;
}

int UpdateTimingPeltra::updateAcqStartTimeStruct(int)
{
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

int UpdateTimingPeltra::readMcuRegister(int, uint32_t, uint8_t*)
{
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

int UpdateTimingPeltra::writeMcuRegister(int, uint32_t, uint8_t)
{
    return WARNING_FUNCTION_NOT_IMPLEMENTED;
}

void UpdateTimingPeltra::selectPtp4lConfig(bool master)
{
    if (simulated_)
        return;
    namespace fs = std::filesystem;
    const fs::path directory = host_.ptp4lDirectory;
    const fs::path staged = directory / "ptp4l.conf.new";
    std::error_code ignored;
    // A link left over from an interrupted switch would make the creation below fail.
    fs::remove(staged, ignored);
    // Link under a new name, then rename: ptp4l.conf is never missing.
    fs::create_symlink(directory / (master ? "ptp4l_master.conf" : "ptp4l_slave.conf"), staged, ignored);
    // Both names are in one directory, so the rename replaces the old link in a single step.
    if (!ignored)
        fs::rename(staged, directory / "ptp4l.conf", ignored);
    // If either step failed, the previous ptp4l.conf stays in force and the staged link is
    // removed.
    if (ignored)
        fs::remove(staged, ignored);
}

bool UpdateTimingPeltra::restartLinuxPtp()
{
    // Simulated boards run no command and report false.
    if (simulated_)
        return false;
    stopPeriodicOutput();
    return host_.runner->run({"/bin/systemctl", "restart", "linuxptp.service"}).succeeded();
}

void UpdateTimingPeltra::stopPeriodicOutput()
{
    PeriodFile file(host_.periodFile);
    if (!file.isOpen())
        return;
    // The fields are output index, start seconds and nanoseconds, then period seconds and
    // nanoseconds; a zero period switches the output off.
    file.write("0 0 0 0 0\n");
    periodicOutputActive_ = false;
}

void UpdateTimingPeltra::startPeriodicOutput()
{
    PeriodFile file(host_.periodFile);
    if (!file.isOpen())
        return;
    // Without the clock's time there is no whole second to start from; nor before the epoch of
    // the clock's scale, which the kernel's unsigned start second cannot express.
    const std::optional<int64_t> seconds = readPhcSeconds();
    if (!seconds || *seconds < 0)
        return;
    // A clock at 1000 s gives a start of 1003 s and 0 ns, which puts the first pulse on a whole
    // second.
    file.write(fmt::format("0 {} 0 1 20\n", *seconds + kPeriodStartDelay));
    periodicOutputActive_ = true;
}

// Maps the daemon's slaveOnly flag to a role: "1" is slave, "0" is master, and a failed query or
// other text is none.
int32_t UpdateTimingPeltra::querySlaveOnly()
{
    linuxptp::PMCAnswer answer;
    if (pmcService_.execPMC({"GET SLAVE_ONLY"}, answer) != 0)
        return kRoleNone;
    const std::string slaveOnly = linuxptp::PMCService::getValue(answer, "slaveOnly");
    return slaveOnly == "1" ? kRoleSlave : slaveOnly == "0" ? kRoleMaster : kRoleNone;
}

std::optional<double> UpdateTimingPeltra::readPhcTime()
{
    const uni::CommandResult result = host_.runner->run({"/usr/sbin/phc_ctl", "/dev/ptp0", "--", "get"});
    if (!result.succeeded())
        return std::nullopt;
    size_t start = 0;
    // Tries the words between spaces and returns the first that is a number as a whole. In
    // "phc_ctl[12.5]: clock time is 1700000000.25 or" the prefix doesn't convert, so 1700000000.25
    // is found.
    while (start <= result.output.size()) {
        const size_t space = result.output.find(' ', start);
        // At the last word space is npos; the length is then too large and substr cuts it at the
        // end of the text.
        const std::string word = result.output.substr(start, space - start);
        double seconds = 0.0;
        if (boost::conversion::try_lexical_convert(word, seconds))
            return seconds;
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return 0.0;
}

std::optional<int64_t> UpdateTimingPeltra::readPhcSeconds()
{
    // Far beyond any clock's time, and every second of it fits the record's arithmetic.
    constexpr double kLargestSeconds = 9.2e18;
    const std::optional<double> phc = readPhcTime();
    // The number parser accepts "nan" and "inf", and converting those or a value beyond 64 bits to
    // an integer is undefined, so the checks must come before the cast.
    if (!phc || !std::isfinite(*phc) || std::fabs(*phc) > kLargestSeconds)
        return std::nullopt;
    // Cuts the fraction: 1003.9 becomes 1003.
    return static_cast<int64_t>(*phc);
}

int UpdateTimingPeltra::updateSystemTimeStructbyPTPTime(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    const std::optional<int64_t> seconds = readPhcSeconds();
    if (!seconds)
        return ERR_INTERNAL_ERROR;
    const int64_t tai = *seconds;
    BOARD_ACQUISITION_PROP& record = acq_clk::recordOf(board_no).m_acq.AcqProp;
    // The PTP clock counts TAI, which runs ahead of UTC by the leap seconds. With an offset of 37
    // s, 1700000037 becomes 1700000000.
    fillSystemTimeFromUtc(record, tai - uni::taiUtcOffset(tai), 0);
    logSystemTime(record);
    return 0;
}

int UpdateTimingPeltra::updateSystemTimeStructbySystemTime(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    const std::time_t now = host_.now();
    std::tm utc {};
    // The broken-down time serves only the log line; the record is filled from now, which needs no
    // leap second correction.
    gmtime_r(&now, &utc);
    QORIN_LOG_DEBUG("updateSystemTimeStruct:  uint8 ptp_as_tm_utc->tm_hour = {}, uint8 ptp_as_tm_utc->tm_min = {}, "
                    "uint8 ptp_as_tm_utc->tm_sec = {},",
                    utc.tm_hour, utc.tm_min, utc.tm_sec);
    BOARD_ACQUISITION_PROP& record = acq_clk::recordOf(board_no).m_acq.AcqProp;
    fillSystemTimeFromUtc(record, now, 0);
    logSystemTime(record);
    return 0;
}

} // namespace param_update_timing
