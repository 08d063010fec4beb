#pragma once
// The communication thread's window messages, delivered as queued calls on the user-interface
// thread (through ThreadCalls: the message crosses under our own lock).

#include <QObject>
#include <functional>

#include "comm/ui_port.h"
#include "guikit/thread_calls.h"

namespace trovana {

class QtUiPort final : public UiPort {
  public:
    // receiver: runs on target's thread for each message. Made on target's thread.
    QtUiPort(QObject* target, std::function<void(const UiMessage&)> receiver);
    // Any thread. The message is moved into the queued call; nothing waits.
    void Post(UiMessage message) override;
    // Any thread: runs call on target's thread, in line with the messages.
    void Call(std::function<void()> call);

  private:
    ThreadCalls* calls_;  // owned by the target
    std::function<void(const UiMessage&)> receiver_;
};

}  // namespace trovana
