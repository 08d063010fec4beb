// The connection status the communication thread keeps, over loopback UDP against trovana-sim:
// a selected device without an IKB address is reached by nothing, so neither the connection nor
// the IKB link counts as up, and the console says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "comm/serial_comm.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;

struct NullPort final : UiPort {
    void Post(UiMessage) override {}
};

// Polls `holds` every 10 ms for at most `limit`.
template <typename F>
bool Within(std::chrono::milliseconds limit, F holds) {
    for (auto waited = 0ms; waited < limit; waited += 10ms) {
        if (holds()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return holds();
}

TEST(SimConnectionStatus, ADeviceWithoutAddressIsNeitherOnlineNorLinked) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    const uint16_t port = testing::FreeUdpPort();
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--devices", "1-2", "--udp", "--address-base", "127.0.0.180", "--port",
                           std::to_string(port), "--seconds", "60"}));
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().minDevice = 1;
        m.glob().maxDevice = 2;
        m.glob().commType = kCommUdp;
    }
    doc.udpPort = port;
    // Device 2 answers on 127.0.0.182, but the list has no address for it.
    doc.ikbAddresses.Append(1, IpFromOctets(127, 0, 0, 181));
    SharedState shared;
    shared.selectedDevice = 1;
    NullPort ui;
    CollectingConsole console;
    CSerialComm comm{doc, shared, &ui, &console};
    CommConfig config;
    config.timing.requestPause = 2ms;
    comm.SetConfig(config);
    shared.connection = ConnectionStatus::Offline;
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(Within(10s, [&] {
        return shared.connection == ConnectionStatus::Online && shared.udpLinkCounter > 0;
    }));

    shared.selectedDevice = 2;
    comm.Post(ThreadMessage{Msg::DeviceSelected, 0, 0, {}});
    EXPECT_TRUE(Within(10s, [&] {
        return shared.connection == ConnectionStatus::Offline && shared.udpLinkCounter == 0;
    }));
    const std::string line = "Vok 2 has no IKB address: nothing is sent to it";
    const auto told = [&] {
        const auto texts = console.Texts();
        return std::count(texts.begin(), texts.end(), line);
    };
    EXPECT_TRUE(Within(10s, [&] { return told() == 1; }));
    // Several passes later: said once, still down, and nothing went to the device.
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(shared.connection, ConnectionStatus::Offline);
    EXPECT_EQ(shared.udpLinkCounter, 0);
    EXPECT_EQ(sim.Command("requests 2 read-list"), "OK device 2 requests read-list 0");
    comm.Stop(false);
    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
}  // namespace trovana
