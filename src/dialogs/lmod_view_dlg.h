/*
 * Declares the view of one power module, whose module number goes both into the switch-on message
 * and into the decoding of the records.
 */
#pragma once
// The power module view: the live state of one power module.

#include <array>

#include "comm/state_decode_module.h"
#include "comm/state_records.h"
#include "dialogs/online_view_parts.h"

namespace trovana {

class CLModViewDlg final : public COnlineViewDlg {
    Q_OBJECT
  public:
    CLModViewDlg(OnlineViewLinks links, unsigned moduleNumber, QWidget* parent = nullptr);

    unsigned ModuleNumber() const { return moduleNumber_; }
    void ShowState(std::span<const uint8_t, kModuleStateBytes> state);

  protected:
    std::optional<ThreadMessage> SwitchOn() const override {
        // Registration() goes along because OnRecord accepts only records that carry the same
        // window number.
        return ThreadMessage{Msg::ModuleViewOn, moduleNumber_, Registration(), {}};
    }
    Msg SwitchOff() const override { return Msg::ModuleViewOff; }

  private:
    void OnRecord(const ModuleStateRecord& record);

    unsigned moduleNumber_;
    // Indexed by ModuleField, and filled completely by the constructor.
    std::array<QLabel*, kModuleFields> fields_{};
};

}  // namespace trovana
