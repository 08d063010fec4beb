// Opt-in check on a real RS-485 adapter: TROVANA_SERIAL_PORT names the port ("COM1" or a path),
// TROVANA_SERIAL_DEVICE the device to ask (default 1). With a device attached, both protocols
// must bring its checksum list; watch the ninth bit with a logic analyser meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "comm/serial_io.h"

namespace trovana {
namespace {

TEST(SerialHardware, ChecksumListInBothProtocols) {
    const char* port = std::getenv("TROVANA_SERIAL_PORT");
    if (port == nullptr || *port == '\0') GTEST_SKIP() << "TROVANA_SERIAL_PORT is not set";
    const char* device = std::getenv("TROVANA_SERIAL_DEVICE");
    const auto address = static_cast<uint8_t>(device ? std::atoi(device) : 1);
    CollectingConsole notes;
    CSerialIO io;
    ASSERT_TRUE(io.Open(port, {}, &notes)) << io.OpenError();
    for (const auto& line : notes.Texts())
        std::printf("%s\n", line.c_str());
    for (uint8_t protocol : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(protocol));
        CTelegram t;
        ASSERT_TRUE(BuildRequest(t, address, kFnReadCrcList, {}));
        io.SendRequest(t, protocol);
        ASSERT_EQ(io.ReceiveReply(t), CSerialIO::kReplyOk);
        EXPECT_EQ(t.replyAddress, address);
        EXPECT_TRUE(t.replyFunction == kFnReadCrcList || t.replyFunction == kFnPresence);
    }
}

}  // namespace
}  // namespace trovana
