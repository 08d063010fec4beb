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

class LayoutTest {
  public:
    LayoutTest(CTrovana3Doc& doc, int d, CAnlageTabelleEdit& edit, TestOutput& out)
        : doc_(doc),
          d_(d),
          edit_(edit),
          out_(out),
          usable_(doc.glob.UsableSegmentCount()),
          lmin_(doc.glob.minVehicleLength) {}

    uint16_t Run();

  private:
    void Count() { ++count_; }
    void Finding(uint32_t index, std::initializer_list<FmtArg> args) {
        out_.Finding(FormatText(TestText(index), args));
    }
    bool IsSegment(int s) const { return s >= 1 && s <= usable_ && edit_.Row(s)->segment != 0; }
    void NormaliseAndFillGaps();
    void CheckSegment(int i);
    void CheckCouplingLength(int i, const CANL_TAB& row, int64_t length);
    void CheckCoupling(int k);
    std::optional<int64_t> NeighbourLength(unsigned r, int q);
    bool AskCorrection(const std::string& question);

    CTrovana3Doc& doc_;
    const int d_;
    CAnlageTabelleEdit& edit_;
    TestOutput& out_;
    const int usable_;
    const int64_t lmin_;
    uint16_t count_ = 0;
    bool madeDummies_ = false;
};

uint16_t LayoutTest::Run() {
    if (out_.ToConsole()) out_.Line("", kColourCurrent);
    out_.Line("Test", kColourCurrent);
    if (lmin_ < 700) {
        out_.Finding(TestText(0));
        out_.Finding(TestText(1));
        Count();
    }
    NormaliseAndFillGaps();
    for (int i = 1; i <= usable_; ++i) {
        if (IsSegment(i)) CheckSegment(i);
    }
    for (int k = 0; k < kIkbCouplings; ++k)
        CheckCoupling(k);
    out_.Line(FormatText(TestText(27), {count_}), count_ == 0 ? kColourGreen : kColourRed);
    if (out_.ToConsole()) {
        out_.Line("", kColourCurrent);
        if (madeDummies_) {
            if (ViewUpdater* views = doc_.GetViewUpdater())
                views->UpdateAllViews(kHintLayoutView, nullptr);
        }
    }
    return count_;
}

void LayoutTest::NormaliseAndFillGaps() {
    int highest = 0;
    for (int s = usable_; s >= 1; --s) {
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
        row.posPkt = static_cast<uint16_t>(9000 + s);
        row.begin = static_cast<uint32_t>(140000 + s);
        row.end = static_cast<uint32_t>(140001 + s);
        madeDummies_ = true;
    }
}

void LayoutTest::CheckSegment(int i) {
    const CANL_TAB& row = *edit_.Row(i);
    const int64_t bi = row.begin;
    const int64_t ei = row.end;
    for (int j = 1; j <= usable_; ++j) {
        if (j == i || !IsSegment(j)) continue;
        const int64_t bj = edit_.Row(j)->begin;
        const int64_t ej = edit_.Row(j)->end;
        // Positions are inclusive at both ends: segments sharing one position overlap.
        if ((bj >= bi && bj <= ei) || (ej >= bi && ej <= ei)) {
            Finding(3, {d_, i, j});
            Count();
        }
    }
    const unsigned bits = doc_.glob.positionBits;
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
    const bool exit = row.N1 == 0 && row.N2 == 0;
    const bool entry = !exit && row.P1 == 0 && row.P2 == 0;
    const bool tooLong = lmin_ >= 700 && length > lmin_ - 700;
    if (exit) {
        if (tooLong) {
            Finding(7, {d_, i});
            Finding(8, {length, lmin_ - 700});
            Count();
        } else if (length < 1000) {
            Finding(9, {d_, i});
            Finding(10, {length, 300});
            Count();
        }
    } else if (entry) {
        if (tooLong) {
            Finding(11, {d_, i});
            Finding(12, {length, lmin_ - 700});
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
    const int t = kFirstLayoutTable + (q - 1) / kRowsPerBlock;
    if (t >= kFirstLayoutTable + doc_.LayoutBlockCount()) return std::nullopt;
    const CTabPrj* block = doc_.Table(static_cast<unsigned>(t), r, 0);
    if (block == nullptr) return std::nullopt;
    const auto bytes = block->Row((q - 1) % kRowsPerBlock);
    if (bytes.empty()) return std::nullopt;
    const int64_t begin = int64_t{bytes[6]} << 16 | int64_t{bytes[7]} << 8 | bytes[8];
    const int64_t end = int64_t{bytes[9]} << 16 | int64_t{bytes[10]} << 8 | bytes[11];
    return end - begin;
}

bool LayoutTest::AskCorrection(const std::string& question) {
    UserInterface* ui = doc_.GetUserInterface();
    if (!out_.ToConsole() || ui == nullptr) return false;
    return ui->MessageBox(question, "", MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void LayoutTest::CheckCoupling(int k) {
    const CPAR_IKBKOPP c = edit_.param.couplings[static_cast<size_t>(k)];
    const int s = c.localSegment;
    const unsigned r = c.neighbourDevice;
    const int q = c.neighbourSegment;
    if (s == 0 && c.address == 0) return;
    if (s == 0) {
        Finding(17, {k + 1});
        Count();
        return;
    }
    if (c.address == 0) {
        Finding(18, {k + 1});
        Count();
    }
    if (q == kDeletedSegment) return;
    if (q == 0 || r == 0) {
        Finding(19, {k + 1, r, q});
        Count();
        return;
    }

    std::optional<CPAR_IKBKOPP> theirs;
    int m = -1;
    {
        auto lock = doc_.LockModel();
        const uint16_t n = CatalogueNumber(0, r, 0);
        const CTabPrj* tab = doc_.Table(n);
        uint32_t error = 0;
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
            return;
        }
        std::vector<uint8_t> bytes(tab->Data().begin(), tab->Data().end());
        const CPARAM_TAB_VOK image(bytes);
        for (int i = 0; i < kIkbCouplings && !theirs; ++i) {
            const CPAR_IKBKOPP cand = image.Coupling(i);
            if (cand.neighbourDevice == d_ && cand.localSegment == q) {
                theirs = cand;
                m = i;
            }
        }
    }
    if (!theirs) {
        Finding(24, {k + 1, s, r, q});
        Count();
        return;
    }
    if (theirs->neighbourSegment != s) {
        const std::string text =
            FormatText(TestText(25), {k + 1, r, q, d_, theirs->neighbourSegment});
        if (AskCorrection(text)) {
            auto lock = doc_.LockModel();
            CTabPrj* tab = doc_.Table(0, r, 0);
            // The table may have changed while the question was open.
            if (tab != nullptr && tab->Length() == kParamTableBytes) {
                CPARAM_TAB_VOK image(tab->Data());
                CPAR_IKBKOPP fixed = image.Coupling(m);
                fixed.neighbourSegment = static_cast<uint8_t>(s);
                image.SetCoupling(m, fixed);
                doc_.SetModified();
            }
        } else {
            out_.Finding(text);
        }
        Count();
    }

    const CANL_TAB* local = s <= usable_ ? edit_.Row(s) : nullptr;
    std::optional<int64_t> remote;
    {
        auto lock = doc_.LockModel();
        remote = NeighbourLength(r, q);
    }
    if (local == nullptr || !remote) return;
    const int64_t sum = (int64_t{local->end} - int64_t{local->begin}) + *remote;
    if (sum > lmin_) {
        Finding(26, {d_, s, r, q, sum, lmin_});
        Count();
    }
}

}  // namespace

uint16_t TestLayout(CTrovana3Doc& doc, int device) {
    TestOutput out(doc, nullptr);
    return LayoutTest(doc, device, doc.layoutEdit, out).Run();
}

uint16_t TestLayout(CTrovana3Doc& doc, int device, CAnlageTabelleEdit& edit, std::string& text) {
    TestOutput out(doc, &text);
    return LayoutTest(doc, device, edit, out).Run();
}

}  // namespace trovana
