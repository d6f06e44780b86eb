// The built qorinet-srv program as a node runs it: forced simulation, its files in a scratch
// directory, free ports, the front panel either the fake one or a scripted micro-controller on a
// pseudo-terminal, a client renaming the node over the command connection, Ctrl-C at the end.
#include "qorinet_api/server/src/test/node_connection_test_support.h"
#include "qorinet_srv/src/node_firmware_records.h"
#include "qorinet_srv/src/test/fake_panel.h"
#include "testing/free_port_block.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace node_daemon_testing {

using node_connection_testing::TestClient;
using namespace std::chrono_literals;

// The program starts its library before it serves, and stops it on Ctrl-C: on a machine busy
// with builds either may take long, so every wait for the program has a generous bound.
constexpr auto kProgramWait = 120s;
// Replies of the command server, in the client's steps of 200 ms: 60 s.
constexpr int kReplyAttempts = 300;

// A base port whose derived node ports (command, discovery, log, data) and one more for the
// local control link were all free a moment ago; 0 when none was found.
struct NodePorts {
    uint16_t base = 0;
    uint16_t localControl = 0;
};

NodePorts freeNodePorts()
{
    const uint16_t base = qn_testing::freePortBlock(17);
    if (base == 0)
        return {};
    return {base, static_cast<uint16_t>(base + 16)};
}

// The program running as a child process; what it writes to standard output and error is
// collected. A child still running when the object goes is killed.
class DaemonProcess {
public:
    DaemonProcess(const std::filesystem::path& workDir, std::vector<std::string> arguments,
                  const std::vector<std::string>& environment)
    {
        arguments.insert(arguments.begin(), QN_SERVER_PROGRAM);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> settings = environment;
        // The sanitizers' own reports still end the child with an error status.
        for (const char* kept : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char* value = std::getenv(kept))
                settings.push_back(std::string(kept) + "=" + value);
        std::vector<char*> envp;
        for (auto& setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        const std::string directory = workDir.string();

        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeEnds[1], 1);
            ::dup2(pipeEnds[1], 2);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            if (::chdir(directory.c_str()) != 0)
                ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (pid_ > 0)
            reader_ = std::thread([this] { collect(); });
    }

    ~DaemonProcess()
    {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable())
            reader_.join();
        if (output_ >= 0)
            ::close(output_);
    }

    bool started() const { return pid_ > 0; }

    // Waits until the output holds the text; false after the time or once the child ended
    // without writing it.
    bool waitForOutput(const std::string& text, std::chrono::seconds limit = kProgramWait)
    {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, limit, [&] { return text_.find(text) != std::string::npos || ended_; }) &&
               text_.find(text) != std::string::npos;
    }

    std::string output() const
    {
        std::lock_guard hold(lock_);
        return text_;
    }

    // Ctrl-C; the exit status, -1 when the child did not end within the time or ended by a
    // signal.
    int interrupt(std::chrono::seconds limit = kProgramWait)
    {
        if (pid_ <= 0 || ::kill(pid_, SIGINT) != 0)
            return -1;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    void collect()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            std::lock_guard hold(lock_);
            if (got <= 0) {
                ended_ = true;
                changed_.notify_all();
                return;
            }
            text_.append(buffer, static_cast<size_t>(got));
            changed_.notify_all();
        }
    }

    pid_t pid_ = -1;
    bool exited_ = false;
    int output_ = -1;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::string text_;
    bool ended_ = false;
    std::thread reader_;
};

// The node's scratch directory: its home (lock, enclosure file, settings, log), the
// serial-number file and the ports, all handed to the program through its environment.
class NodeDaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ports = freeNodePorts();
        ASSERT_NE(ports.base, 0);
        std::filesystem::create_directories(home());
    }

    std::filesystem::path home() const { return scratch / "home"; }
    std::filesystem::path serialFile() const { return scratch / "serial_number.txt"; }

    std::vector<std::string> environment() const
    {
        return {"HOME=" + scratch.path().string(),
                "ZORVATEK_HOME=" + home().string(),
                "ZORVATEK_WRITEABLE=" + home().string(),
                "ZORVATEK_SERIAL_NUMBER_FILE=" + serialFile().string(),
                "ZORVATEK_QORINET_CTRL_PORT=" + std::to_string(ports.localControl)};
    }

    // Forced simulation on the loopback address at the chosen base port, with more arguments.
    std::vector<std::string> arguments(std::vector<std::string> more) const
    {
        std::vector<std::string> all = {"--sim", "--if=lo", "--addr=127.0.0.1", "--mask=255.0.0.0",
                                        "--port=" + std::to_string(ports.base), "--log=info"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // A client the command server approved; null when it was not.
    std::unique_ptr<TestClient> approvedClient() const
    {
        auto client = std::make_unique<TestClient>(ports.base);
        if (!client->connected())
            return nullptr;
        client->sendClientInfo("<data_port>" + std::to_string(ports.base + 20) + "</data_port>");
        const node_connection_testing::Frame approval = client->receive(kReplyAttempts);
        if (approval.result <= 0 || approval.u32(0) != 0)
            return nullptr;
        return client;
    }

    // A command's document in the request layout: u32 unused, u32 length, text.
    static std::vector<uint8_t> commandDocument(const std::string& xml)
    {
        std::vector<uint8_t> payload(8 + xml.size(), 0);
        const auto length = static_cast<uint32_t>(xml.size());
        std::memcpy(payload.data() + 4, &length, sizeof length);
        std::copy(xml.begin(), xml.end(), payload.begin() + 8);
        return payload;
    }

    // The client renames the node (command 20); true once the command server took it.
    static bool renameNode(TestClient& client, const std::string& titleXml)
    {
        client.send(20, commandDocument("<Cmd><Node><name>" + titleXml + "</name></Node></Cmd>"));
        const node_connection_testing::Frame reply = client.receive(kReplyAttempts);
        return reply.result > 0 && reply.u32(0) == 0;
    }

    // The local control link answers on its moved port.
    bool localControlListens() const
    {
        TestClient client(ports.localControl);
        return client.connected();
    }

    qn_testing::TempDir scratch;
    NodePorts ports;
};

std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(NodeDaemonTest, NodeDaemon_FakePanelNodeIsRenamedByAClientAndStopsOnCtrlC)
{
    DaemonProcess daemon(scratch.path(), arguments({"--ucfw=FAKE"}), environment());
    ASSERT_TRUE(daemon.started());
    ASSERT_TRUE(daemon.waitForOutput("EVENT: NODE_ADDED")) << daemon.output();
    EXPECT_TRUE(localControlListens());

    const auto client = approvedClient();
    ASSERT_NE(client, nullptr) << daemon.output();
    ASSERT_TRUE(renameNode(*client, "Rig 7")) << daemon.output();
    EXPECT_TRUE(daemon.waitForOutput("EVENT: NODE_UPDATE")) << daemon.output();

    EXPECT_EQ(daemon.interrupt(), 0) << daemon.output();
    const std::string out = daemon.output();
    EXPECT_NE(out.find("Listening on address: 127.0.0.1:" + std::to_string(ports.base) + ", mask: 255.0.0.0"),
              std::string::npos)
        << out;
    // The fake panel logs what it was given; the settings file keeps the new title.
    const std::string log = fileText(home() / "qorinet_srv" / "log" / "qorinet_srv.log");
    EXPECT_NE(log.find("setNodeTitle called with Rig 7"), std::string::npos) << log;
    EXPECT_NE(fileText(home() / "qorinet_srv.xml").find("Rig 7"), std::string::npos);
    // Without a panel image the library gets the default enclosure image, in its own
    // configuration directory ($ZORVATEK_HOME/Qorin here).
    EXPECT_EQ(std::filesystem::file_size(home() / "Qorin" / "enclosure_eeprom.bin"), 512u);
}

TEST_F(NodeDaemonTest, NodeDaemon_TitleFromAClientReachesTheSerialPanelCleaned)
{
    qorinet_srv_test::FakePanel panel;
    panel.storeTitle("Bench-7");
    DaemonProcess daemon(scratch.path(), arguments({"--serial=" + panel.path()}), environment());
    ASSERT_TRUE(daemon.started());
    ASSERT_TRUE(daemon.waitForOutput("EVENT: NODE_ADDED")) << daemon.output();
    // The panel's own title is the node's until a client renames it.
    EXPECT_TRUE(panel.waitForLine("#FR1N:Bench-7;;")) << ::testing::PrintToString(panel.lines());
    EXPECT_FALSE(panel.linesStartingWith("#SW:60;").empty());
    // The serial number the panel shows is the one the serial-number file holds.
    ASSERT_TRUE(panel.waitForCount("#FR2S:", 1));
    const std::vector<std::string> serials = panel.linesStartingWith("#FR2S:");
    EXPECT_EQ("#FR2S:" + fileText(serialFile()) + ";", serials.back());

    // A title that would end its field and start commands of its own: switch off the watchdog,
    // write the EEPROM.
    const auto client = approvedClient();
    ASSERT_NE(client, nullptr) << daemon.output();
    // The panel shows the node's title again when the client is taken in; a rename handled
    // before that would leave the panel's stored title as it was.
    ASSERT_TRUE(daemon.waitForOutput("EVENT: CLIENT CONNECTED")) << daemon.output();
    panel.clearLines();
    ASSERT_TRUE(renameNode(*client, "Rig;&#13;#SW:0;&#13;&#10;#EW:0;1;00;&#9;AB")) << daemon.output();
    EXPECT_TRUE(daemon.waitForOutput("EVENT: NODE_UPDATE")) << daemon.output();
    EXPECT_TRUE(panel.waitForLine("#FR1N:RigSW:0EW:0100AB;;")) << ::testing::PrintToString(panel.lines());
    // The changed title is stored in the panel's system record, whose checksum follows.
    EXPECT_TRUE(panel.waitForCount("#EWCS:0;", 1)) << ::testing::PrintToString(panel.lines());

    EXPECT_EQ(daemon.interrupt(), 0) << daemon.output();
    for (const std::string& line : panel.lines()) {
        SCOPED_TRACE(line);
        EXPECT_NE(line, "#SW:0;");
        EXPECT_FALSE(line.starts_with("#EW:0;1;"));
        EXPECT_EQ(line.find_first_of("\n\t"), std::string::npos);
    }
    qorinet_srv::SystemInfoImage record {};
    const std::vector<uint8_t> stored = panel.section(qorinet_srv::kSystemInfoSection);
    ASSERT_EQ(stored.size(), record.size());
    std::copy(stored.begin(), stored.end(), record.begin());
    EXPECT_EQ(qorinet_srv::systemInfoTitle(record), std::string("Rig;\r#SW:0;\r\n#EW:0;1;00;\tAB").substr(0, 20));
    EXPECT_EQ(panel.checksum(qorinet_srv::kSystemInfoChecksumArea),
              qorinet_srv::panelChecksum(record.data(), record.size()));
}

// The node names its home to the library as the lock folder. A home reached through a link that
// only this user may replace is taken, as a client reads back; one reached through a link in a
// folder that others may write is refused, and the node says so on its terminal and in its log
// at its default level.
TEST_F(NodeDaemonTest, NodeDaemon_AHomeReachedThroughALinkIsTheLockFolderWhenOthersCannotReplaceIt)
{
    const struct {
        const char* kind;
        mode_t linkFolderMode;
        bool taken;
    } cases[] = {
        {"private", 0700, true},
        {"open", 0777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ports = freeNodePorts();
        ASSERT_NE(ports.base, 0);
        const std::filesystem::path folder = scratch / c.kind;
        const std::filesystem::path realHome = folder / "real";
        std::filesystem::create_directories(realHome);
        ASSERT_EQ(::chmod(folder.c_str(), c.linkFolderMode), 0);
        const std::filesystem::path linkedHome = folder / "home";
        std::filesystem::create_directory_symlink(realHome, linkedHome);
        std::vector<std::string> settings = environment();
        for (std::string& setting : settings)
            if (setting.starts_with("ZORVATEK_HOME=") || setting.starts_with("ZORVATEK_WRITEABLE="))
                setting = setting.substr(0, setting.find('=') + 1) + linkedHome.string();
        std::vector<std::string> defaultLevel = arguments({"--ucfw=FAKE"});
        std::erase(defaultLevel, "--log=info");

        DaemonProcess daemon(scratch.path(), defaultLevel, settings);
        ASSERT_TRUE(daemon.started());
        ASSERT_TRUE(daemon.waitForOutput("EVENT: NODE_ADDED")) << daemon.output();
        const auto client = approvedClient();
        ASSERT_NE(client, nullptr) << daemon.output();
        ASSERT_GT(client->send(49, commandDocument("<Cmd><target>driver/api/config/exclusive_lock</target>"
                                                   "<command>custom_path</command><string></string></Cmd>")),
                  0);
        const node_connection_testing::Frame reply = client->receive(kReplyAttempts);
        ASSERT_GT(reply.result, 0) << daemon.output();
        ASSERT_EQ(reply.u32(0), 0u);
        ASSERT_GE(reply.payload.size(), 8u + reply.u32(4));
        const std::string lockFolder(reply.payload.begin() + 8, reply.payload.begin() + 8 + reply.u32(4));
        EXPECT_EQ(lockFolder, c.taken ? linkedHome.string() : "");

        EXPECT_EQ(daemon.interrupt(), 0) << daemon.output();
        const std::string warning = "the library refused the home folder " + linkedHome.string() +
                                    " as its lock folder: ERR_PARAM_INVALID (100007); its lock file stays in its "
                                    "default folder";
        const std::string out = daemon.output();
        EXPECT_EQ(out.find("qorinet-srv: warning: " + warning + "\n") != std::string::npos, !c.taken) << out;
        const std::string log = fileText(realHome / "qorinet_srv" / "log" / "qorinet_srv.log");
        EXPECT_FALSE(log.empty());
        EXPECT_EQ(log.find(warning) != std::string::npos, !c.taken) << log;
    }
}

} // namespace node_daemon_testing
