// The one judgement of a table's synchronisation: the mark the test gives it, where it stands
// when it is not in step, and whether the synchronisation run writes it.
#include "model/sync_judgement.h"

#include <gtest/gtest.h>

namespace trovana {
namespace {

enum Release { kNone, kDownload, kUpload, kAutosync };

SyncReleases Releases(Release r) {
    return SyncReleases{r == kDownload, r == kUpload, r == kAutosync};
}

TEST(SyncJudgementTest, DecisionTable) {
    constexpr uint8_t kAuto = kModeUsed | kModeAutosync;
    constexpr uint16_t kPc = 0x1234;
    using S = TableStanding;
    using M = SyncMark;
    const struct Case {
        const char* what;
        Release release;
        uint8_t mode;
        bool up;
        uint16_t pc;
        std::optional<uint16_t> device;
        SyncCase syncCase;
        M mark;
        bool fresh;
        std::optional<S> standing;
        bool runSends;
    } cases[] = {
        {"in step", kDownload, kAuto, false, kPc, kPc, SyncCase::InStep, M::None, false,
         std::nullopt, false},
        {"download writes it", kDownload, kAuto, false, kPc, 0x4321, SyncCase::Differing,
         M::Download, true, S::Pending, true},
        {"autosync writes it", kAutosync, kAuto, false, kPc, 0x4321, SyncCase::Differing,
         M::Download, true, S::Pending, true},
        {"upload reads it", kUpload, kAuto, false, kPc, 0x4321, SyncCase::Differing, M::Upload,
         true, S::Pending, true},
        {"Autosync/Up under download", kDownload, kAuto, true, kPc, 0x4321, SyncCase::Differing,
         M::None, false, S::DeviceOwned, false},
        {"Autosync/Up under autosync", kAutosync, kAuto, true, kPc, 0x4321, SyncCase::Differing,
         M::Upload, true, S::Pending, false},
        {"Autosync/Up under upload", kUpload, kAuto, true, kPc, 0x4321, SyncCase::Differing,
         M::Upload, true, S::Pending, false},
        {"changed in the device, download", kDownload, kAuto, false, kPc, 0xAAAA,
         SyncCase::Differing, M::Download, true, S::Pending, true},
        {"changed in the device, autosync", kAutosync, kAuto, true, kPc, 0xAAAA,
         SyncCase::Differing, M::Upload, true, S::Pending, false},
        {"changed in the device, no PC data", kUpload, kAuto, false, kNoChecksum, 0xAAAA,
         SyncCase::Differing, M::Upload, true, S::Pending, false},
        {"no PC checksum", kDownload, kAuto, false, kNoChecksum, 0x4321, SyncCase::InStep, M::None,
         false, std::nullopt, false},
        {"no release", kNone, kAuto, false, kPc, 0x4321, SyncCase::Differing, M::None, false,
         S::NotReleased, true},
        {"no release, changed in the device", kNone, kAuto, false, kPc, 0xAAAA, SyncCase::Differing,
         M::None, false, S::NotReleased, true},
        {"write blocked", kDownload, kAuto | kModeBlocked | kModeDownload, false, kPc, 0x4321,
         SyncCase::Blocked, M::None, false, S::Blocked, false},
        {"read blocked", kUpload, kAuto | kModeBlocked | kModeUpload, false, kPc, 0xAAAA,
         SyncCase::Blocked, M::None, false, S::NotReadable, false},
        {"blocked, agreeing", kDownload, kAuto | kModeBlocked, false, kPc, kPc, SyncCase::Blocked,
         M::None, false, std::nullopt, false},
        {"blocked, not automatic", kDownload, kModeUsed | kModeBlocked, false, kPc, 0x4321,
         SyncCase::Blocked, M::None, false, std::nullopt, false},
        {"both marks: Download wins", kNone, kAuto | kModeDownload | kModeUpload, false, kPc, kPc,
         SyncCase::Marked, M::Download, false, S::Pending, false},
        {"Upload marked, not automatic", kNone, kModeUsed | kModeUpload, false, kPc, 0x4321,
         SyncCase::Marked, M::Upload, false, S::Pending, false},
        {"marked, no device checksum", kNone, kAuto | kModeDownload, false, kPc, std::nullopt,
         SyncCase::Marked, M::Download, false, S::Pending, false},
        {"used, not automatic", kDownload, kModeUsed, false, kPc, 0x4321, SyncCase::Skipped,
         M::None, false, std::nullopt, true},
        {"no device checksum", kDownload, kAuto, false, kPc, std::nullopt, SyncCase::Skipped,
         M::None, false, std::nullopt, false},
        {"Autosync without Used", kDownload, kModeAutosync, false, kPc, 0x4321, SyncCase::Skipped,
         M::None, false, std::nullopt, true},
        {"not used", kDownload, 0, false, kPc, 0x4321, SyncCase::Skipped, M::None, false,
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TableJudgement j = JudgeTable(c.mode, c.up, c.pc, c.device, Releases(c.release));
        EXPECT_EQ(j.syncCase, c.syncCase);
        EXPECT_EQ(j.mark, c.mark);
        EXPECT_EQ(j.freshMark, c.fresh);
        EXPECT_EQ(j.standing, c.standing);
        EXPECT_EQ(j.runSends, c.runSends);
        EXPECT_EQ(j.differs, c.device && ChecksumsDiffer(c.pc, *c.device));
    }
}

TableJudgement Judged(SyncCase syncCase, SyncMark mark, bool fresh) {
    TableJudgement j;
    j.syncCase = syncCase;
    j.mark = mark;
    j.freshMark = fresh;
    return j;
}

// Job marks of one table held outside it.
class KeptApart final : public JobMarks {
  public:
    KeptApart(uint8_t mode, uint8_t retries)
        : bits_(static_cast<uint8_t>(mode & kJobBits)), retries_(retries) {}
    uint8_t Mode(unsigned, const CTabPrj& tab) const override {
        return static_cast<uint8_t>((tab.mode & ~kJobBits) | bits_);
    }
    void Mark(unsigned, CTabPrj&, uint8_t bits, bool on) override {
        bits_ = WithBits(bits_, bits, on);
    }
    uint8_t Retries(unsigned, const CTabPrj&) const override { return retries_; }
    void SetRetries(unsigned, CTabPrj&, uint8_t retries) override { retries_ = retries; }

  private:
    uint8_t bits_;
    uint8_t retries_;
};

TEST(SyncJudgementTest, TheMarkIsSetWithItsRetryBudget) {
    const struct {
        uint8_t mode;
        TableJudgement judgement;
        uint8_t modeAfter, budgetAfter;
    } cases[] = {
        {kModeUsed | kModeUpload, Judged(SyncCase::Differing, SyncMark::Download, true),
         kModeUsed | kModeDownload, kDownloadBudget},
        {kModeUsed | kModeDownload, Judged(SyncCase::Differing, SyncMark::Upload, true),
         kModeUsed | kModeUpload, kUploadBudget},
        {kModeUsed | kModeDownload | kModeUpload,
         Judged(SyncCase::Marked, SyncMark::Download, false), kModeUsed | kModeDownload, 1},
        {kModeUsed | kModeBlocked | kModeUpload, Judged(SyncCase::Blocked, SyncMark::None, false),
         kModeUsed | kModeBlocked | kModeUpload, kDownloadBudget},
        {kModeUsed, Judged(SyncCase::InStep, SyncMark::None, false), kModeUsed, 1},
    };
    for (const auto& c : cases) {
        CTabPrj tab;
        tab.mode = c.mode;
        tab.retryCounter = 1;
        ApplySyncMark(ProjectMarks(), 7, tab, c.judgement);
        EXPECT_EQ(tab.mode, c.modeAfter) << int(c.mode);
        EXPECT_EQ(tab.retryCounter, c.budgetAfter) << int(c.mode);

        // Marks kept elsewhere get the same mark; the table keeps its own.
        KeptApart apart(c.mode, 1);
        CTabPrj own;
        own.mode = kModeUsed;
        own.retryCounter = 9;
        ApplySyncMark(apart, 7, own, c.judgement);
        EXPECT_EQ(apart.Mode(7, own), c.modeAfter) << int(c.mode);
        EXPECT_EQ(apart.Retries(7, own), c.budgetAfter) << int(c.mode);
        EXPECT_EQ(own.mode, kModeUsed);
        EXPECT_EQ(own.retryCounter, 9);
    }
}

}  // namespace
}  // namespace trovana
