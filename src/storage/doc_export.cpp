#include "storage/doc_export.h"

#include <algorithm>

#include "model/document.h"
#include "model/layout_check.h"
#include "model/layout_edit.h"
#include "model/progress.h"
#include "platform/files.h"
#include "storage/export_common.h"
#include "storage/file_text.h"
#include "storage/segment_text_file.h"
#include "text/format.h"

namespace trovana {

namespace {

// A table that is not in the model gives kNoChecksum, so its line is still printed.
uint16_t PcChecksum(ModelAccess& m, unsigned table, unsigned device) {
    const CTabPrj* tab = m.Table(CatalogueNumber(table, device, 0));
    return tab ? tab->pcCrc : kNoChecksum;
}

bool IsLayoutBlockType(uint8_t type) {
    return type == kTypeLayout || type == kTypeUndefined;
}

void PutChecksums(ModelAccess& m, unsigned d, std::string& out) {
    out += "FCS:\n";
    out += FormatText("Tab  0: %04X\n", {PcChecksum(m, 0, d)});
    out += FormatText("Tab 21: %04X\n", {PcChecksum(m, 21, d)});
    const unsigned n = m.LayoutBlockCount();
    for (unsigned t = 22; t <= 26; ++t) {
        if (t == 25 && n <= 4) continue;
        if (t == 26 && n <= 5) continue;
        if (!IsLayoutBlockType(m.glob().tables[t].type)) continue;
        out += FormatText("Tab %d: %04X\n", {t, PcChecksum(m, t, d)});
    }
}

// `s` counts from 1 and must name an existing row, since the result of Row is dereferenced
// unchecked. The descriptions count from 0, hence TextAt(s - 1).
std::string SegmentLine(const CAnlageTabelleEdit& edit, int s, const CAnlTabSegmTextObj& texts) {
    const CANL_TAB& r = *edit.Row(s);
    // Both ends are widened to signed 64 bits before the length is taken, so a row with begin 500
    // and end 200 prints -300 rather than a wrapped value.
    const int64_t begin = r.begin;
    const int64_t end = r.end;
    std::string line =
        FormatText("[%2d]   %4d %6ld %6ld %2d %2d %2d %2d %2d %2d %02Xh %2d %2d %2d %2d :",
                   {s, r.posPkt, begin, end, r.H, r.D, r.A, r.Vf, r.Vh, r.Vd, r.flags, r.P1, r.P2,
                    r.N1, r.N2});
    line += FormatText(" %5ld", {end - begin});
    // The blank default is as wide as a formatted number, which keeps the columns behind it
    // aligned. The first coupling on this segment wins; its number is the one in brackets in the
    // coupling list below.
    std::string coupling = "    ";
    for (int k = 0; k < kIkbCouplings; ++k) {
        if (edit.param.couplings[static_cast<size_t>(k)].localSegment == s) {
            coupling = FormatText("  %2d", {k + 1});
            break;
        }
    }
    // Works like the coupling column, but one character wider.
    std::string module = "     ";
    for (int k = 0; k < kPowerModules; ++k) {
        if (edit.param.modules[static_cast<size_t>(k)].segment == s) {
            module = FormatText("  %2d ", {k + 1});
            break;
        }
    }
    return line + coupling + module + "  [" + texts.TextAt(s - 1) + "]\n";
}

// Never through a link in the file's place, which could lead out of the project's folders.
bool AppendReport(CTrovana3Doc& doc, const std::filesystem::path& file, std::string_view text) {
    // Every result but Appended counts as a failure and is reported on the console; a link gets a
    // second line that gives the reason.
    const platform::AppendResult result = platform::AppendWithoutFollowing(file, text);
    if (result == platform::AppendResult::Appended) return true;
    doc.AddConsoleLine(FormatText("Can't open %s", {PathText(file)}));
    if (result == platform::AppendResult::Link)
        doc.AddConsoleLine(PathText(file) + " " + platform::AppendProblem(result));
    return false;
}

}  // namespace

std::string DeviceReport(ModelAccess& m, int d, CAnlageTabelleEdit& edit,
                         const CAnlTabSegmTextObj& texts) {
    const unsigned dev = d >= 0 ? static_cast<unsigned>(d) : 0u;
    std::string out = FormatText("#Konfiguration Vok : %d\n\n", {d});
    PutChecksums(m, dev, out);
    const CPARAM_TAB& p = edit.param;
    out += FormatText("Adresse des 1. IKB-Moduls: %d\n", {p.firstIkbAddress});
    out += FormatText("Offset Leistungsmodule:    %d\n", {p.powerModuleOffset});
    out += FormatText("Vok Typ Code:              %d\n", {p.typeCode});
    out += "\n";
    out += "Anlagentabelle:\n";
    out += "Seg: PosPkt Anfang   Ende  H  D  A Vf Vh Vd Flg P1 P2 N1 N2 :Laenge Lnk Mod\n";
    const int usable = m.glob().UsableSegmentCount();
    for (int s = 1; s <= usable; ++s) {
        if (edit.Row(s)->segment != 0) out += SegmentLine(edit, s, texts);
    }
    out += "\nLeistungsmodule:\n";
    out += "LMod: LogAdr Adr Typ Seg Para\n";
    for (int k = 0; k < kPowerModules; ++k) {
        const CPAR_LSTMODUL& power = p.modules[static_cast<size_t>(k)];
        if (!power.Present()) continue;
        out += FormatText("[%2d] (%3d) %4d  %02Xh %3d  %02Xh\n",
                          {k + 1, power.address + p.powerModuleOffset, power.address, power.type,
                           power.segment, power.param});
    }
    out += "\nIKB-Kopplungen:\n";
    out += "Ikb:   Adr   Seg <-> Vok Seg\n";
    for (int k = 0; k < kIkbCouplings; ++k) {
        const CPAR_IKBKOPP& c = p.couplings[static_cast<size_t>(k)];
        if (!c.Present()) continue;
        out +=
            FormatText("[%2d]  %4d   %3d     %3d %3d\n",
                       {k + 1, c.address, c.localSegment, c.neighbourDevice, c.neighbourSegment});
    }
    out += "\nTestergebnis:\n";
    // The findings are part of the report.
    TestLayout(m, d, edit, out);
    out += "--- Ready ---\n";
    FileText file;
    PutCommonHeader(file);
    file.Put(out);
    return file.Bytes();
}

std::string DeviceReport(CTrovana3Doc& doc, int d, CAnlageTabelleEdit& edit,
                         const CAnlTabSegmTextObj& texts) {
    auto m = doc.LockModel();
    return DeviceReport(m, d, edit, texts);
}

// --- export progress ---
namespace {
// The status bar's progress while the device reports are made, as the opening shows its own.
class ExportProgress {
  public:
    // Without a progress display or without devices the object does nothing. The destructor tests
    // the same condition, so Destroy is called just when Create was.
    ExportProgress(Progress* progress, size_t count) : progress_(progress), count_(count) {
        if (progress_ && count_ > 0) progress_->Create(Text(), 100, static_cast<int>(count_), true);
    }
    // Runs on every way out of the export, also after a file could not be written.
    ~ExportProgress() {
        if (progress_ && count_ > 0) progress_->Destroy();
    }
    // A copy would call Destroy a second time on the same display.
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;
    // Before each device: the devices done so far.
    void Begin() {
        if (!progress_ || count_ == 0) return;
        // The first call only notes the start, because no device is done yet. With 4 devices the
        // second call shows 25% and the fourth 75%; no call follows the last device, so 100% is
        // not shown.
        if (begun_) {
            ++done_;
            progress_->SetText(Text());
            progress_->Step();
        }
        begun_ = true;
    }

  private:
    std::string Text() const {
        // The division truncates, so 1 of 3 shows 33%. The lower bound of 1 keeps the divisor from
        // being zero.
        return FormatText("%d%% complete",
                          {static_cast<int>(done_ * 100 / std::max<size_t>(count_, 1))});
    }
    Progress* progress_;
    size_t count_;
    size_t done_ = 0;
    bool begun_ = false;
};
}  // namespace
// --- end export progress ---

bool ExportDocumentation(CTrovana3Doc& doc, std::span<const uint32_t> list, bool perDevice,
                         Progress* progress) {
    std::filesystem::path base;
    std::filesystem::path projectDir;
    {
        auto m = doc.LockModel();
        base = m.location().ParentDir();
        projectDir = m.location().projectDir;
    }
    const std::filesystem::path docDir = ExportFolder(base, "Doc");
    const std::filesystem::path combined =
        platform::ResolveCaseInsensitive(docDir, "VokGlobalDocu.txt");
    // Opening the combined file for appending comes first: without it nothing is exported.
    if (!perDevice && !AppendReport(doc, combined, "")) return false;
    ExportTableDocumentation(doc, base);

    std::string reports;
    bool ok = true;
    const std::vector<int> devices = ExportDeviceList(list);
    // --- export progress ---
    ExportProgress shown(progress, devices.size());
    // --- end export progress ---
    for (const int d : devices) {
        shown.Begin();  // export progress
        // A private model and descriptions as stored on disk: what the layout view shows and
        // the descriptions it has not written yet stay untouched.
        CAnlTabSegmTextObj texts(static_cast<int16_t>(d));
        // Without a file the report shows no descriptions.
        if (d < 77) (void)ReadSegmentTextFile(texts, projectDir);
        std::string report;
        {
            auto m = doc.LockModel();
            CAnlageTabelleEdit edit;
            BuildLayoutEdit(m, d, edit, RecordAdoption::Keep);
            report = DeviceReport(m, d, edit, texts);
        }
        if (!perDevice) {
            reports += report;
            continue;
        }
        const auto file = platform::ResolveCaseInsensitive(docDir, FormatText("Vok_%02d.txt", {d}));
        if (!platform::ReplaceFile(file, report)) {
            doc.AddConsoleLine(FormatText("Can't open %s", {PathText(file)}));
            ok = false;
            break;
        }
    }
    if (!perDevice && !AppendReport(doc, combined, reports)) ok = false;
    return ok;
}

}  // namespace trovana
