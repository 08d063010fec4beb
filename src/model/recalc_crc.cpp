#include "model/checksum.h"
#include "model/document.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {
const char* CrcText(uint32_t i) {
    return Texts().Text("GetCalcPcCrcText", i);
}
}  // namespace

uint16_t CTrovana3Doc::ComputeTableCrc(const CTabPrj& table) {
    const uint8_t len = table.Length();
    if (len == 0 || len > kMaxTableBytes) return kNoChecksum;
    // Every class is held as its image: parameter table, layout rows 0..14, plain bytes.
    return TableChecksum(table.Data());
}

// The checksum of a table, shortening an impossible length to 240 bytes with its messages.
uint16_t CTrovana3Doc::CheckedChecksum(unsigned n, CTabPrj& table) {
    // An oversized table yields kNoChecksum in this call even when shortening succeeds; its real
    // checksum appears with the next recalculation.
    if (table.Length() <= kMaxTableBytes) return ComputeTableCrc(table);
    const CatalogueKey k = SplitCatalogueNumber(n);
    AddConsoleLine(FormatText(CrcText(0), {n, k.device, k.table, k.vehicleType, table.Length()}));
    AddConsoleLine(CrcText(1));
    if (table.SetTableLength(kMaxTableBytes, kClassPlain) != kMaxTableBytes) {
        AddConsoleLine(CrcText(2));
    }
    return kNoChecksum;
}

void CTrovana3Doc::ReportCrcChanged(unsigned n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    if (k.table >= kFirstVehicleTypeTable) {
        AddConsoleLine(FormatText(CrcText(3), {n, k.device, k.table, k.vehicleType}));
    } else {
        AddConsoleLine(FormatText(CrcText(4), {n, k.device, k.table}));
    }
    // A quiet recalculation skips this method, so it stores new checksums without marking the
    // project modified here.
    SetModified();
}

void CTrovana3Doc::RecalcPcCrc(unsigned n, bool quiet) {
    auto m = LockModel();
    RecalcPcCrc(m, n, quiet);
}

void CTrovana3Doc::RecalcPcCrc(ModelAccess& m, unsigned n, bool quiet) {
    if (n != 0) {
        CTabPrj* tab = m.Table(n);
        if (tab == nullptr) return;
        const uint16_t c = CheckedChecksum(n, *tab);
        if (c != tab->pcCrc) {
            tab->pcCrc = c;
            if (!quiet) ReportCrcChanged(n);
        }
        tab->mode |= kModeUsed;
        RefillCrcStore(m);
        return;
    }
    for (unsigned i = 1; i <= kCatalogueSize; ++i) {
        CTabPrj* tab = m.Table(i);
        if (tab == nullptr) continue;
        const CatalogueKey k = SplitCatalogueNumber(i);
        if (k.device > m.glob().maxDevice) {
            tab->pcCrc = kNoChecksum;
            continue;
        }
        if (!(tab->mode & kModeUsed)) {
            tab->pcCrc = kNoChecksum;
            continue;
        }
        const uint16_t c = CheckedChecksum(i, *tab);
        // A stored 0 is stale like any other value: 0 is never a computed checksum.
        if (c != tab->pcCrc) {
            tab->pcCrc = c;
            if (!quiet) ReportCrcChanged(i);
        }
    }
    RefillCrcStore(m);
}

void CTrovana3Doc::RefillCrcStore() {
    auto m = LockModel();
    RefillCrcStore(m);
}

void CTrovana3Doc::RefillCrcStore(ModelAccess& m) {
    const int maxDevice = m.glob().DeviceLoopMax();
    const int maxType = m.glob().VehicleTypeLoopMax();
    std::array<uint16_t, 4> combined{};
    for (unsigned t = kFirstVehicleTypeTable; t <= 32; ++t) {
        uint16_t c = 0xFFFF;
        for (int f = 0; f <= maxType; ++f) {
            const CTabPrj* tab = m.Table(t, 0, static_cast<unsigned>(f));
            if (tab == nullptr) continue;
            if (tab->pcCrc == kNoChecksum) {
                c = kNoChecksum;
                break;
            }
            c = ChecksumStep(c, static_cast<uint8_t>(tab->pcCrc & 0xFF));
        }
        combined[t - kFirstVehicleTypeTable] = c;
    }
    for (int d = 1; d <= maxDevice; ++d) {
        const auto dev = static_cast<unsigned>(d);
        for (unsigned t = 0; t < kDeviceTables; ++t) {
            uint16_t c = kNoChecksum;
            if (t >= kFirstVehicleTypeTable) {
                c = combined[t - kFirstVehicleTypeTable];
            } else if (const CTabPrj* tab = m.Table(t, dev, 0)) {
                c = tab->pcCrc;
            }
            m.crcStore().Set(dev, t, c);
        }
    }
}

}  // namespace trovana
