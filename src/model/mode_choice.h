#pragma once
// The mode selector of the table status lists: its entries, what a choice does to the stored
// table, and which entry a row preselects.

#include <array>
#include <cstdint>

#include "model/document.h"
#include "model/table_status.h"

namespace trovana {

struct ModeChoice {
    const char* text;
    uint8_t value;
};

inline constexpr uint8_t kChoiceNotUsed = 0;
inline constexpr uint8_t kChoiceUsed = 0x01;
inline constexpr uint8_t kChoiceBlocked = 0x02;
inline constexpr uint8_t kChoiceAutoSync = 0x04;
inline constexpr uint8_t kChoiceDownload = 0x10;
inline constexpr uint8_t kChoiceUpload = 0x20;
inline constexpr uint8_t kChoiceUnblocked = 0x40;
inline constexpr uint8_t kChoiceAutoSyncUp = 0x80;

inline constexpr std::array<ModeChoice, 8> kModeChoices{{
    {"Not Used", kChoiceNotUsed},
    {"Used", kChoiceUsed},
    {"Blocked", kChoiceBlocked},
    {"Unblocked", kChoiceUnblocked},
    {"AutoSync", kChoiceAutoSync},
    {"Download", kChoiceDownload},
    {"Upload", kChoiceUpload},
    {"AutoSync/Up", kChoiceAutoSyncUp},
}};

// Unlike the settings dialog's mapping, "AutoSync", "Download" and "Upload" add their bits to
// the present mode, every choice but "AutoSync/Up" clears the flag, and "Download" and "Upload"
// set the retry counter.
void ApplyModeChoice(CTabPrj& table, uint8_t value);

// The stored table of a list row that a choice changes: the selected device's (the vehicle
// type shown for the vehicle-type list). false when no device 1..highest is selected or the row
// names no table; nothing is changed then.
[[nodiscard]] bool ApplyModeChoice(ModelAccess& m, StatusList list, int row,
                                   unsigned selectedDevice, unsigned vehicleType, uint8_t value);

// Index into kModeChoices for a row's item value: "Blocked" wins; otherwise the last of
// "Used", "AutoSync", "Download", "Upload", "AutoSync/Up" that is set; "Not Used" for none.
int PreselectedModeChoice(uint32_t itemValue);

}  // namespace trovana
