#include "model/document.h"

#include <gtest/gtest.h>

namespace trovana {
namespace {

struct RecordingTitle : TitleSink {
    std::vector<std::string> titles;
    void SetTitle(const std::string& t) override { titles.push_back(t); }
};

TEST(Document, ModifiedFlagAndTitle) {
    CTrovana3Doc doc;
    RecordingTitle title;
    doc.SetTitleSink(&title);
    doc.SetTitle("Vok Parameter - Plant");
    doc.SetModified();
    doc.SetModified();
    EXPECT_EQ(doc.Title(), "Vok Parameter - Plant*");
    doc.ClearModified();
    EXPECT_EQ(doc.Title(), "Vok Parameter - Plant");
    EXPECT_FALSE(doc.IsModified());
    // Three titles are sent: by SetTitle, by the first SetModified and by ClearModified. The
    // second SetModified changes nothing and sends none.
    EXPECT_EQ(title.titles.size(), 3u);
}

TEST(Document, NormaliseResizesAutosyncTablesAndSetsModes) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().maxDevice = 2;
        m.glob().tables[5].byteCount = 32;
        CTabPrj* t5 = m.Table(5, 0, 0);
        t5->SetTableLength(30, kClassPlain);
        t5->Data()[0] = 0x42;
        t5->mode = kModeUsed | kModeAutosync;
        CTabPrj* t6 = m.Table(6, 0, 0);
        t6->SetTableLength(30, kClassPlain);  // not autosync: left alone
        m.glob().tables[6].byteCount = 32;
    }

    doc.NormaliseParameters();
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(5, 0, 0)->Length(), 32);
    EXPECT_EQ(m.Table(5, 0, 0)->Data()[0], 0x42);  // prefix kept
    EXPECT_EQ(m.Table(6, 0, 0)->Length(), 30);
    EXPECT_EQ(m.Table(0, 1, 0)->mode, 0x05);
    EXPECT_EQ(m.Table(0, 2, 0)->mode, 0x05);
    EXPECT_EQ(m.Table(0, 3, 0)->mode, 0);
    EXPECT_EQ(m.Table(21, 75, 0)->mode & kModeUsed, kModeUsed);
}

TEST(Document, LoopsStayInsideTheStoreWithOversizedMaxima) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    const auto oversize = [&doc] {
        auto m = doc.LockModel();
        m.glob().maxDevice = 200;
        m.glob().maxVehicleType = 255;
    };
    oversize();
    doc.NormaliseParameters();  // clamps, then bounded loops
    oversize();
    doc.RecalcPcCrc(0, true);
    {
        auto locked = doc.LockModel();
        EXPECT_EQ(locked.crcStore().Get(75, 29), kNoChecksum);
    }
}

TEST(Document, CopyVehicleLimitsCopiesIntoTheParameterTable) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().maxDevice = 5;
        m.glob().maxVehicleNumber = 0x0123;
        m.glob().maxVehicleType = 7;
        m.Table(0, 4, 0)->SetTableLength(188, kClassParam);
        m.Table(0, 4, 0)->mode = 0x05;
    }
    doc.CopyVehicleLimits(4);
    auto m = doc.LockModel();
    const auto data = m.Table(0, 4, 0)->Data();
    EXPECT_EQ(data[36], 0x01);
    EXPECT_EQ(data[37], 0x23);
    EXPECT_EQ(data[39], 7);
    // The model part leaves the checksums to the caller.
    EXPECT_EQ(m.Table(0, 4, 0)->pcCrc, 0);
}

TEST(Document, ReleaseProjectModelEmptiesEverything) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.location().projectName = "Plant";
        m.location().projectDir = "/tmp/Plant.vok";
        m.segmentClipboard().push_back({});
        m.segmentTexts().Replace(std::make_unique<CAnlTabSegmTextObj>(3));
    }
    doc.ikbAddresses.Append(3, IpFromOctets(127, 0, 0, 3));
    doc.SetTitle("Vok Parameter - Plant");
    doc.SetModified();
    doc.ReleaseProjectModel();
    EXPECT_FALSE(doc.TablesCreated());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Title(), "Trovana");
    EXPECT_EQ(doc.ikbAddresses.LookupAddress(3), 0u);
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(1), nullptr);
    EXPECT_TRUE(m.location().projectName.empty());
    EXPECT_TRUE(m.segmentClipboard().empty());
    EXPECT_EQ(m.segmentTexts().Find(3), nullptr);
    EXPECT_EQ(m.Table(0u), nullptr);
    EXPECT_EQ(m.Table(900u), nullptr);
    EXPECT_EQ(m.Vok(76), nullptr);
}

TEST(ProjectLocation, NameAndParentFromTheDirectory) {
    CLastCfg cfg;
    cfg.projectDir = CLastCfg::ProjectDirFor("/p", "Plant1");
    EXPECT_EQ(cfg.projectDir, std::filesystem::path("/p/Plant1.vok"));
    EXPECT_EQ(cfg.ParentDir(), std::filesystem::path("/p"));
    // A trailing slash leaves the last path component empty, so the name has to come from the one
    // before it. The next case shows that the extension also matches in mixed case.
    EXPECT_EQ(CLastCfg::NameFromDir("/p/Plant1.vok/"), "Plant1");
    EXPECT_EQ(CLastCfg::NameFromDir("/p/X.Vok"), "X");
    EXPECT_EQ(cfg.MainFilePath(), std::filesystem::path("/p/VokCfg.inf"));
}

}  // namespace
}  // namespace trovana
