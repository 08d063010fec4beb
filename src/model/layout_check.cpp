#include "model/layout_check.h"

#include <optional>

#include "model/document.h"
#include "model/layout_edit.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

const char* TestText(uint32_t i) {
    return Texts().Text("GetTestVokDataText", i);
}

// The two outputs of the test: console lines (findings red) or lines of a report file.
class TestOutput {
  public:
    TestOutput(CTrovana3Doc& doc, std::string* file) : doc_(doc), file_(file) {}
    bool ToConsole() const { return file_ == nullptr; }
    void Line(std::string_view text, int colour) {
        if (file_ != nullptr) {
            file_->append(text);
            file_->push_back('\n');
        } else {
            doc_.AddConsoleLine(text, colour);
        }
    }
    void Finding(std::string_view text) { Line(text, kColourRed); }

  private:
    CTrovana3Doc& doc_;
    std::string* file_;
};

// A wrong reference in the neighbouring device that the console form offers to correct.
struct Correction {
    std::string question;
    unsigned neighbour;
    int entry;   // the neighbour's entry pointing at us
    int local;   // our coupling segment
    int remote;  // the neighbour's segment
};

// One run of the test. The console form asks its questions with the model lock released, so
// the run goes in stretches under the lock; between them it keeps only its own state.
struct TestRun {
    TestRun(CTrovana3Doc& doc, int device, std::string* file, bool asks)
        : d(device), out(doc, file), mayAsk(asks) {}

    const int d;
    TestOutput out;
    const bool mayAsk;
    int usable = 0;
    int64_t lmin = 0;
    uint16_t count = 0;
    bool madeDummies = false;
    int nextCoupling = 0;
    std::optional<Correction> question;
};

// One stretch of a run under the held lock.
class LayoutTest {
  public:
    LayoutTest(ModelAccess& m, CAnlageTabelleEdit& edit, TestRun& run)
        : m_(m), edit_(edit), run_(run), d_(run.d) {}

    // Header, normalisation and the segment rules.
    void Begin();
    // The couplings from the next one on, up to the end or up to a question.
    void Couplings();
    // Applies the user's answer to the open question and finishes that coupling.
    void Answer(bool yes);
    void End();

  private:
    void Count() { ++run_.count; }
    void Finding(uint32_t index, std::initializer_list<FmtArg> args) {
        run_.out.Finding(FormatText(TestText(index), args));
    }
    // The range is tested before Row is called; the segment mark can be relied on once
    // NormaliseAndFillGaps has set it.
    bool IsSegment(int s) const { return s >= 1 && s <= run_.usable && edit_.Row(s)->segment != 0; }
    void NormaliseAndFillGaps();
    void CheckSegment(int i);
    void CheckCouplingLength(int i, const CANL_TAB& row, int64_t length);
    // false when the coupling waits for an answer.
    bool CheckCoupling(int k);
    void CheckCombinedLength(int s, unsigned r, int q);
    std::optional<int64_t> NeighbourLength(unsigned r, int q);

    ModelAccess& m_;
    CAnlageTabelleEdit& edit_;
    TestRun& run_;
    const int d_;
};

void LayoutTest::Begin() {
    run_.usable = m_.glob().UsableSegmentCount();
    run_.lmin = m_.glob().minVehicleLength;
    TestOutput& out = run_.out;
    if (out.ToConsole()) out.Line("", kColourCurrent);
    out.Line("Test", kColourCurrent);
    if (run_.lmin < 700) {
        out.Finding(TestText(0));
        out.Finding(TestText(1));
        Count();
    }
    NormaliseAndFillGaps();
    for (int i = 1; i <= run_.usable; ++i) {
        if (IsSegment(i)) CheckSegment(i);
    }
}

void LayoutTest::Couplings() {
    while (run_.nextCoupling < kIkbCouplings) {
        if (!CheckCoupling(run_.nextCoupling++)) return;
    }
}

void LayoutTest::End() {
    const uint16_t count = run_.count;
    run_.out.Line(FormatText(TestText(27), {count}), count == 0 ? kColourGreen : kColourRed);
    if (run_.out.ToConsole()) run_.out.Line("", kColourCurrent);
}

void LayoutTest::NormaliseAndFillGaps() {
    int highest = 0;
    // Runs downwards so that the first valid row met is the highest one; empty rows above it are
    // no gaps.
    for (int s = run_.usable; s >= 1; --s) {
        CANL_TAB& row = *edit_.Row(s);
        row.segment = row.Valid() ? 1 : 0;
        if (row.segment != 0 && highest == 0) highest = s;
    }
    for (int s = 1; s < highest; ++s) {
        CANL_TAB& row = *edit_.Row(s);
        if (row.segment != 0) continue;
        Finding(2, {d_, s});
        Count();
        row.segment = 1;
        // Placeholder values follow from the row number: row 3 gets 9003 and the positions 140003
        // to 140004.
        row.posPkt = static_cast<uint16_t>(9000 + s);
        row.begin = static_cast<uint32_t>(140000 + s);
        row.end = static_cast<uint32_t>(140001 + s);
        run_.madeDummies = true;
    }
}

void LayoutTest::CheckSegment(int i) {
    const CANL_TAB& row = *edit_.Row(i);
    const int64_t bi = row.begin;
    const int64_t ei = row.end;
    for (int j = 1; j <= run_.usable; ++j) {
        if (j == i || !IsSegment(j)) continue;
        const int64_t bj = edit_.Row(j)->begin;
        const int64_t ej = edit_.Row(j)->end;
        // Positions are inclusive at both ends: segments sharing one position overlap.
        if ((bj >= bi && bj <= ei) || (ej >= bi && ej <= ei)) {
            Finding(3, {d_, i, j});
            Count();
        }
    }
    const unsigned bits = m_.glob().positionBits;
    if (row.end > PositionLimit(bits)) {
        Finding(28, {d_, i, row.end, PositionBitsText(bits)});
        Count();
    }
    const bool coupling = row.flags & 0x01;
    bool listed = false;
    for (const auto& c : edit_.param.couplings)
        listed = listed || c.localSegment == i;
    if (coupling && !listed) {
        Finding(4, {d_, i});
        Count();
    } else if (!coupling && listed) {
        Finding(5, {d_, i});
        Count();
    }
    const int64_t length = ei - bi + 1;
    if (length < 1) {
        Finding(6, {d_, i});
        Count();
    }
    if (coupling) CheckCouplingLength(i, row, length);
}

void LayoutTest::CheckCouplingLength(int i, const CANL_TAB& row, int64_t length) {
    const int64_t lmin = run_.lmin;
    // A row with N1, N2, P1 and P2 all 0 counts as an exit, since this test comes first.
    const bool exit = row.N1 == 0 && row.N2 == 0;
    const bool entry = !exit && row.P1 == 0 && row.P2 == 0;
    const bool tooLong = lmin >= 700 && length > lmin - 700;
    if (exit) {
        if (tooLong) {
            Finding(7, {d_, i});
            Finding(8, {length, lmin - 700});
            Count();
        } else if (length < 1000) {
            Finding(9, {d_, i});
            Finding(10, {length, 300});
            Count();
        }
    } else if (entry) {
        // The upper limit wins: with lmin 900 a length of 250 is over 200 and under 300, and is
        // reported as too long only.
        if (tooLong) {
            Finding(11, {d_, i});
            Finding(12, {length, lmin - 700});
            Count();
        } else if (length < 300) {
            Finding(13, {d_, i});
            Finding(14, {length, 300});
            Count();
        }
    } else {
        Finding(15, {d_, i});
        Finding(16, {});
        Count();
    }
}

// Length (end - begin) of segment q in device r, read positionally from its layout blocks;
// nothing when that block does not exist or holds no layout rows.
std::optional<int64_t> LayoutTest::NeighbourLength(unsigned r, int q) {
    if (q < 1 || q > kMaxEditSegment) return std::nullopt;
    // Segment numbers start at 1; without the - 1 the last row of a block would fall into the next
    // one.
    const int t = kFirstLayoutTable + (q - 1) / kRowsPerBlock;
    if (t >= kFirstLayoutTable + m_.LayoutBlockCount()) return std::nullopt;
    const CTabPrj* block = m_.Table(static_cast<unsigned>(t), r, 0);
    if (block == nullptr) return std::nullopt;
    const auto bytes = block->Row((q - 1) % kRowsPerBlock);
    if (bytes.empty()) return std::nullopt;
    // Three bytes for each position, highest first: 0x02, 0x22, 0xE0 give 140000.
    const int64_t begin = int64_t{bytes[6]} << 16 | int64_t{bytes[7]} << 8 | bytes[8];
    const int64_t end = int64_t{bytes[9]} << 16 | int64_t{bytes[10]} << 8 | bytes[11];
    return end - begin;
}

bool LayoutTest::CheckCoupling(int k) {
    const CPAR_IKBKOPP c = edit_.param.couplings[static_cast<size_t>(k)];
    const int s = c.localSegment;
    const unsigned r = c.neighbourDevice;
    const int q = c.neighbourSegment;
    if (s == 0 && c.address == 0) return true;
    if (s == 0) {
        Finding(17, {k + 1});
        Count();
        return true;
    }
    // A missing address is reported, yet the references are still checked, so one coupling can add
    // more than one finding.
    if (c.address == 0) {
        Finding(18, {k + 1});
        Count();
    }
    if (q == kDeletedSegment) return true;
    if (q == 0 || r == 0) {
        Finding(19, {k + 1, r, q});
        Count();
        return true;
    }

    const uint16_t n = CatalogueNumber(0, r, 0);
    const CTabPrj* tab = m_.Table(n);
    uint32_t error = 0;
    // The order matters: tab must be known to exist before HasData is called, and the data must
    // have its full length before couplings are read from it.
    if (n == 0) {
        error = 20;
    } else if (tab == nullptr) {
        error = 21;
    } else if (!tab->HasData()) {
        error = 22;
    } else if (tab->Length() != kParamTableBytes) {
        error = 23;
    }
    if (error != 0) {
        Finding(error, {k + 1, r});
        Count();
        return true;
    }
    std::vector<uint8_t> bytes(tab->Data().begin(), tab->Data().end());
    const CPARAM_TAB_VOK image(bytes);
    std::optional<CPAR_IKBKOPP> theirs;
    int entry = -1;
    // Looks for the way back: if our segment 5 is coupled to segment 3 of device 2, this finds
    // device 2's first entry with local segment 3 that names our device. That entry must then name
    // segment 5.
    for (int i = 0; i < kIkbCouplings && !theirs; ++i) {
        const CPAR_IKBKOPP cand = image.Coupling(i);
        if (cand.neighbourDevice == d_ && cand.localSegment == q) {
            theirs = cand;
            entry = i;
        }
    }
    if (!theirs) {
        Finding(24, {k + 1, s, r, q});
        Count();
        return true;
    }
    if (theirs->neighbourSegment != s) {
        std::string text = FormatText(TestText(25), {k + 1, r, q, d_, theirs->neighbourSegment});
        if (run_.mayAsk) {
            // The combined length is not checked yet in this case; Answer does it once the user
            // has decided.
            run_.question = Correction{std::move(text), r, entry, s, q};
            return false;
        }
        run_.out.Finding(text);
        Count();
    }
    CheckCombinedLength(s, r, q);
    return true;
}

void LayoutTest::Answer(bool yes) {
    const Correction c = std::move(*run_.question);
    // Cleared here so that Couplings can raise the next question, and the caller's loop ends when
    // there is none.
    run_.question.reset();
    if (yes) {
        CTabPrj* tab = m_.Table(0, c.neighbour, 0);
        // The table may have changed while the question was open.
        if (tab != nullptr && tab->Length() == kParamTableBytes) {
            CPARAM_TAB_VOK image(tab->Data());
            // Read afresh from the table, so that a change made meanwhile to the rest of the entry
            // is kept and only the segment number is replaced.
            CPAR_IKBKOPP fixed = image.Coupling(c.entry);
            fixed.neighbourSegment = static_cast<uint8_t>(c.local);
            image.SetCoupling(c.entry, fixed);
            m_.Doc().SetModified();
        }
    } else {
        run_.out.Finding(c.question);
    }
    // A corrected reference counts as a finding too.
    Count();
    CheckCombinedLength(c.local, c.neighbour, c.remote);
}

void LayoutTest::CheckCombinedLength(int s, unsigned r, int q) {
    const CANL_TAB* local = s <= run_.usable ? edit_.Row(s) : nullptr;
    const std::optional<int64_t> remote = NeighbourLength(r, q);
    if (local == nullptr || !remote) return;
    // Lengths here are end minus begin, one less than in CheckSegment: 1000 to 1600 locally and
    // 500 remotely make 1100, a finding if lmin is 1000.
    const int64_t sum = (int64_t{local->end} - int64_t{local->begin}) + *remote;
    if (sum > run_.lmin) {
        Finding(26, {d_, s, r, q, sum, run_.lmin});
        Count();
    }
}

}  // namespace

uint16_t TestLayout(CTrovana3Doc& doc, int device) {
    UserInterface* ui = doc.GetUserInterface();
    TestRun run(doc, device, nullptr, ui != nullptr);
    {
        auto m = doc.LockModel();
        LayoutTest test(m, m.layoutEdit(), run);
        test.Begin();
        test.Couplings();
        if (!run.question) test.End();
    }
    while (run.question) {
        const bool yes = ui->MessageBox(run.question->question, "", MsgIcon::Exclamation,
                                        MsgButtons::YesNo) == MsgAnswer::Yes;
        auto m = doc.LockModel();
        LayoutTest test(m, m.layoutEdit(), run);
        test.Answer(yes);
        test.Couplings();
        if (!run.question) test.End();
    }
    if (run.madeDummies) {
        if (ViewUpdater* views = doc.GetViewUpdater())
            views->UpdateViews(ViewUpdate::LayoutCorrected);
    }
    return run.count;
}

uint16_t TestLayout(ModelAccess& m, int device, CAnlageTabelleEdit& edit, std::string& text) {
    // With questions switched off, one stretch under the caller's lock runs to the end, and a
    // wrong back reference becomes a plain finding.
    TestRun run(m.Doc(), device, &text, false);
    LayoutTest test(m, edit, run);
    test.Begin();
    test.Couplings();
    test.End();
    return run.count;
}

uint16_t TestLayout(CTrovana3Doc& doc, int device, CAnlageTabelleEdit& edit, std::string& text) {
    // A caller that already holds the lock must use the form above.
    auto m = doc.LockModel();
    return TestLayout(m, device, edit, text);
}

}  // namespace trovana
