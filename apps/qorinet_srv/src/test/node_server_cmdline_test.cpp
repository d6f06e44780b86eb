/*
 * Covers how the node server turns its command line and environment into settings, and which
 * warnings it keeps for values it does not take. Most tests go through parsed(), which builds a
 * server with a harmless network backend, parses the arguments and hands the server back for its
 * fields to be read. Help and parse errors end the process, so those cases start the real program
 * as a child and read its output through pipes. The last test checks the PCI bridge check with a
 * fake command runner. Environment variables are shared by the whole process, so tests that set
 * them also remove them.
 */
#include "qorinet_srv/src/node_server.h"

#include "testing/fake_command_runner.h"
#include "testing/fake_net_if_provider.h"
#include "testing/temp_dir.h"
#include "uni/log_severity.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace node_server_cmdline_test {

using qorinet_srv::NodeServer;

// Network backend that answers no to every change and leaves the machine's settings alone.
// fixAnswer chooses what fixSettings reports, and restarts counts how often the server asked for a
// network restart.
class QuietEthConfiguration : public qorinet_api::IfEthConfiguration {
public:
    QuietEthConfiguration() : IfEthConfiguration({nullptr, std::make_shared<qn_testing::FakeNetIfProvider>(), ""}) {}
    bool isDhcp(const std::string&) override { return false; }
    bool setStaticAddress(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&) override
    {
        return false;
    }
    bool setDhcp(const std::string&) override { return false; }
    bool applyIpSettings(const std::string&, const std::string&, const std::string&, bool) override { return false; }
    bool fixSettings() override { return fixAnswer; }
    bool restartNetwork() override
    {
        ++restarts;
        return true;
    }
    bool fixAnswer = false;
    int restarts = 0;
};

// A node server after parsing the arguments (program name added), with a backend that
// touches nothing.
std::unique_ptr<NodeServer> parsed(std::vector<std::string> arguments,
                                   std::shared_ptr<QuietEthConfiguration> backend = nullptr)
{
    NodeServer::Host host;
    host.control.port = 0;
    auto node = std::make_unique<NodeServer>(std::move(host));
    // Has to be in place before parsing, because parseCommandLine itself asks the backend to fix
    // the settings and may restart the network.
    node->ethConfig = backend ? backend : std::make_shared<QuietEthConfiguration>();
    arguments.insert(arguments.begin(), "qorinet-srv");
    // The pointers refer to the strings in arguments, so they are collected only after the program
    // name has been inserted; a later insert could move the strings and leave them dangling.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    // argv ends with a null pointer, as main receives it, and the count passed below leaves it
    // out.
    argv.push_back(nullptr);
    node->parseCommandLine(static_cast<int>(arguments.size()), argv.data());
    return node;
}

// These defaults are the baseline for the tables below: a bad --ucfw or --enc falls back to the
// QORINET values seen here, whereas a bad --log gives DEBUG and not the default ERROR.
TEST(NodeServerCmdLine, NodeServerCmdLine_DefaultsWithoutOptions)
{
    unsetenv("ZORVATEK_HOME");
    const auto node = parsed({});
    EXPECT_TRUE(node->useIpv4);
    EXPECT_FALSE(node->useIpv6);
    EXPECT_EQ(node->getPort(), 9237);
    EXPECT_EQ(node->networkSelection, qorinet_srv::AUTO);
    EXPECT_EQ(node->firmwareSelection, qorinet_srv::FW_QORINET);
    EXPECT_EQ(node->serialDevice, "/dev/ttyS1");
    EXPECT_EQ(node->baudRate, 38400);
    EXPECT_EQ(node->enclosureSource, qorinet_srv::ENC_SOURCE_QORINET);
    EXPECT_TRUE(node->netConfigSysV);
    EXPECT_FALSE(node->netConfigSystemD);
    EXPECT_TRUE(node->watchdogEnabled);
    EXPECT_EQ(node->getLogLevel(), uni::log::UniLogSeverityLevel::ERROR);
    EXPECT_FALSE(node->isDaemon());
    EXPECT_FALSE(node->simulation);
}

// Precedence is fixed by the option and not by its position: --ipv6 beats --ipv4 and --systemd
// beats --sysv in whichever order they are given. The names for --ucfw and --enc must be in
// capitals, while --log also takes Info.
TEST(NodeServerCmdLine, NodeServerCmdLine_LaterOptionsWinWhateverTheirPlace)
{
    struct Case {
        std::vector<std::string> arguments;
        std::function<void(const NodeServer&)> check;
    };
    const std::vector<Case> cases = {
        {{"--ipv6", "--ipv4"}, [](const NodeServer& n) { EXPECT_TRUE(n.useIpv6 && !n.useIpv4); }},
        {{"--ipv4", "--ipv6"}, [](const NodeServer& n) { EXPECT_TRUE(n.useIpv6 && !n.useIpv4); }},
        {{"--systemd", "--sysv"}, [](const NodeServer& n) { EXPECT_TRUE(n.netConfigSystemD && !n.netConfigSysV); }},
        {{"--ucfw=fake"}, [](const NodeServer& n) { EXPECT_EQ(n.firmwareSelection, qorinet_srv::FW_QORINET); }},
        {{"--ucfw", "FAKE"}, [](const NodeServer& n) { EXPECT_EQ(n.firmwareSelection, qorinet_srv::FW_FAKE); }},
        {{"--enc=AUTO"}, [](const NodeServer& n) { EXPECT_EQ(n.enclosureSource, qorinet_srv::ENC_SOURCE_AUTO); }},
        {{"--enc=auto"}, [](const NodeServer& n) { EXPECT_EQ(n.enclosureSource, qorinet_srv::ENC_SOURCE_QORINET); }},
        {{"--log=Info"}, [](const NodeServer& n) { EXPECT_EQ(n.getLogLevel(), uni::log::UniLogSeverityLevel::INFO); }},
        {{"-l", "chatty"}, [](const NodeServer& n) { EXPECT_EQ(n.getLogLevel(), uni::log::UniLogSeverityLevel::DEBUG); }},
        {{"--debugsim", "--if=eth3", "--addr=10.0.0.9", "--mask=255.255.0.0", "--ucfw=FAKE", "--enc=AUTO"},
         [](const NodeServer& n) {
             EXPECT_EQ(n.interfaceName, "lo");
             EXPECT_EQ(n.getAddress(), "127.0.0.2");
             EXPECT_EQ(n.getNetmask(), "255.255.0.0");
             EXPECT_EQ(n.firmwareSelection, qorinet_srv::FW_NONE);
             EXPECT_EQ(n.enclosureSource, qorinet_srv::ENC_SOURCE_NONE);
             EXPECT_TRUE(n.simulation);
             EXPECT_EQ(n.networkSelection, qorinet_srv::SELECTED_IF);
         }},
        {{"--mask=255.0.0.0"}, [](const NodeServer& n) { EXPECT_EQ(n.networkSelection, qorinet_srv::SELECTED_IF); }},
        {{"--disable_watchdog", "--port=9300", "--max_data_send_queue", "4096", "--realtime", "--fwlog", "-d",
          "--serial=/dev/ttyUSB0", "--baud=115200", "--name=Rig", "--sernum=A123", "--checkpericom"},
         [](const NodeServer& n) {
             EXPECT_FALSE(n.watchdogEnabled);
             EXPECT_EQ(n.getPort(), 9300);
             EXPECT_EQ(n.maxDataSendQueue, 4096);
             EXPECT_TRUE(n.realtime && n.firmwareLog && n.isDaemon() && n.isCheckPericom());
             EXPECT_EQ(n.serialDevice, "/dev/ttyUSB0");
             EXPECT_EQ(n.baudRate, 115200);
             EXPECT_EQ(n.nodeName, "Rig");
             EXPECT_EQ(n.serialNumber, "A123");
         }},
        {{"--logfile=/tmp/a.log", "--name=x", "--logfile", "/tmp/b.log"},
         [](const NodeServer& n) { EXPECT_EQ(n.watchFiles, (std::vector<std::string> {"/tmp/a.log", "/tmp/b.log"})); }},
    };
    // A failed expectation inside a lambda points at the table, so the trace adds the first option
    // of the case; each row therefore needs at least one argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // The temporary server lives until the end of this statement, long enough for the check to
        // read it.
        c.check(*parsed(c.arguments));
    }
}

// The warnings are compared as a complete list in order. --ucfw is reported before --enc even when
// it is given after it, and the value named in the text is the one finally in force, so with
// --debugsim it reads NONE instead of QORINET.
TEST(NodeServerCmdLine, NodeServerCmdLine_BadValuesAreNamedWithWhatIsTaken)
{
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"--log=Info", "--ucfw=FAKE", "--enc=AUTO"}, {}},
        {{"-l", "chatty"},
         {"--log=chatty names no log level (scope, debug, trace, info, assert, warning, error, fatal); the log "
          "level is DEBUG"}},
        {{"--log", "warn"}, {"--log=warn names no log level (scope, debug, trace, info, assert, warning, error, "
                             "fatal); the log level is DEBUG"}},
        {{"--enc=auto", "--ucfw=fake"},
         {"--ucfw=fake is not one of NONE, FAKE, QORINET (in capitals); QORINET is taken instead",
          "--enc=auto is not one of NONE, QORINET, AUTO (in capitals); QORINET is taken instead"}},
        // named with what is in force: "debugsim" chooses after them
        {{"--ucfw=Fake", "--debugsim"},
         {"--ucfw=Fake is not one of NONE, FAKE, QORINET (in capitals); NONE is taken instead"}},
        {{"--debugsim", "--enc=Auto"},
         {"--enc=Auto is not one of NONE, QORINET, AUTO (in capitals); NONE is taken instead"}},
    };
    for (const auto& [arguments, warnings] : cases) {
        SCOPED_TRACE(arguments.front());
        EXPECT_EQ(parsed(arguments)->optionWarnings, warnings);
    }
}

// The program's node server reads its local control port as qorinet-sys does, and a value that
// names no port is said with the option warnings, before them.
TEST(NodeServerCmdLine, NodeServerCmdLine_ALocalControlPortThatIsNoPortIsNamedFirst)
{
    // One value that is no number, one just below the range and one above 65535.
    for (const char* value : {"abc", "0", "70000"}) {
        setenv("ZORVATEK_QORINET_CTRL_PORT", value, 1);
        // The default constructor is what reads the variable. It is removed again before parsing,
        // and the warning is still there afterwards.
        auto node = std::make_unique<NodeServer>();
        unsetenv("ZORVATEK_QORINET_CTRL_PORT");
        node->ethConfig = std::make_shared<QuietEthConfiguration>();
        std::vector<std::string> arguments = {"qorinet-srv", "--log=chatty"};
        std::vector<char*> argv = {arguments[0].data(), arguments[1].data(), nullptr};
        node->parseCommandLine(2, argv.data());
        // Stops the test here if the count is wrong, since the next check indexes the list. The
        // second entry comes from --log=chatty.
        ASSERT_EQ(node->optionWarnings.size(), 2u) << value;
        EXPECT_EQ(node->optionWarnings[0], std::string("ZORVATEK_QORINET_CTRL_PORT=") + value +
                                               " is not a port (1-65535); the local control port is 9257");
    }
    EXPECT_EQ(NodeServer().optionWarnings, std::vector<std::string>()) << "unset: nothing to say";
}

// Name and serial number go into the node's discovery answer, which must fit one datagram.
TEST(NodeServerCmdLine, NodeServerCmdLine_ANameOrSerialBeyondItsBoundIsNotTaken)
{
    // Both bounds are inclusive: 255 bytes for the name and 32 for the serial number pass without
    // a warning.
    const auto atBound = parsed({"--name=" + std::string(255, 'n'), "--sernum=" + std::string(32, 's')});
    EXPECT_EQ(atBound->nodeName.size(), 255u);
    EXPECT_EQ(atBound->serialNumber.size(), 32u);
    EXPECT_TRUE(atBound->optionWarnings.empty());

    // The length is measured after XML escaping: 16 ampersands become 16 times &amp;, which is 80
    // bytes and over 32, although the raw text would fit.
    const auto beyond = parsed({"--name=" + std::string(70'000, 'n'), "--sernum=" + std::string(16, '&')});
    EXPECT_EQ(beyond->nodeName, "");
    EXPECT_EQ(beyond->serialNumber, "");
    EXPECT_EQ(beyond->optionWarnings,
              (std::vector<std::string> {
                  "--name takes 70000 bytes as XML text, more than the 255 it may take; it is not taken",
                  "--sernum takes 80 bytes as XML text, more than the 32 it may take; it is not taken"}));
}

// Both go into the node's discovery answer, which every strict XML parser must read.
TEST(NodeServerCmdLine, NodeServerCmdLine_ANameOrSerialThatIsNotXmlTextIsNotTaken)
{
    // With one more byte this is 255 long and still within the name's bound, so the cut-off UTF-8
    // sequence at its end is the reason for the refusal and not the length.
    const std::string a254(254, 'a');
    struct Case {
        std::string option;
        std::string warning;  // empty: taken
    };
    // Some literals are split because a hex escape would swallow a following b or 1 as another
    // digit. The warnings write unprintable bytes as \xNN and printable ones as they are, so 0x28
    // shows up as an opening parenthesis. U+FFFE is well-formed UTF-8 but no XML character,
    // whereas tab, U+FFFD and characters beyond U+FFFF are accepted in the last row.
    const Case cases[] = {
        {"--name=a\x01" "b", "--name \"a\\x01b\" holds U+0001, which XML does not allow; it is not taken"},
        {"--name=a\x1F" "b", "--name \"a\\x1Fb\" holds U+001F, which XML does not allow; it is not taken"},
        {"--name=x\xFF\xFEy", "--name \"x\\xFF\\xFEy\" is not UTF-8; it is not taken"},
        {"--name=" + a254 + "\xC3", "--name \"" + a254 + "\\xC3\" is not UTF-8; it is not taken"},
        {"--name=n\xC3\x28m", "--name \"n\\xC3(m\" is not UTF-8; it is not taken"},
        {"--name=\xEF\xBF\xBE", "--name \"\\xEF\\xBF\\xBE\" holds U+FFFE, which XML does not allow; it is not taken"},
        {"--sernum=SN\x1B" "1", "--sernum \"SN\\x1B1\" holds U+001B, which XML does not allow; it is not taken"},
        {"--name=a\tb\xEF\xBF\xBD\xF0\x9F\x98\x80", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const auto node = parsed({c.option});
        // Everything after the first equals sign, which is the value as the option parser sees it.
        const std::string value = c.option.substr(c.option.find('=') + 1);
        if (c.warning.empty()) {
            EXPECT_EQ(node->nodeName, value);
            EXPECT_TRUE(node->optionWarnings.empty());
            continue;
        }
        // Both fields are checked for each row, whichever of the two options it used; the one not
        // given is empty anyway.
        EXPECT_EQ(node->nodeName, "");
        EXPECT_EQ(node->serialNumber, "");
        EXPECT_EQ(node->optionWarnings, std::vector<std::string> {c.warning});
    }
}

// --zkhome only fills homeDir. The writable directory comes from the environment, with
// ZORVATEK_WRITEABLE ahead of ZORVATEK_HOME, and is empty when neither is set.
TEST(NodeServerCmdLine, NodeServerCmdLine_HomeOptionNeverMovesTheSettingsDirectory)
{
    // Values inherited from the shell that started the tests would otherwise decide the result.
    unsetenv("ZORVATEK_HOME");
    unsetenv("ZORVATEK_WRITEABLE");
    const auto node = parsed({"--zkhome=/opt/zk"});
    EXPECT_EQ(node->homeDir, "/opt/zk");
    EXPECT_TRUE(node->writableDirectory().empty());

    setenv("ZORVATEK_HOME", "/srv/home", 1);
    EXPECT_EQ(parsed({})->writableDirectory(), "/srv/home");
    setenv("ZORVATEK_WRITEABLE", "/srv/write", 1);
    EXPECT_EQ(parsed({"--zkhome=/x"})->writableDirectory(), "/srv/write");
    // Removed again so that later tests in this process do not see them.
    unsetenv("ZORVATEK_HOME");
    unsetenv("ZORVATEK_WRITEABLE");
}

TEST(NodeServerCmdLine, NodeServerCmdLine_RepairedSettingsRestartTheNetwork)
{
    // Kept here as a shared pointer because the server returned by parsed() is destroyed at once,
    // and the restart count is read after that.
    auto backend = std::make_shared<QuietEthConfiguration>();
    backend->fixAnswer = true;
    ::testing::internal::CaptureStdout();
    parsed({}, backend);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Ethernet settings fixed!\n");
    EXPECT_EQ(backend->restarts, 1);
}

// The status stays -1 when the pipes could not be made or the child did not exit by itself, for
// example after a signal, so it cannot be mistaken for an exit code.
struct ChildResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads until end of file or an error and then closes the descriptor, so the caller must not use
// it again.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

// The program itself, with its own standard output and error.
ChildResult runProgram(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), QN_SERVER_PROGRAM);
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // Puts the pipes in place of the child's standard output and error; descriptors 1 and 2
        // survive the exec, so the program writes into them unknowingly.
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and 127 differs from the status 1 that the tests expect.
        _exit(127);
    }
    // The parent must give up its own write ends before reading. While it held them open, read
    // would never report end of file and readAll would hang.
    close(out[1]);
    close(err[1]);
    ChildResult result;
    // Small outputs: the description fits any pipe buffer, so reading one after the other is safe.
    result.out = readAll(out[0]);
    result.err = readAll(err[0]);
    int status = 0;
    // Collects the child after both pipes have reached their end, so no zombie is left and the
    // exit code is available.
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(NodeServerCmdLine, NodeServerCmdLine_HelpAndParseErrorsEndWithStatusOne)
{
    const ChildResult help = runProgram({"--help"});
    EXPECT_EQ(help.status, 1);
    EXPECT_NE(help.out.find("QORINet Node Server V"), std::string::npos);
    EXPECT_NE(help.out.find("Allowed options"), std::string::npos);
    EXPECT_NE(help.out.find("set log-level (default: \xc3\xadnfo)"), std::string::npos);
    EXPECT_TRUE(help.err.empty()) << help.err;

    // An unknown option, a port that is no number, a port given twice and an option without its
    // value. Repeating --port is an error, whereas --logfile may be given several times.
    const std::vector<std::pair<std::vector<std::string>, std::string>> errors = {
        {{"--frobnicate"}, "frobnicate"},
        {{"--port=abc"}, "port"},
        {{"--port=1", "--port=2"}, "port"},
        {{"--serial"}, "serial"},
    };
    for (const auto& [arguments, named] : errors) {
        const ChildResult result = runProgram(arguments);
        EXPECT_EQ(result.status, 1) << arguments.front();
        // rfind with position 0 matches only at the very start, so the result is 0 exactly when
        // the error text begins with this prefix.
        EXPECT_EQ(result.err.rfind("Warning: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
        // The option list goes to standard output even for an error, while the message itself goes
        // to standard error.
        EXPECT_NE(result.out.find("Allowed options"), std::string::npos);
    }
}

} // namespace node_server_cmdline_test

namespace node_server_cmdline_test {

// The check runs lspci first and the restart script second, and a failed start of lspci does not
// keep the script from running.
TEST(NodeServerPciCheck, NodeServerPciCheck_RestartScriptRunsWhateverLspciDid)
{
    for (const bool lspciThere : {true, false}) {
        qn_testing::FakeCommandRunner runner;
        runner.answer("/usr/bin/lspci", lspciThere ? qn_testing::FakeCommandRunner::exited(0, "00:00.0 bridge\n")
                                                   : qn_testing::FakeCommandRunner::notStarted());
        ::testing::internal::CaptureStdout();
        qorinet_srv::runPericomCheck(runner);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(runner.commandLines(), (std::vector<std::string> {"/usr/bin/lspci",
                                                                    "/usr/bin/restart_on_pci_bridge_failure.sh"}));
        // A failed lspci start adds the pipe message in front. The script's path is printed in
        // both cases, and the line that lspci returned is not passed on to the output.
        EXPECT_EQ(out, std::string(lspciThere ? "" : "Error opening pipe!\n") +
                           "/usr/bin/restart_on_pci_bridge_failure.sh\n");
    }
}

} // namespace node_server_cmdline_test
