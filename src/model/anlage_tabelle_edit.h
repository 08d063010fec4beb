#pragma once
// Layout edit model: the layout of the device shown in the layout table view, unpacked.

#include <array>

#include "model/anl_tab.h"
#include "model/catalogue.h"
#include "model/param_tab.h"

namespace trovana {

class CAnlageTabelleEdit {
  public:
    // Index = segment number 1..90; index 0 never holds a segment.
    std::array<CANL_TAB, kEditRows> rows{};
    CPARAM_TAB param{};
    // Device the model was built for (0 = none).
    uint8_t device = 0;

    void Clear() {
        rows.fill(CANL_TAB{});
        param = CPARAM_TAB{};
        device = 0;
    }
    // Row s, or nullptr outside 0..90.
    CANL_TAB* Row(int s) {
        return s >= 0 && s < kEditRows ? &rows[static_cast<size_t>(s)] : nullptr;
    }
    const CANL_TAB* Row(int s) const {
        return s >= 0 && s < kEditRows ? &rows[static_cast<size_t>(s)] : nullptr;
    }
};

}  // namespace trovana
