/*
 * Packs a stored table's bytes into a write request, leaving framing and the length limit to
 * BuildRequest.
 */
#include "comm/table_write.h"

#include <vector>

namespace trovana {

// Table 25, for example, gives 0x0F + 25 = 0x28; table 0 has a code of its own outside that
// series.
uint8_t WriteFunctionCode(unsigned table) {
    return table == 0 ? kFnWriteParam : static_cast<uint8_t>(kFnWriteTableBase + table);
}

bool BuildTableWrite(CTelegram& telegram, const ModelAccess& m, unsigned n, uint8_t address) {
    const CTabPrj* tab = m.Table(n);
    if (tab == nullptr || !tab->HasData()) return false;
    const CatalogueKey k = SplitCatalogueNumber(n);
    std::vector<uint8_t> payload;
    payload.reserve(tab->Length() + 2u);
    // These two bytes count towards the limit, leaving 242 of the 244 for the table itself.
    if (IsVehicleTypeTable(k.table)) {
        payload.push_back(0x00);
        payload.push_back(k.vehicleType);
    }
    const auto data = tab->Data();
    payload.insert(payload.end(), data.begin(), data.end());
    return BuildRequest(telegram, address, WriteFunctionCode(k.table), payload);
}

}  // namespace trovana
