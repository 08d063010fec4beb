#pragma once
// The project of the tests that keep several devices in step: devices 1..3 over UDP, per
// device its parameter table and one layout block, shared by all a plain table and a
// vehicle-type table, all used and synchronised automatically.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "model/document.h"
#include "model/ikb_addr_list.h"
#include "sim/sim_device.h"

namespace trovana::testing {

inline void FillTable(CTrovana3Doc& doc, unsigned t, unsigned d, int length, uint8_t seed) {
    auto m = doc.LockModel();
    CTabPrj& tab = *m.Table(t, d, 0);
    tab.SetTableLength(length, m.TableClass(CatalogueNumber(t, d, 0)));
    for (int i = 0; i < length; ++i)
        tab.Data()[i] = static_cast<uint8_t>(seed + i);
    tab.mode = kModeUsed | kModeAutosync;
    m.glob().tables[t].mode = kModeUsed | kModeAutosync;
    m.glob().tables[t].byteCount = static_cast<uint8_t>(length);
}

// Device d answers at `address(d)` on `port`.
inline void MakeThreeDeviceProject(CTrovana3Doc& doc, uint16_t port,
                                   const std::function<uint32_t(uint8_t)>& address) {
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().maxDevice = 3;
        m.glob().minDevice = 1;
        m.glob().maxVehicleType = 0;
        m.glob().commType = kCommUdp;
    }
    doc.udpPort = port;
    for (uint8_t d = 1; d <= 3; ++d)
        doc.ikbAddresses.Append(d, address(d));
    for (unsigned d = 1; d <= 3; ++d) {
        FillTable(doc, 0, d, 188, static_cast<uint8_t>(0x10 * d));
        FillTable(doc, 21, d, 240, static_cast<uint8_t>(0x20 + d));
    }
    FillTable(doc, 5, 0, 16, 0x33);
    FillTable(doc, 29, 0, 10, 0x44);
    doc.RecalcPcCrc(0, true);
}

inline std::vector<uint8_t> PcBytes(CTrovana3Doc& doc, unsigned t, unsigned d) {
    auto m = doc.LockModel();
    const auto data = m.Table(t, d, 0)->Data();
    return {data.begin(), data.end()};
}

// Every table of device d holds the project's bytes.
inline void ExpectProjectInDevice(CTrovana3Doc& doc, const sim::SimDevice& dev, uint8_t d) {
    SCOPED_TRACE(int(d));
    EXPECT_EQ(dev.Table(0), PcBytes(doc, 0, d));
    EXPECT_EQ(dev.Table(21), PcBytes(doc, 21, d));
    EXPECT_EQ(dev.Table(5), PcBytes(doc, 5, 0));
    EXPECT_EQ(dev.Table(29, 0), PcBytes(doc, 29, 0));
}

}  // namespace trovana::testing
