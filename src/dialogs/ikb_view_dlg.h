#pragma once
// The IKB view: the live state of one IKB coupling link, its local side being the selected
// device's.

#include "comm/state_records.h"
#include "dialogs/online_view_parts.h"

class QTableView;

namespace trovana {

class CIkbViewDlg final : public COnlineViewDlg {
    Q_OBJECT
  public:
    CIkbViewDlg(OnlineViewLinks links, int ikbNumber, QWidget* parent = nullptr);

    int IkbNumber() const { return ikbNumber_; }
    TextGridModel* List() const { return list_; }
    QString CounterText() const { return counter_->text(); }

    void ShowState(std::span<const uint8_t, kIkbStateBytes> state);

  protected:
    std::optional<ThreadMessage> SwitchOn() const override {
        return ThreadMessage{Msg::IkbViewOn, ikbNumber_, Registration(), {}};
    }
    Msg SwitchOff() const override { return Msg::IkbViewOff; }

  private:
    void OnRecord(const IkbStateRecord& record);

    int ikbNumber_;
    TextGridModel* list_ = nullptr;
    QTableView* listView_ = nullptr;
    QLabel* counter_ = nullptr;
};

}  // namespace trovana
