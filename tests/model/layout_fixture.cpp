#include "layout_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include "model/anl_tab.h"
#include "test_support.h"

namespace trovana::testing {

LayoutProject::LayoutProject(int maxDevice, int blocks) {
    EXPECT_TRUE(LoadGermanTexts());
    EXPECT_TRUE(doc.CreateAllTables());
    auto m = doc.LockModel();
    CGlobPrj& g = m.glob();
    g.maxDevice = static_cast<uint8_t>(maxDevice);
    g.minDevice = 1;
    g.maxVehicleNumber = 200;
    g.maxVehicleType = 2;
    g.minVehicleLength = 2000;
    g.positionBits = 22;
    g.tables[0] = {"Vok-Parameter", kModeUsed | kModeAutosync, 188, kTypeParamTable, 0, 0};
    g.tables[2] = {"Geschwindigkeit", kModeUsed | kModeAutosync, 32, 4, 0, 0};
    g.tables[5] = {"Abstand", kModeUsed | kModeAutosync, 32, 4, 0, 0};
    for (int t = 21; t <= 27; ++t) {
        auto& def = g.tables[static_cast<size_t>(t)];
        def = {"Anlage " + std::to_string(t - 20), 0, 0, 0, 0, 0};
        if (t < 21 + blocks) def = {def.name, kModeUsed | kModeAutosync, 240, kTypeLayout, 0, 0};
    }
    g.layoutBlocks = 0;

    for (int d = 1; d <= maxDevice; ++d) {
        const auto dev = static_cast<unsigned>(d);
        CTabPrj* p = m.Table(0, dev, 0);
        p->SetTableLength(188, kClassParam);
        p->mode = kModeUsed | kModeAutosync;
        CPARAM_TAB_VOK image(p->Data());
        uint32_t mask = 0;
        for (int k = 0; k < 32; ++k) {
            const auto& def = g.tables[static_cast<size_t>(k + 1)];
            if (def.mode & kModeAutosync) mask |= uint32_t{1} << k;
            image.SetTableBytes(k + 1, def.byteCount);
        }
        image.SetAutosyncMask(mask);
        image.SetMaxVehicleNumber(g.maxVehicleNumber);
        image.SetMaxVehicleType(g.maxVehicleType);
        for (int t = 21; t < 21 + blocks; ++t) {
            CTabPrj* b = m.Table(static_cast<unsigned>(t), dev, 0);
            b->SetTableLength(240, kClassLayout);
            b->mode = kModeUsed | kModeAutosync;
        }
    }
    doc.SetConsole(&console);
    doc.SetUserInterface(&ui);
}

// Segments count from 1 and fill 15 rows per block: segment 15 is row 14 of table 21, segment 16
// is row 0 of table 22. A missing table gives an empty span.
std::span<uint8_t> LayoutProject::Row(ModelAccess& m, int d, int s) {
    CTabPrj* b = m.Table(static_cast<unsigned>(21 + (s - 1) / 15), static_cast<unsigned>(d), 0);
    return b ? b->Row((s - 1) % 15) : std::span<uint8_t>();
}

void LayoutProject::SetRow(int d, int s, const DeviceRow& r) {
    auto m = doc.LockModel();
    CANL_TAB_VOK row(Row(m, d, s));
    row.SetPosPkt(r.posPkt);
    row.SetBegin(r.begin);
    row.SetEnd(r.end);
    row.SetFlags(r.flags);
    row.SetLinks(r.p1, r.p2, r.n1, r.n2);
}

CPARAM_TAB_VOK LayoutProject::Param(ModelAccess& m, int d) {
    return CPARAM_TAB_VOK(m.Table(0, static_cast<unsigned>(d), 0)->Data());
}

std::vector<std::string> LayoutProject::Lines() const {
    std::vector<std::string> out;
    for (auto& t : console.Texts())
        if (!t.empty()) out.push_back(t);
    return out;
}

// The probe threads use this object, so they must end before its members go.
LockProbingUi::~LockProbingUi() {
    for (auto& probe : probes_)
        probe.wait();
}

MsgAnswer LockProbingUi::MessageBox(const std::string& text, const std::string& caption,
                                    MsgIcon icon, MsgButtons buttons) {
    // The async policy forces a real thread; a deferred task would never become ready in wait_for.
    probes_.push_back(std::async(std::launch::async, [this] {
        auto m = doc_.LockModel();
        if (meanwhile) meanwhile(m);
    }));
    // Bounded so that a lock held across the question fails the test instead of hanging it.
    lockFree.push_back(probes_.back().wait_for(std::chrono::seconds(10)) ==
                       std::future_status::ready);
    return answers_.MessageBox(text, caption, icon, buttons);
}

}  // namespace trovana::testing
