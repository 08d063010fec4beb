#include "model/table_paste.h"

#include <algorithm>

#include "model/param_tab.h"
#include "model/table_status.h"

namespace trovana {

namespace {

void CopyData(const CTabPrj& from, CTabPrj& to, uint8_t type) {
    if (type == kTypeLayout) {
        for (int r = 0; r < kRowsPerBlock; ++r) {
            // An empty row on either side is skipped, and the target row then keeps its bytes. The
            // copy runs for the source row's length, so the target row must be at least as long.
            const auto src = from.Row(r);
            const auto dst = to.Row(r);
            if (!src.empty() && !dst.empty()) std::copy(src.begin(), src.end(), dst.begin());
        }
        return;
    }
    if (type == kTypeParamTable) {
        // Through the record form: the image holds nothing beyond its fields.
        std::vector<uint8_t> source(from.Data().begin(), from.Data().end());
        CPARAM_TAB_VOK(to.Data()).Pack(CPARAM_TAB_VOK(source).Unpack());
        return;
    }
    if (type >= 2 && type <= 11) {
        const auto src = from.Data();
        const auto dst = to.Data();
        // The smaller size bounds the copy, so unequal sizes overrun neither buffer.
        std::copy_n(src.begin(), std::min(src.size(), dst.size()), dst.begin());
    }
}

}  // namespace

PasteResult CheckPaste(ModelAccess& m, const CopiedTable& source, uint16_t target,
                       unsigned targetTable) {
    const CTabPrj* from = m.Table(source.catalogue);
    const CTabPrj* to = m.Table(target);
    if (from == nullptr || to == nullptr) return PasteResult::NoTable;
    if (source.catalogue == target) return PasteResult::SameTable;
    const uint8_t type = EffectiveTableType(m.glob(), targetTable);
    if (EffectiveTableType(m.glob(), source.table) != type) return PasteResult::TypesDiffer;
    if (m.glob().tables[source.table].byteCount != m.glob().tables[targetTable].byteCount ||
        from->Length() != to->Length())
        return PasteResult::LengthsDiffer;
    return PasteResult::Copied;
}

PasteResult PasteTable(ModelAccess& m, const CopiedTable& source, uint16_t target,
                       unsigned targetTable) {
    const PasteResult check = CheckPaste(m, source, target, targetTable);
    if (check != PasteResult::Copied) return check;
    CopyData(*m.Table(source.catalogue), *m.Table(target), EffectiveTableType(m.glob(), targetTable));
    m.Doc().RecalcPcCrc(m, target, false);
    return PasteResult::Copied;
}

}  // namespace trovana
