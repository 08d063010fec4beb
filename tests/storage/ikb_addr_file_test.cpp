// "IpConfig.tab": the UDP port and the devices' IKB addresses.
#include <gtest/gtest.h>

#include "storage/ikb_addr_file.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

TEST(IkbAddrFile, WritesSignedAddressesAndTheFirstEntryOfADevice) {
    testing::UseFixedClock();
    testing::TempDir dir;
    CTrovana3Doc doc;
    {
        auto m = doc.LockModel();
        m.location().projectDir = dir.Path();
    }
    doc.ikbAddresses.Append(5, IpFromOctets(192, 168, 1, 20));
    doc.ikbAddresses.Append(7, IpFromOctets(10, 0, 0, 200));
    doc.ikbAddresses.Append(5, IpFromOctets(1, 2, 3, 4));
    doc.ikbAddresses.Append(80, 1234);
    ASSERT_TRUE(SaveIpConfig(doc, dir.Path()));
    const std::string bytes = ReadFileBytes(dir.Path() / "IpConfig.tab");
    EXPECT_NE(bytes.find("\r\n\r\n0:[10001]\r\n1:[0]\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n4:[0]\r\n5:[335653056]\r\n6:[0]\r\n7:[-939524086]\r\n8:[0]\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 10), "\r\n75:[0]\r\n");
    EXPECT_EQ(bytes.find("80:"), std::string::npos);

    CTrovana3Doc other;
    {
        auto m = other.LockModel();
        m.location().projectDir = dir.Path();
    }
    ASSERT_TRUE(LoadIpConfig(other));
    EXPECT_EQ(other.ikbAddresses.LookupAddress(7), IpFromOctets(10, 0, 0, 200));
    EXPECT_EQ(other.ikbAddresses.LookupAddress(5), IpFromOctets(192, 168, 1, 20));
    EXPECT_EQ(other.ikbAddresses.Snapshot()->size(), 2u);  // zero addresses add nothing
}

TEST(IkbAddrFile, ReaderLines) {
    testing::TempDir dir;
    const struct {
        const char* body;
        uint32_t port;
        std::vector<CVokNrIPAddr> entries;
    } cases[] = {
        {"0:[10002]\n80:[1234]\n3:[0]\n", 10002, {{80, 1234}}},
        {"0:[]\n", 0, {}},
        {"0:\n", 4294967295u, {}},
        {"0:[1\n2:[-939524086\n12345:[5]\n 4:[6]\n", 1, {{2, IpFromOctets(10, 0, 0, 200)}, {4, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        WriteFileBytes(dir.Path() / "IPCONFIG.TAB", std::string("#h\n#Saved: x\n\n") + c.body);
        CTrovana3Doc doc;
        {
            auto m = doc.LockModel();
            m.location().projectDir = dir.Path();
        }
        ASSERT_TRUE(LoadIpConfig(doc));
        EXPECT_EQ(doc.udpPort.load(), c.port);
        EXPECT_EQ(*doc.ikbAddresses.Snapshot(), c.entries);
    }
    CTrovana3Doc missing;
    {
        auto m = missing.LockModel();
        m.location().projectDir = dir.Path() / "none";
    }
    missing.udpPort = 4711;
    EXPECT_FALSE(LoadIpConfig(missing));
    EXPECT_EQ(missing.udpPort.load(), 4711u);

    CollectingConsole console;
    missing.SetConsole(&console);
    EXPECT_FALSE(SaveIpConfig(missing, dir.Path() / "none"));
    EXPECT_EQ(console.Lines(),
              std::vector<ConsoleLine>({{"IpConfig.tab: File not opened", 0, true}}));
}

}  // namespace
}  // namespace trovana
