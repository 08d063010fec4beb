// The layout consistency test: its rules, its repairs and its two outputs.
#include "model/layout_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "layout_fixture.h"
#include "model/layout_edit.h"
#include "storage/layout_edit_load.h"

namespace trovana {
namespace {

using testing::DeviceRow;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::LayoutProject;
using testing::LockProbingUi;

// One edit row in short form. The trailing fields default to 0, so a plain segment needs just its
// row, begin and end; flags = 1 makes it a coupling segment.
struct Seg {
    int row;
    uint32_t begin;
    uint32_t end;
    uint8_t flags = 0;
    uint8_t p1 = 0, p2 = 0, n1 = 0, n2 = 0;
};

void Put(CAnlageTabelleEdit& e, const Seg& s) {
    CANL_TAB& r = e.rows[static_cast<size_t>(s.row)];
    // Any non-zero value marks the row as in use; the segment number itself is the row index.
    r.segment = 1;
    r.begin = s.begin;
    r.end = s.end;
    r.flags = s.flags;
    r.P1 = s.p1;
    r.P2 = s.p2;
    r.N1 = s.n1;
    r.N2 = s.n2;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The findings of the file form: every line between "Test" and "Done".
std::vector<std::string> Findings(const std::vector<std::string>& lines) {
    // Without both frame lines there is nothing to strip, and the range below would run backwards.
    // Returning the lines unchanged lets the caller's comparison show them.
    if (lines.size() < 2) return lines;
    return {lines.begin() + 1, lines.end() - 1};
}

// One run of the check on device 1: the two project limits, the rows and couplings to enter, and
// the expected report between its first and last line.
struct RuleCase {
    const char* name;
    // Exit segments may measure at most this value minus 700, counted inclusively. With 2000 the
    // limit is 1300: 1000 to 2300 is 1301 long and fails, 1000 to 2299 passes.
    uint16_t minLength;
    // The highest position is 2^bits - 1, so 262143 passes with 18 bits and 262144 does not. From
    // 31 bits on the limit stays at 2147483647, which is why 40 bits accept that value.
    uint8_t positionBits;
    // In these cases a coupling segment without P and N entries is judged as an exit and needs at
    // least 300 + 700 = 1000. One with an N entry is judged as an entry and needs 300. Having both
    // P and N entries is an error.
    std::vector<Seg> segments;
    // Each entry reads address, own segment, neighbouring device, neighbouring segment. Messages
    // number the entries from 1, so index 2 is reported as "Kopplung 3", and an all-zero entry is
    // skipped silently. The neighbouring segment 99 raises no finding here, which keeps the other
    // rules isolated.
    std::vector<CPAR_IKBKOPP> couplings;
    std::vector<std::string> findings;
    // Kept apart from the findings because one finding may print two lines and still count once,
    // as the coupling length messages do.
    uint16_t count;
};

// These prefixes must stay above the table: both are built at run time, in order of definition,
// and kRuleCases concatenates them while it is being initialised.
const std::string V = "Warning: Anlagentabelle Vok:1 Segment:";
const std::string E = "Error: Anlagentabelle Vok:1 Segment:";

// Limits are tested on both sides where possible. An overlap is reported from each segment's view,
// so one shared position, 999, counts twice. With vehicles of 600, below 700, the upper length
// limit is dropped: segment 1 with 1301 passes, while segment 2 with 900 still misses the lower
// limit of 1000.
const RuleCase kRuleCases[] = {
    {"clean", 2000, 22, {{1, 1, 999}, {2, 1000, 1999}}, {}, {}, 0},
    {"overlap pair",
     2000,
     22,
     {{1, 1, 999}, {2, 999, 1999}},
     {},
     {V + "1 - 2 Overlap !", V + "2 - 1 Overlap !"},
     2},
    {"18 bits, highest position", 2000, 18, {{1, 1, 262143}}, {}, {}, 0},
    {"18 bits, one beyond",
     2000,
     18,
     {{1, 1, 262144}},
     {},
     {V + "1 (262144 > 18 Bits (KPX 12))"},
     1},
    {"40 bits: limit of 31 bits", 2000, 40, {{1, 1, 2147483647u}}, {}, {}, 0},
    {"23 bits: no text", 2000, 23, {{1, 1, 8388608u}}, {}, {V + "1 (8388608 > )"}, 1},
    {"exit too long",
     2000,
     22,
     {{1, 1000, 2300, 1}},
     {{7, 1, 2, 99}},
     {E + "1 Laenge Kopplungsseg Ausfahrt !", "Ist: 1301 (Max: 1300 [FzLaenge-700])"},
     1},
    {"exit short",
     2000,
     22,
     {{1, 1000, 1899, 1}},
     {{7, 1, 2, 99}},
     {V + "1 Laenge Kopplungsseg Ausfahrt ?", "Ist: 900 (Min: 300 + 700) Kontrolle !"},
     1},
    {"entry short",
     2000,
     22,
     {{1, 1000, 1249, 1, 0, 0, 2, 0}},
     {{7, 1, 2, 99}},
     {V + "1 Laenge Kopplungsseg Einfahrt ?", "Ist: 250 (Min: 300) Kontrolle !"},
     1},
    {"entry at the limit", 2000, 22, {{1, 1000, 2299, 1, 0, 0, 0, 2}}, {{7, 1, 2, 99}}, {}, 0},
    {"short vehicles: lower limits only",
     600,
     22,
     {{1, 1000, 2300, 1}, {2, 3000, 3899, 1}},
     {{7, 1, 2, 99}, {8, 2, 2, 99}},
     {"Warning: Fz Laenge in Projekt-Einstellungen < 700 mm !",
      "Laenge Kopplungssegmente nicht geprüft !", V + "2 Laenge Kopplungsseg Ausfahrt ?",
      "Ist: 900 (Min: 300 + 700) Kontrolle !"},
     2},
    {"predecessor and successor",
     2000,
     22,
     {{1, 1000, 1999, 1, 3, 0, 0, 4}},
     {{7, 1, 2, 99}},
     {E + "1 Segment-Kopplung ? !", "Next / Prev nicht korrekt gesetzt !"},
     1},
    {"flag and list disagree",
     2000,
     22,
     {{1, 1000, 2299, 1}, {2, 3000, 3999}},
     {{7, 2, 2, 99}},
     {V + "1 IKB-Kopplung fehlt !", V + "2 AnlTab-Flag Kopplung fehlt !"},
     2},
    {"negative length", 2000, 22, {{1, 2000, 1000}}, {}, {V + "1 Segment-Laenge < 1 !"}, 1},
    {"gap becomes a dummy",
     2000,
     22,
     {{1, 1, 999}, {2, 0, 1500}, {3, 2000, 2999}},
     {},
     {V + "2 ungueltig (Set to 9000+Segment) !"},
     1},
    {"coupling entries without a partner",
     2000,
     22,
     {{1, 1000, 2299, 1}},
     {{7, 1, 2, 99}, {0, 0, 0, 0}, {5, 0, 2, 3}, {0, 1, 2, 99}, {6, 1, 0, 3}, {6, 1, 4, 0}},
     {"Warning: Kopplung 3: LocalSegment = 0 ? not checked !",
      "Warning: Kopplung 4: IKB-Adr = 0 ? ignored !",
      "Warning: Kopplung 5: RemVOK 0, RemSegment 3 ? not checked !",
      "Warning: Kopplung 6: RemVOK 4, RemSegment 0 ? not checked !"},
     4},
};

TEST(LayoutCheck, RulesInTheFileForm) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        LayoutProject p(3);
        {
            auto m = p.doc.LockModel();
            m.glob().minVehicleLength = c.minLength;
            m.glob().positionBits = c.positionBits;
        }
        CAnlageTabelleEdit edit;
        for (const Seg& s : c.segments)
            Put(edit, s);
        for (size_t k = 0; k < c.couplings.size(); ++k)
            edit.param.couplings[k] = c.couplings[k];
        std::string text;
        EXPECT_EQ(TestLayout(p.doc, 1, edit, text), c.count);
        const auto lines = SplitLines(text);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), "Test");
        EXPECT_EQ(lines.back(), "Done: " + std::to_string(c.count) + " Errors/Warnings");
        EXPECT_THAT(Findings(lines), ElementsAreArray(c.findings));
        EXPECT_TRUE(p.console.Texts().empty());
    }
}

// Row 2 is empty but lies below the used row 3, so it is a gap and is filled. Row 4 lies above the
// last real segment and merely loses its mark. Neither change may set the document's modified
// flag.
TEST(LayoutCheck, GapRepairAndNormalisationChangeOnlyTheModel) {
    LayoutProject p(1);
    CAnlageTabelleEdit edit;
    Put(edit, {1, 1, 999});
    Put(edit, {3, 2000, 2999});
    edit.rows[4].segment = 1;  // no positions: not a segment
    std::string text;
    TestLayout(p.doc, 1, edit, text);
    // The dummy's values derive from its row number: 9000 + 2, begin 140000 + 2 and end 140001 +
    // 2.
    EXPECT_EQ(edit.rows[2].posPkt, 9002);
    EXPECT_EQ(edit.rows[2].begin, 140002u);
    EXPECT_EQ(edit.rows[2].end, 140003u);
    EXPECT_EQ(edit.rows[2].segment, 1);
    EXPECT_EQ(edit.rows[4].segment, 0);
    EXPECT_FALSE(p.doc.IsModified());
}

class NeighbourCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto m = p.doc.LockModel();
            m.glob().minVehicleLength = 3000;
            // Device 1: exit coupling segment 1 towards device 2, segment 18 (block 22, row 2).
            Put(m.layoutEdit(), {1, 1000, 2299, 1});
            m.layoutEdit().param.couplings[0] = {7, 1, 2, 18};
        }
        p.SetRow(2, 18, DeviceRow{18, 5000, 5800});
    }
    void PartnerPointsAt(uint8_t segment, uint8_t theirSegment = 18) {
        auto m = p.doc.LockModel();
        p.Param(m, 2).SetCoupling(4, {9, theirSegment, 1, segment});
    }
    uint8_t PartnerSegment() {
        auto m = p.doc.LockModel();
        return p.Param(m, 2).Coupling(4).neighbourSegment;
    }
    // Changes the edit model of device 1 under the lock.
    template <typename F>
    void Edit(F change) {
        auto m = p.doc.LockModel();
        change(m.layoutEdit());
    }
    std::vector<std::string> RunFileForm() {
        CAnlageTabelleEdit copy = testing::LayoutEditNow(p.doc);
        std::string text;
        TestLayout(p.doc, 1, copy, text);
        return Findings(SplitLines(text));
    }
    LayoutProject p{3};
};

TEST_F(NeighbourCheck, MissingPartnerTablesAndEntries) {
    PartnerPointsAt(1);
    EXPECT_TRUE(RunFileForm().empty());

    Edit([](CAnlageTabelleEdit& e) { e.param.couplings[0].neighbourDevice = 80; });
    EXPECT_THAT(RunFileForm(), ElementsAre("Kopplung 1 Error: No RemVok Tabelle RemVok:80"));
    Edit([](CAnlageTabelleEdit& e) { e.param.couplings[0].neighbourDevice = 3; });
    EXPECT_THAT(RunFileForm(), ElementsAre("Warning: Kopplung 1 Not Found: Segment 1 -> "
                                           "RemVok:3 Segment: 18"));
    {
        auto locked = p.doc.LockModel();
        locked.Table(0, 3, 0)->SetTableLength(100, kClassPlain);
    }
    EXPECT_THAT(RunFileForm(), ElementsAre("Kopplung 1 Error: RemVok Table Size: RemVok:3"));
    {
        auto locked = p.doc.LockModel();
        locked.Table(0, 3, 0)->ReleaseTableData(kClassPlain);
    }
    EXPECT_THAT(RunFileForm(), ElementsAre("Kopplung 1 Error: No RemVok Data: RemVok:3"));
    p.doc.DestroyAllTables();
    EXPECT_THAT(RunFileForm(), ElementsAre("Kopplung 1 Error: No RemVok Tabelle: RemVok:3"));
}

TEST_F(NeighbourCheck, CombinedLengthOfBothCouplingSegments) {
    PartnerPointsAt(1);
    {
        auto locked = p.doc.LockModel();
        locked.glob().minVehicleLength = 2000;
    }
    // 1299 here and 800 there, measured without the + 1.
    EXPECT_THAT(RunFileForm(), ElementsAre("Error : (Vok:1 Segment:1 Länge + Vok:2 Segment:18 "
                                           "Länge) = 2099 > Min. Fz. Länge = 2000"));
    // The first row of a block is tested as well.
    Edit([](CAnlageTabelleEdit& e) { e.param.couplings[0].neighbourSegment = 16; });
    PartnerPointsAt(1, 16);
    p.SetRow(2, 16, DeviceRow{16, 5000, 5800});
    EXPECT_THAT(RunFileForm(), ElementsAre("Error : (Vok:1 Segment:1 Länge + Vok:2 Segment:16 "
                                           "Länge) = 2099 > Min. Fz. Länge = 2000"));
    // A neighbouring segment beyond the neighbour's layout blocks is not measured.
    Edit([](CAnlageTabelleEdit& e) { e.param.couplings[0].neighbourSegment = 61; });
    PartnerPointsAt(1, 61);
    EXPECT_TRUE(RunFileForm().empty());
}

TEST_F(NeighbourCheck, WrongReferenceIsCorrectedOnlyAfterYes) {
    PartnerPointsAt(5);
    const std::string question =
        "Warning: Kopplung 1: Verweis im Nachbar-Vok ist Falsch 2:18 -> 1:5, Korrigieren ?";
    EXPECT_THAT(RunFileForm(), ElementsAre(question));
    EXPECT_TRUE(p.ui.boxes.empty());
    EXPECT_EQ(PartnerSegment(), 5);

    // Console, No: the question becomes a finding.
    EXPECT_EQ(TestLayout(p.doc, 1), 1);
    EXPECT_THAT(p.ui.boxes, ElementsAre(question));
    EXPECT_THAT(p.Lines(), ElementsAre("Test", question, "Done: 1 Errors/Warnings"));
    EXPECT_FALSE(p.doc.IsModified());

    // Console, Yes: the neighbour is corrected and the project is modified.
    p.console.Clear();
    p.ui.answers.push_back(MsgAnswer::Yes);
    const uint16_t crc = testing::ParamChecksumNow(p.doc, 2);
    EXPECT_EQ(TestLayout(p.doc, 1), 1);
    EXPECT_THAT(p.Lines(), ElementsAre("Test", "Done: 1 Errors/Warnings"));
    EXPECT_EQ(PartnerSegment(), 1);
    EXPECT_TRUE(p.doc.IsModified());
    {
        auto locked = p.doc.LockModel();
        EXPECT_EQ(locked.Table(0, 2, 0)->pcCrc, crc);
    }
    EXPECT_EQ(TestLayout(p.doc, 1), 0);

    // Without a user interface the console form answers No.
    PartnerPointsAt(5);
    p.doc.SetUserInterface(nullptr);
    EXPECT_EQ(TestLayout(p.doc, 1), 1);
    EXPECT_EQ(PartnerSegment(), 5);
}

// The questions are asked with the model lock released: another thread may change the model
// meanwhile, and an answer is applied to what is there afterwards.
TEST_F(NeighbourCheck, QuestionsAreAskedWithTheModelUnlocked) {
    PartnerPointsAt(5);
    // A second coupling of ours whose partner points back at the wrong segment as well.
    Edit([](CAnlageTabelleEdit& e) {
        Put(e, {2, 3000, 4299, 1});
        e.param.couplings[1] = {8, 2, 2, 17};
    });
    p.SetRow(2, 17, DeviceRow{17, 6000, 6800});
    {
        auto m = p.doc.LockModel();
        p.Param(m, 2).SetCoupling(5, {10, 17, 1, 9});
    }

    LockProbingUi probe(p.doc, p.ui);
    p.doc.SetUserInterface(&probe);
    int asked = 0;
    // While the second question is open the neighbour's parameter table loses its data.
    probe.meanwhile = [&asked](ModelAccess& m) {
        if (asked++ == 1) m.Table(0, 2, 0)->ReleaseTableData(kClassParam);
    };
    p.ui.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_EQ(TestLayout(p.doc, 1), 2);
    EXPECT_THAT(probe.lockFree, ElementsAre(true, true));
    ASSERT_EQ(p.ui.boxes.size(), 2u);
    // The first answer's finding comes in its place, before the total.
    EXPECT_THAT(p.Lines(), ElementsAre("Test", p.ui.boxes[0], "Done: 2 Errors/Warnings"));
    EXPECT_FALSE(p.doc.IsModified());
    {
        auto locked = p.doc.LockModel();
        EXPECT_FALSE(locked.Table(0, 2, 0)->HasData());
    }
}

TEST(LayoutCheck, ConsoleAndFileFormGiveTheSameFindings) {
    LayoutProject p(3);
    CAnlageTabelleEdit copy;
    {
        auto m = p.doc.LockModel();
        m.glob().minVehicleLength = 500;
        CAnlageTabelleEdit& e = m.layoutEdit();
        Put(e, {1, 1, 999});
        Put(e, {2, 999, 1999, 1});
        Put(e, {4, 3000, 3100, 1, 0, 0, 1, 0});
        e.param.couplings[0] = {7, 2, 2, 18};
        e.param.couplings[1] = {0, 3, 9, 0};
        p.Param(m, 2).SetCoupling(4, {9, 18, 1, 5});
        copy = e;
    }
    std::string text;
    const uint16_t fileCount = TestLayout(p.doc, 1, copy, text);
    const uint16_t consoleCount = TestLayout(p.doc, 1);
    EXPECT_EQ(fileCount, consoleCount);
    EXPECT_GT(fileCount, 5);
    EXPECT_EQ(p.Lines(), SplitLines(text));

    const auto lines = p.console.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front().text, "");
    EXPECT_EQ(lines.back().text, "");
    EXPECT_EQ(lines[2].colour, kColourRed);
    EXPECT_EQ(lines[lines.size() - 2].colour, kColourRed);
}

TEST(LayoutCheck, CleanLayoutEndsGreenOnTheConsole) {
    LayoutProject p(1);
    {
        auto locked = p.doc.LockModel();
        Put(locked.layoutEdit(), {1, 1, 999});
    }
    EXPECT_EQ(TestLayout(p.doc, 1), 0);
    const auto lines = p.console.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].text, "Done: 0 Errors/Warnings");
    EXPECT_EQ(lines[2].colour, kColourGreen);
}

// Seven layout blocks: every row loop stays within the model's 90 segments.
TEST(LayoutCheck, SevenBlocksStayInsideTheModel) {
    LayoutProject p(2, 7);
    for (int s = 1; s <= 105; ++s)
        p.SetRow(1, s, DeviceRow{static_cast<uint16_t>(s), 1000u * s, 1000u * s + 999});
    LoadLayoutEdit(p.doc, 1);
    CAnlageTabelleEdit copy;
    {
        auto m = p.doc.LockModel();
        // References from a file may point anywhere.
        m.layoutEdit().param.couplings[0] = {7, 200, 2, 100};
        copy = m.layoutEdit();
    }
    std::string text;
    EXPECT_EQ(TestLayout(p.doc, 1, copy, text), 1);
    EXPECT_EQ(TestLayout(p.doc, 1), 1);
}

}  // namespace
}  // namespace trovana
