#include "model/table_editing.h"

#include <algorithm>

#include "model/value_codec.h"

namespace trovana {

namespace {

std::vector<uint8_t> ShownBytes(const CTabPrj& table, uint8_t type) {
    const auto data = table.Data();
    if (type == kTypeLayout) {
        std::vector<uint8_t> image(static_cast<size_t>(kRowsPerBlock * kLayoutRowBytes), 0);
        for (int r = 0; r < kRowsPerBlock; ++r) {
            // Row returns an empty span for a row the block does not hold, so the copy does
            // nothing and that row of the image stays zero.
            const auto row = table.Row(r);
            std::copy(row.begin(), row.end(), image.begin() + r * kLayoutRowBytes);
        }
        return image;
    }
    if (type == kTypeParamTable) {
        std::vector<uint8_t> image(static_cast<size_t>(kParamTableBytes), 0);
        std::copy_n(data.begin(), std::min(data.size(), image.size()), image.begin());
        return image;
    }
    return {data.begin(), data.end()};
}

}  // namespace

EditorTable OpenTableForEditing(ModelAccess& m, unsigned n, uint8_t type) {
    EditorTable e;
    if (!IsValidCatalogueNumber(n)) return e;
    CTabPrj* table = m.Table(n);
    if (table == nullptr) {
        e.result = EditorOpenResult::Missing;
        return e;
    }
    e.key = SplitCatalogueNumber(n);
    const CTableDef& def = m.glob().tables[e.key.table];
    e.name = def.name;
    e.byteCount = def.byteCount;
    e.headerBytes = def.headerBytes;
    e.result = EditorOpenResult::Ready;
    if (table->Length() != def.byteCount) {
        const int got = table->SetTableLength(def.byteCount, m.TableClass(n));
        e.result =
            got != def.byteCount ? EditorOpenResult::ResizeFailed : EditorOpenResult::Resized;
    }
    e.shown = ShownBytes(*table, type);
    e.stored.assign(table->Data().begin(), table->Data().end());
    e.geometry = {table->editorLeft, table->editorTop, table->editorWidth, table->editorHeight};
    e.projectDir = m.location().projectDir;
    return e;
}

std::vector<uint8_t> StoredTableData(ModelAccess& m, unsigned n) {
    const CTabPrj* table = m.Table(n);
    if (table == nullptr) return {};
    return {table->Data().begin(), table->Data().end()};
}

bool StoreEditorValues(ModelAccess& m, unsigned n, uint8_t type,
                       const std::vector<std::string>& values, bool hex) {
    CTabPrj* table = m.Table(n);
    if (table == nullptr) return false;
    // Layout and parameter tables take no values from this call; just their checksum is
    // recomputed.
    if (type != kTypeLayout && type != kTypeParamTable)
        WriteValueTexts(type, values, hex, table->Data());
    m.Doc().RecalcPcCrc(m, n, false);
    return true;
}

void StoreEditorGeometry(ModelAccess& m, unsigned n, const EditorGeometry& g) {
    CTabPrj* table = m.Table(n);
    if (table == nullptr) return;
    const EditorGeometry old{table->editorLeft, table->editorTop, table->editorWidth,
                             table->editorHeight};
    // Equal geometry returns before `changed` is set, which spares the next save a rewrite on this
    // account.
    if (old == g) return;
    table->editorLeft = g.left;
    table->editorTop = g.top;
    table->editorWidth = g.width;
    table->editorHeight = g.height;
    table->changed = 1;
}

}  // namespace trovana
