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
    EXPECT_EQ(title.titles.size(), 3u);
}

TEST(Document, NormaliseResizesAutosyncTablesAndSetsModes) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    doc.glob.maxDevice = 2;
    doc.glob.tables[5].byteCount = 32;
    CTabPrj* t5 = doc.Table(5, 0, 0);
    t5->SetTableLength(30, kClassPlain);
    t5->Data()[0] = 0x42;
    t5->mode = kModeUsed | kModeAutosync;
    CTabPrj* t6 = doc.Table(6, 0, 0);
    t6->SetTableLength(30, kClassPlain);  // not autosync: left alone
    doc.glob.tables[6].byteCount = 32;

    doc.NormaliseParameters();
    EXPECT_EQ(t5->Length(), 32);
    EXPECT_EQ(t5->Data()[0], 0x42);  // prefix kept
    EXPECT_EQ(t6->Length(), 30);
    EXPECT_EQ(doc.Table(0, 1, 0)->mode, 0x05);
    EXPECT_EQ(doc.Table(0, 2, 0)->mode, 0x05);
    EXPECT_EQ(doc.Table(0, 3, 0)->mode, 0);
    EXPECT_EQ(doc.Table(21, 75, 0)->mode & kModeUsed, kModeUsed);
}

TEST(Document, LoopsStayInsideTheStoreWithOversizedMaxima) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    doc.glob.maxDevice = 200;
    doc.glob.maxVehicleType = 255;
    doc.NormaliseParameters();  // clamps, then bounded loops
    doc.glob.maxDevice = 200;
    doc.glob.maxVehicleType = 255;
    doc.RecalcPcCrc(0, true);
    EXPECT_EQ(doc.crcStore.Get(75, 29), kNoChecksum);
}

TEST(Document, CopyVehicleLimitsCopiesIntoTheParameterTable) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    doc.glob.maxDevice = 5;
    doc.glob.maxVehicleNumber = 0x0123;
    doc.glob.maxVehicleType = 7;
    doc.Table(0, 4, 0)->SetTableLength(188, kClassParam);
    doc.Table(0, 4, 0)->mode = 0x05;
    doc.CopyVehicleLimits(4);
    const auto data = doc.Table(0, 4, 0)->Data();
    EXPECT_EQ(data[36], 0x01);
    EXPECT_EQ(data[37], 0x23);
    EXPECT_EQ(data[39], 7);
    // The model part leaves the checksums to the caller.
    EXPECT_EQ(doc.Table(0, 4, 0)->pcCrc, 0);
}

TEST(Document, ReleaseProjectModelEmptiesEverything) {
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    doc.location.projectName = "Plant";
    doc.location.projectDir = "/tmp/Plant.vok";
    doc.segmentClipboard.push_back({});
    doc.segmentTexts.Replace(std::make_unique<CAnlTabSegmTextObj>(3));
    doc.ikbAddresses.Append(3, IpFromOctets(127, 0, 0, 3));
    doc.SetTitle("Vok Parameter - Plant");
    doc.SetModified();
    doc.ReleaseProjectModel();
    EXPECT_FALSE(doc.TablesCreated());
    EXPECT_EQ(doc.Table(1), nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Title(), "Trovana");
    EXPECT_TRUE(doc.location.projectName.empty());
    EXPECT_TRUE(doc.segmentClipboard.empty());
    EXPECT_EQ(doc.segmentTexts.Find(3), nullptr);
    EXPECT_EQ(doc.ikbAddresses.LookupAddress(3), 0u);
    EXPECT_EQ(doc.Table(0u), nullptr);
    EXPECT_EQ(doc.Table(900u), nullptr);
    EXPECT_EQ(doc.Vok(76), nullptr);
}

TEST(ProjectLocation, NameAndParentFromTheDirectory) {
    CLastCfg cfg;
    cfg.projectDir = CLastCfg::ProjectDirFor("/p", "Plant1");
    EXPECT_EQ(cfg.projectDir, std::filesystem::path("/p/Plant1.vok"));
    EXPECT_EQ(cfg.ParentDir(), std::filesystem::path("/p"));
    EXPECT_EQ(CLastCfg::NameFromDir("/p/Plant1.vok/"), "Plant1");
    EXPECT_EQ(CLastCfg::NameFromDir("/p/X.Vok"), "X");
    EXPECT_EQ(cfg.MainFilePath(), std::filesystem::path("/p/VokCfg.inf"));
}

}  // namespace
}  // namespace trovana
