#include "model/mode_choice.h"

namespace trovana {

namespace {
constexpr uint8_t kChoiceRetries = 3;
}  // namespace

void ApplyModeChoice(CTabPrj& table, uint8_t value) {
    uint8_t m = table.mode;
    switch (value) {
        case kChoiceNotUsed:
            m = 0;
            break;
        case kChoiceUsed:
            // Assigned, not added: a block or a pending transfer is dropped as well.
            m = kModeUsed;
            break;
        case kChoiceBlocked:
            m |= kModeBlocked;
            break;
        case kChoiceUnblocked:
            m = static_cast<uint8_t>(m & ~kModeBlocked);
            break;
        case kChoiceAutoSync:
        case kChoiceAutoSyncUp:
            m |= kModeUsed | kModeAutosync;
            break;
        case kChoiceDownload:
            m |= kModeUsed | kModeDownload;
            table.retryCounter = kChoiceRetries;
            break;
        case kChoiceUpload:
            m |= kModeUsed | kModeUpload;
            table.retryCounter = kChoiceRetries;
            break;
        default:
            // An unknown value leaves the table untouched, autoSyncUp included.
            return;
    }
    table.mode = m;
    table.autoSyncUp = value == kChoiceAutoSyncUp ? 1 : 0;
}

bool ApplyModeChoice(ModelAccess& m, StatusList list, int row, unsigned selectedDevice,
                     unsigned vehicleType, uint8_t value) {
    if (selectedDevice < 1 || static_cast<int>(selectedDevice) > m.glob().DeviceLoopMax())
        return false;
    CTabPrj* table = m.Table(StatusRowCatalogue(list, row, selectedDevice, vehicleType));
    if (table == nullptr) return false;
    ApplyModeChoice(*table, value);
    return true;
}

int PreselectedModeChoice(uint32_t itemValue) {
    auto index = [](uint8_t value) {
        for (size_t i = 0; i < kModeChoices.size(); ++i) {
            if (kModeChoices[i].value == value) return static_cast<int>(i);
        }
        return 0;
    };
    // Returns before the loop, so no other bit can override a block.
    if (itemValue & kModeBlocked) return index(kChoiceBlocked);
    int chosen = index(kChoiceNotUsed);
    for (uint8_t bit :
         {kChoiceUsed, kChoiceAutoSync, kChoiceDownload, kChoiceUpload, kChoiceAutoSyncUp}) {
        // Later bits replace earlier ones, so the order of the list is the precedence: 0x21
        // matches "Used", then "Upload", and gives index 6.
        if (itemValue & bit) chosen = index(bit);
    }
    return chosen;
}

}  // namespace trovana
