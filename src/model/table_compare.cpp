#include "model/table_compare.h"

#include <algorithm>
#include <array>
#include <functional>

#include "model/anl_tab.h"
#include "model/layout_edit.h"
#include "model/table_status.h"
#include "model/value_codec.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

constexpr const char* kMissing = "-";
constexpr uint8_t kWriteBackRetries = 3;
constexpr size_t kLayoutHeaderSlots = 23;

// The layout view's column headers (PosPkt .. N2), from the text module when it has them.
std::string LayoutFieldName(int column) {
    // The column number indexes this array directly, with Nr in slot 0, so callers must pass
    // 0..kColN2. An empty text from the module counts as absent and falls back too.
    static constexpr std::array<const char*, kColN2 + 1> kFallback{
        "Nr", "PosPkt", "Anfang", "Ende", "H",  "D",  "A", "Vf",
        "Vh", "Vd",     "Flg",    "P1",   "P2", "N1", "N2"};
    const char* text = Texts().RecordText("GetHeaderTextTabAnlSeg", kLayoutHeaderSlots,
                                          static_cast<size_t>(column));
    return text != nullptr && *text != '\0' ? text : kFallback[static_cast<size_t>(column)];
}

// The text of one layout field as the layout view shows it: decimal, the flags as "05h".
std::string LayoutFieldText(const CANL_TAB& r, int column) {
    switch (column) {
        case kColPosPkt:
            return std::to_string(r.posPkt);
        case kColBegin:
            return std::to_string(r.begin);
        case kColEnd:
            return std::to_string(r.end);
        case kColH:
            return std::to_string(r.H);
        case kColD:
            return std::to_string(r.D);
        case kColA:
            return std::to_string(r.A);
        case kColVf:
            return std::to_string(r.Vf);
        case kColVh:
            return std::to_string(r.Vh);
        case kColVd:
            return std::to_string(r.Vd);
        case kColFlags:
            return FormatText("%02Xh", {r.flags});
        case kColP1:
            return std::to_string(r.P1);
        case kColP2:
            return std::to_string(r.P2);
        case kColN1:
            return std::to_string(r.N1);
        case kColN2:
            return std::to_string(r.N2);
        default:
            return {};
    }
}

class Collector {
  public:
    explicit Collector(std::vector<ComparedValue>& out) : out_(out) {}
    void Add(std::string place, std::string field, std::string pc, std::string device) {
        // The texts decide, not the bytes. The comparison has to come before the moves below,
        // which leave pc and device with unspecified contents.
        const bool differs = pc != device;
        out_.push_back(
            {std::move(place), std::move(field), std::move(pc), std::move(device), differs});
    }

  private:
    std::vector<ComparedValue>& out_;
};

// Bytes of a side from `at`, or none when the side ends before `at + width`.
std::optional<std::span<const uint8_t>> Slice(std::span<const uint8_t> b, size_t at, size_t width) {
    // A value that the side holds only in part counts as missing altogether: with 5 bytes, at = 4
    // and width = 2 give nullopt.
    if (at + width > b.size()) return std::nullopt;
    return b.subspan(at, width);
}

void CompareLayoutRows(unsigned t, std::span<const uint8_t> pc, std::span<const uint8_t> device,
                       Collector& c) {
    // Rounded up so that a partial last row still gets its lines: 230 bytes give 15 rows, and the
    // last one, which needs bytes 224 to 239, shows the missing mark on that side.
    const size_t rows =
        (std::max(pc.size(), device.size()) + kLayoutRowBytes - 1) / kLayoutRowBytes;
    // Segment numbers run on across the blocks: the second layout table has first = 15, so its row
    // 0 is "Segment 16". A table number below the layout range starts at 1.
    const unsigned first = t >= kFirstLayoutTable ? (t - kFirstLayoutTable) * kRowsPerBlock : 0;
    for (size_t r = 0; r < rows; ++r) {
        const size_t at = r * kLayoutRowBytes;
        const auto p = Slice(pc, at, kLayoutRowBytes);
        const auto d = Slice(device, at, kLayoutRowBytes);
        const std::string place = "Segment " + std::to_string(first + r + 1);
        const CANL_TAB pr = p ? EditRowFromDevice(*p) : CANL_TAB{};
        const CANL_TAB dr = d ? EditRowFromDevice(*d) : CANL_TAB{};
        for (int col = kColPosPkt; col <= kColN2; ++col) {
            c.Add(place, LayoutFieldName(col), p ? LayoutFieldText(pr, col) : kMissing,
                  d ? LayoutFieldText(dr, col) : kMissing);
        }
    }
}

// One field of the parameter table: its place, name, offset, width and how it is written.
struct ParamField {
    std::string place;
    std::string name;
    size_t at;
    size_t width;
    bool hex;
};

std::vector<ParamField> ParameterFields() {
    std::vector<ParamField> f;
    f.push_back({"", "Autosync", 0, 4, true});
    // Each t takes one byte at offset 3 + t, so the loop covers bytes 4 to 35, between the four
    // Autosync bytes and "Max. Fz.-Nr." at 36.
    for (int t = 1; t <= 32; ++t)
        f.push_back(
            {"Tabelle " + std::to_string(t), "Bytes", static_cast<size_t>(3 + t), 1, false});
    f.push_back({"", "Max. Fz.-Nr.", 36, 2, false});
    f.push_back({"", "1. IKB Adr.", 38, 1, false});
    f.push_back({"", "Max. Fz.-Typ", 39, 1, false});
    f.push_back({"", "LM Offset", 40, 2, false});
    f.push_back({"", "Typcode", 42, 2, true});
    static constexpr std::array<const char*, 4> kModule{"Adr.", "Typ", "Segment", "Param"};
    // Each module takes four consecutive bytes, one per name in kModule: i = 2 and k = 1 is "Typ"
    // of "Leistungsmodul 3", at kParamOffsetModules + 9.
    for (int i = 0; i < kPowerModules; ++i) {
        for (size_t k = 0; k < kModule.size(); ++k) {
            f.push_back({"Leistungsmodul " + std::to_string(i + 1), kModule[k],
                         kParamOffsetModules + 4 * static_cast<size_t>(i) + k, 1, false});
        }
    }
    static constexpr std::array<const char*, 4> kCoupling{"IKB Adr.", "Lokal Segment",
                                                          "Nachbar Vok", "Nachbar Segment"};
    for (int i = 0; i < kIkbCouplings; ++i) {
        for (size_t k = 0; k < kCoupling.size(); ++k) {
            f.push_back({"IKB " + std::to_string(i + 1), kCoupling[k],
                         kParamOffsetCouplings + 4 * static_cast<size_t>(i) + k, 1, false});
        }
    }
    return f;
}

// Reads the bytes with the high one first: 01 2C gives 300, or 0x012C in hexadecimal. Four bytes
// fill the uint32_t; a wider field would lose its leading bytes.
std::string FieldText(std::span<const uint8_t> b, bool hex) {
    uint32_t v = 0;
    for (uint8_t x : b)
        v = v << 8 | x;
    if (!hex) return std::to_string(v);
    return b.size() > 2 ? FormatText("0x%08X", {v}) : FormatText("0x%04X", {v});
}

void CompareParameterFields(std::span<const uint8_t> pc, std::span<const uint8_t> device,
                            Collector& c) {
    static const std::vector<ParamField> fields = ParameterFields();
    for (const ParamField& f : fields) {
        const auto p = Slice(pc, f.at, f.width);
        const auto d = Slice(device, f.at, f.width);
        if (!p && !d) continue;
        c.Add(f.place, f.name, p ? FieldText(*p, f.hex) : kMissing,
              d ? FieldText(*d, f.hex) : kMissing);
    }
    // Bytes beyond the image, should a side hold any.
    for (size_t at = kParamTableBytes; at < std::max(pc.size(), device.size()); ++at) {
        const auto p = Slice(pc, at, 1);
        const auto d = Slice(device, at, 1);
        c.Add("Index " + std::to_string(at), "Byte", p ? std::to_string((*p)[0]) : kMissing,
              d ? std::to_string((*d)[0]) : kMissing);
    }
}

void CompareValues(uint8_t type, std::span<const uint8_t> pc, std::span<const uint8_t> device,
                   Collector& c) {
    // A table without a value type is compared byte by byte in hexadecimal.
    const bool typed = ValueWidth(type) > 0;
    // For an untyped table kTypeLayout supplies the width and the text form. Its width must not be
    // zero, as the lengths are divided by it below.
    const uint8_t shown = typed ? type : static_cast<uint8_t>(kTypeLayout);
    const bool hex = !typed;
    const size_t width = static_cast<size_t>(ValueWidth(shown));
    const size_t longer = std::max(pc.size(), device.size());
    // Counts the whole values of the longer side, so the shorter one runs out into missing marks.
    // Seven bytes at width 2 give values 0 to 2, and byte 6 is left to the last loop.
    const size_t values = longer / width;
    for (size_t i = 0; i < values; ++i) {
        const auto p = Slice(pc, i * width, width);
        const auto d = Slice(device, i * width, width);
        c.Add("Index " + std::to_string(i), "Wert", p ? ValueText(shown, *p, hex) : kMissing,
              d ? ValueText(shown, *d, hex) : kMissing);
    }
    // Bytes after the last whole value still count.
    for (size_t at = values * width; at < longer; ++at) {
        const auto p = Slice(pc, at, 1);
        const auto d = Slice(device, at, 1);
        c.Add("Index " + std::to_string(at), "Byte",
              p ? ValueText(kTypeLayout, *p, true) : kMissing,
              d ? ValueText(kTypeLayout, *d, true) : kMissing);
    }
}

}  // namespace

// The parameter layout is tested first, so table 0 gets it whatever its type or class. For other
// tables either the class or the type is enough to select a special layout.
CompareLayout CompareLayoutFor(unsigned t, uint8_t type, int tableClass) {
    if (t == 0 || tableClass == kClassParam || type == kTypeParamTable)
        return CompareLayout::ParameterFields;
    if (tableClass == kClassLayout || type == kTypeLayout) return CompareLayout::LayoutRows;
    return CompareLayout::Values;
}

std::vector<ComparedValue> CompareTableValues(unsigned t, uint8_t type, int tableClass,
                                              std::span<const uint8_t> pc,
                                              std::span<const uint8_t> device) {
    std::vector<ComparedValue> out;
    Collector c(out);
    // This entry differs by construction, so copies of unequal length never count as equal, even
    // where the extra bytes complete no field and are skipped.
    if (pc.size() != device.size()) {
        c.Add("", "Länge", std::to_string(pc.size()), std::to_string(device.size()));
    }
    switch (CompareLayoutFor(t, type, tableClass)) {
        case CompareLayout::ParameterFields:
            CompareParameterFields(pc, device, c);
            break;
        case CompareLayout::LayoutRows:
            CompareLayoutRows(t, pc, device, c);
            break;
        case CompareLayout::Values:
            CompareValues(type, pc, device, c);
            break;
    }
    return out;
}

size_t TableComparison::DifferingCount() const {
    return static_cast<size_t>(std::count_if(values.begin(), values.end(),
                                             [](const ComparedValue& v) { return v.differs; }));
}

TableComparison CompareWithProject(ModelAccess& m, uint16_t n,
                                   const std::optional<std::vector<uint8_t>>& device,
                                   const std::string& reason) {
    TableComparison r;
    r.catalogue = n;
    r.key = SplitCatalogueNumber(n);
    if (r.key.table < kDeviceTables) r.name = m.glob().tables[r.key.table].name;
    const CTabPrj* tab = m.Table(n);
    if (tab == nullptr) {
        r.reason = "no such table in the project";
        return r;
    }
    if (!device) {
        r.reason = reason;
        return r;
    }
    const uint8_t type = EffectiveTableType(m.glob(), r.key.table);
    r.values = CompareTableValues(r.key.table, type, m.TableClass(n), tab->Data(), *device);
    r.outcome = r.DifferingCount() == 0 ? CompareOutcome::Equal : CompareOutcome::Differs;
    return r;
}

std::vector<uint16_t> TablesToCompare(ModelAccess& m, unsigned d, std::span<const unsigned> only) {
    std::vector<uint16_t> out;
    const auto wanted = [&](unsigned t) {
        return only.empty() || std::find(only.begin(), only.end(), t) != only.end();
    };
    const auto add = [&](unsigned t, unsigned dev, unsigned f) {
        const uint16_t n = CatalogueNumber(t, dev, f);
        const CTabPrj* tab = n != 0 ? m.Table(n) : nullptr;
        if (tab == nullptr) return;
        // Without a name the caller asks for what the project uses; a named table is read
        // whatever its mode.
        if (only.empty() && !(tab->mode & kModeUsed)) return;
        out.push_back(n);
    };
    for (unsigned t = 0; t < kFirstVehicleTypeTable; ++t) {
        // A table held once for all devices ignores the device number.
        if (wanted(t)) add(t, d, 0);
    }
    const int maxType = m.glob().VehicleTypeLoopMax();
    for (unsigned t = kFirstVehicleTypeTable; t <= kLastVehicleTypeTable; ++t) {
        if (!wanted(t)) continue;
        for (int f = 0; f <= maxType; ++f)
            add(t, 0, static_cast<unsigned>(f));
    }
    return out;
}

AdoptResult ReplaceTableData(ModelAccess& m, uint16_t n, std::span<const uint8_t> bytes) {
    CTabPrj* tab = m.Table(n);
    if (tab == nullptr) return AdoptResult::NoTable;
    const int cls = m.TableClass(n);
    const size_t size = bytes.size();
    // The length is checked before anything changes: a refused copy leaves the table as it was.
    const bool fits = cls == kClassParam ? size == static_cast<size_t>(kParamTableBytes)
                      : cls == kClassLayout
                          ? size == static_cast<size_t>(kRowsPerBlock * kLayoutRowBytes)
                          : size > 0 && size <= static_cast<size_t>(kMaxTableBytes);
    if (!fits) return AdoptResult::LengthRefused;
    const std::vector<uint8_t> before(tab->Data().begin(), tab->Data().end());
    if (tab->SetTableLength(static_cast<int>(size), cls) != size) return AdoptResult::LengthRefused;
    std::copy(bytes.begin(), bytes.end(), tab->Data().begin());
    m.Doc().RecalcPcCrc(m, n, false);
    if (!std::equal(before.begin(), before.end(), bytes.begin(), bytes.end()))
        m.Doc().SetModified();
    return AdoptResult::Adopted;
}

AdoptResult AdoptDeviceTable(ModelAccess& m, uint16_t n, std::span<const uint8_t> device) {
    const AdoptResult r = ReplaceTableData(m, n, device);
    if (r != AdoptResult::Adopted) return r;
    // As after every table read from a device, the next job pass writes it back: only a write
    // tells the device that its own change was taken (it reports it as changed until then).
    CTabPrj* tab = m.Table(n);
    tab->mode |= kModeDownload;
    tab->retryCounter = kWriteBackRetries;
    return AdoptResult::Adopted;
}

}  // namespace trovana
