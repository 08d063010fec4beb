#include "storage_fixture.h"

#include <gtest/gtest.h>

#include "model/anl_tab.h"
#include "model/param_tab.h"
#include "platform/clock.h"

namespace trovana::testing {

namespace fs = std::filesystem;

void UseFixedClock() {
    platform::SetClockForTests([] {
        platform::LocalDateTime t;
        t.year = 2026;
        t.month = 12;
        t.day = 18;
        t.hour = 9;
        t.minute = 5;
        t.second = 7;
        return t;
    });
}

namespace {

// Gives the block four rows that follow each other without a gap: the first covers 100 to 4099,
// the second 4100 to 8099, the last 12100 to 16099.
void FillLayoutBlock(CTabPrj& block, unsigned device) {
    block.SetTableLength(kMaxTableBytes, kClassLayout);
    for (int r = 0; r < 4; ++r) {
        // The row object writes through to the block's own bytes, so nothing has to be copied
        // back.
        CANL_TAB_VOK row(block.Row(r));
        // Device 6 gets 601 to 604 and device 7 gets 701 to 704, so the numbers differ between
        // devices.
        row.SetPosPkt(static_cast<uint16_t>(device * 100 + r + 1));
        row.SetFlags(r == 0 ? 1 : 0);
        row.SetSpeeds(4, 1, 2);
        row.SetAD(2, 0);
        row.SetBegin(static_cast<uint32_t>(100 + r * 4000));
        row.SetEnd(static_cast<uint32_t>(100 + r * 4000 + 3999));
        // Links name the neighbouring rows counted from 1, with 0 for no neighbour: the first row
        // has 0 and 2, the second 1 and 3, the last 3 and 0.
        row.SetLinks(r == 0 ? 0 : static_cast<uint8_t>(r), 0,
                     r == 3 ? 0 : static_cast<uint8_t>(r + 2), 0);
    }
}

}  // namespace

void FillSmallProject(CTrovana3Doc& doc, const fs::path& parent) {
    auto m = doc.LockModel();
    ASSERT_TRUE(doc.CreateAllTables(m));
    CGlobPrj& g = m.glob();
    g.firstValue = 3;
    g.minDevice = 6;
    g.maxDevice = 7;
    g.maxVehicleType = 12;
    g.maxVehicleNumber = 250;
    g.minVehicleLength = 2500;
    g.positionBits = 19;
    g.protocol = 1;
    g.language = 0;
    g.commType = 1;
    g.reserved1 = 0xFFFFFFFE;
    g.reserved2 = 7;
    g.networkAddress = {192, 168, 1, 1};
    g.perDeviceBytes[0] = 9;
    g.perDeviceBytes[74] = 200;
    g.logParameters[63] = 250;
    g.tables[0] = {"Vok-Parameter", 0x05, 188, 12, 0, 0};
    g.tables[5] = {"Abstand", 0x01, 20, 4, 2, 0};
    g.releaseFlags[4] = 1;  // table 5
    for (int t = 21; t <= 24; ++t)
        g.tables[static_cast<size_t>(t)] = {
            "Anlage Tabelle " + std::to_string(t - 20), 0x05, 240, 1, 0, 0};
    g.tables[30] = {"Drehtabelle", 0x05, 32, 2, 0, 1};

    // Parameter data of the devices below the range too, as the settings dialog makes it.
    for (unsigned d = 1; d < 6; ++d)
        m.Table(0, d, 0)->SetTableLength(kParamTableBytes, kClassParam);
    CTabPrj* t5 = m.Table(5, 0, 0);
    t5->mode = 0x01;
    t5->SetTableLength(20, kClassPlain);
    for (size_t i = 0; i < 20; ++i)
        t5->Data()[i] = static_cast<uint8_t>(10 * i);
    for (unsigned d = 6; d <= 7; ++d) {
        CTabPrj* param = m.Table(0, d, 0);
        param->mode = 0x05;
        param->SetTableLength(kParamTableBytes, kClassParam);
        CPARAM_TAB_VOK image(param->Data());
        image.SetAutosyncMask(0x00F00000u | (1u << 29));
        image.SetTableBytes(5, 20);
        image.SetMaxVehicleNumber(250);
        image.SetMaxVehicleType(12);
        image.SetFirstIkbAddress(static_cast<uint8_t>(d * 2));
        image.SetTypeCode(0x0123);
        image.SetModule(0, {1, 2, 3, 0});
        image.SetCoupling(
            0, {static_cast<uint8_t>(d * 2), static_cast<uint8_t>(d == 6 ? 4 : 1),
                static_cast<uint8_t>(d == 6 ? 7 : 6), static_cast<uint8_t>(d == 6 ? 1 : 4)});
        for (unsigned t = 21; t <= 24; ++t) {
            CTabPrj* block = m.Table(t, d, 0);
            block->mode = 0x05;
            block->SetTableLength(kMaxTableBytes, kClassLayout);
        }
        FillLayoutBlock(*m.Table(21, d, 0), d);
    }
    for (unsigned f = 0; f <= 12; ++f) {
        CTabPrj* t30 = m.Table(30, 0, f);
        t30->mode = 0x05;
        t30->autoSyncUp = 1;
        t30->SetTableLength(32, kClassPlain);
        for (size_t i = 0; i < 32; ++i)
            t30->Data()[i] = static_cast<uint8_t>(f * 16 + i);
    }
    m.Table(30, 0, 12)->editorWidth = 640;
    m.Table(30, 0, 12)->editorHeight = 480;
    m.Table(30, 0, 12)->editorLeft = -4;
    m.Table(30, 0, 12)->editorTop = 12;

    CVokPrj& vok = *m.Vok(7);
    vok.deviceValue = 1;
    vok.firstIkbAddress = 14;
    vok.powerModuleOffset = 300;
    vok.typeCode = 0x2005;
    vok.texts = {"Halle Süd", "zwei", "drei"};
    for (size_t t = 0; t < vok.deviceCrc.size(); ++t)
        vok.deviceCrc[t] = static_cast<uint16_t>(t == 0 ? 0xFFFF : 0x1000 + t);
    vok.vehicleTypeCrc[1][12] = 0xAAAA;

    auto set = std::make_unique<CAnlTabSegmTextObj>(7);
    set->Append({"Weiche 3", 17, 1, 1200, 3400});
    set->Append({" - ", -2, 2, 0, 0});
    set->Append({"Übergabe Ost", 5, 3, 3401, 5000});
    m.segmentTexts().Replace(std::move(set));

    doc.udpPort = 10001;
    doc.ikbAddresses.Append(5, IpFromOctets(192, 168, 1, 20));
    doc.ikbAddresses.Append(7, IpFromOctets(10, 0, 0, 200));

    m.location().projectName = "Plant";
    m.location().projectDir = parent / "Plant.vok";
    m.location().mainFile = "VokCfg.inf";
    m.location().selectedDevice = 7;
    fs::create_directories(m.location().projectDir);
    doc.RecalcPcCrc(m, 0, true);
}

bool HasLineContaining(const std::vector<std::string>& lines, std::string_view part) {
    for (const auto& l : lines) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace trovana::testing
