// The library's lock folder behind the node: a client's set of it is refused whatever it names,
// the key unchanged, while this process, a program that uses the library, names none or a folder
// that the library trusts and no other.

#include "qorinet_api/server/src/test/library_command_fixture.h"
#include "testing/lock_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace node_lock_folder_test {

using library_command_testing::textRequest;

constexpr uint16_t kSetText = 48;
constexpr int32_t kNotAllowed = 100015;
constexpr int32_t kParamInvalid = 100007;
constexpr char kTarget[] = "driver/api/config/exclusive_lock";
constexpr char kItem[] = "custom_path";

std::string lockFolder()
{
    std::vector<char> buffer(4096, '\0');
    const auto size = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(hxcorEntryPoints.KaLoGetParamStruct_str(kTarget, kItem, buffer.data(), size), 0);
    return buffer.data();
}

int setLockFolder(std::string folder)
{
    std::string target = kTarget;
    std::string item = kItem;
    return hxcorEntryPoints.KaLoSetParamStruct_str(target.data(), item.data(), folder.data());
}

using NodeLockFolder = library_command_testing::LibraryCommandTest;

TEST_F(NodeLockFolder, AClientNamesNoneWhileTheLibrarysCallerNamesATrustedOne)
{
    const qn_testing::LockFolders folders;
    std::vector<qn_testing::LockFolder> values = folders.all();
    values.push_back({"none", "", true});
    for (const qn_testing::LockFolder& folder : values) {
        SCOPED_TRACE(folder.kind);
        EXPECT_EQ(ask(kSetText, textRequest(kTarget, kItem, &folder.path)), kNotAllowed);
        EXPECT_EQ(lockFolder(), "");
        EXPECT_EQ(setLockFolder(folder.path), folder.trusted ? 0 : kParamInvalid);
        EXPECT_EQ(lockFolder(), folder.trusted ? folder.path : "");
        const std::string none;
        EXPECT_EQ(ask(kSetText, textRequest(kTarget, kItem, &none)), kNotAllowed);
        EXPECT_EQ(lockFolder(), folder.trusted ? folder.path : "");
        ASSERT_EQ(setLockFolder(""), 0);
    }
}

} // namespace node_lock_folder_test
