#pragma once
// The communication thread's window messages, delivered as queued calls on the user-interface
// thread.

#include <QObject>
#include <QPointer>
#include <functional>

#include "comm/ui_port.h"

namespace trovana {

class QtUiPort final : public UiPort {
  public:
    // receiver: runs on target's thread for each message.
    QtUiPort(QObject* target, std::function<void(const UiMessage&)> receiver);
    // Any thread. The message is copied into the queued call; nothing waits.
    void Post(UiMessage message) override;

  private:
    QObject* target_;
    std::function<void(const UiMessage&)> receiver_;
};

}  // namespace trovana
