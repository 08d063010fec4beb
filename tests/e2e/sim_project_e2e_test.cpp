// trovana-sim preloaded from a project on disk: each device on its IKB address at the project's
// port, reporting the checksums the PC holds, so that PC and devices start in step.
#include <gtest/gtest.h>

#include "comm/evaluate_reply.h"
#include "comm/udp_socket.h"
#include "model/param_tab.h"
#include "process.h"
#include "storage/project.h"
#include "test_support.h"

namespace trovana {
namespace {

TEST(SimProject, DevicesStartInStepWithTheProject) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    testing::TempDir dir;
    const uint16_t port = testing::FreeUdpPort();
    CollectingConsole console;
    {
        CTrovana3Doc doc;
        doc.SetConsole(&console);
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            CGlobPrj& g = m.glob();
            g.minDevice = 1;
            g.maxDevice = 2;
            g.maxVehicleType = 1;
            g.maxVehicleNumber = 100;
            g.commType = kCommUdp;
            const uint8_t used[] = {0, 3, 21, 22, 29};
            for (uint8_t t : used) {
                g.tables[t].mode = kModeUsed;
                g.tables[t].byteCount = t == 0 ? 188 : t >= 21 && t < 29 ? 240 : 8;
            }
            for (unsigned n = 1; n <= kCatalogueSize; ++n) {
                const CatalogueKey k = SplitCatalogueNumber(n);
                if (std::find(std::begin(used), std::end(used), k.table) == std::end(used))
                    continue;
                if (k.table != 3 && k.table != 29 && (k.device == 0 || k.device > 2)) continue;
                if (k.table == 29 && k.vehicleType > 1) continue;
                CTabPrj* tab = m.Table(n);
                tab->mode = kModeUsed;
                tab->SetTableLength(g.tables[k.table].byteCount, m.TableClass(n));
                for (size_t i = 0; i < tab->Length(); ++i)
                    tab->Data()[i] = static_cast<uint8_t>(n + i);
                if (k.table == 0) CPARAM_TAB_VOK(tab->Data()).SetMaxVehicleType(1);
            }
            doc.ikbAddresses.StoreAddress(1, IpFromOctets(127, 0, 0, 131));
            doc.ikbAddresses.StoreAddress(2, IpFromOctets(127, 0, 0, 132));
            doc.udpPort = port;
            m.location().projectName = "Plant";
            m.location().projectDir = dir.Path() / "Plant.vok" / "";
            m.location().mainFile = "Plant.inf";
            m.location().selectedDevice = 1;  // the main file is written only with one
            std::filesystem::create_directory(dir.Path() / "Plant.vok");
            doc.RecalcPcCrc(m, 0, true);
        }
        const bool saved = SaveProject(doc);
        for (const auto& line : console.Texts())
            if (!saved) ADD_FAILURE() << line;
        ASSERT_TRUE(saved);
    }

    testing::SimProcess sim;
    ASSERT_TRUE(
        sim.Start({"--project", (dir.Path() / "Plant.inf").string(), "--udp", "--seconds", "60"}));
    EXPECT_EQ(
        sim.StartLines(),
        (std::vector<std::string>{"trovana-sim: device 1 on 127.0.0.131:" + std::to_string(port),
                                  "trovana-sim: device 2 on 127.0.0.132:" + std::to_string(port)}));

    CTrovana3Doc doc;
    doc.SetConsole(&console);
    ASSERT_TRUE(OpenProject(doc, dir.Path() / "Plant.inf", nullptr));
    ASSERT_EQ(doc.udpPort.load(), port);
    CUDPSocket udp;
    ASSERT_EQ(udp.Open(port, "127.0.0.130", FirstDeviceAddress(doc.ikbAddresses)), 1);
    SharedState shared;
    CommState state;
    ReplyContext context{doc, shared, state, &console};
    for (int d = 1; d <= 2; ++d) {
        SCOPED_TRACE(d);
        const auto dev = static_cast<uint8_t>(d);
        for (uint8_t fn : {kFnSelectCrcList, kFnReadCrcList}) {
            CTelegram t;
            const std::vector<uint8_t> select{0, 0};
            ASSERT_TRUE(
                BuildRequest(t, dev, fn, fn == kFnSelectCrcList ? select : std::vector<uint8_t>{}));
            ASSERT_TRUE(udp.SendDatagram(doc.ikbAddresses.LookupAddress(d), port, t));
            ASSERT_TRUE(udp.ReceiveReply(t, 250));
            EvaluateReply(context, t);
        }
        ASSERT_EQ(state.poll[dev].blockReceived, 1);
        auto m = doc.LockModel();
        for (unsigned t = 0; t < kDeviceTables; ++t) {
            EXPECT_EQ(m.Vok(dev)->deviceCrc[t], m.crcStore().Get(dev, t)) << t;
        }
        EXPECT_NE(m.Vok(dev)->deviceCrc[21], kNoChecksum);
        EXPECT_NE(m.Vok(dev)->deviceCrc[29], kNoChecksum);
    }
    EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
}  // namespace trovana
