#pragma once
// Calls handed from any thread to the thread of one object. A call and its data cross under a
// mutex of ours, so the hand-over is ordered where a race checker can see it (Qt's own locks are
// not); a bare event wakes the object's thread, which runs the oldest queued call. Calls still
// queued when the object goes are dropped with it.

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace trovana {

class ThreadCalls final : public QObject {
  public:
    // owner: the calls run on its thread and go with it. Made on the owner's thread.
    explicit ThreadCalls(QObject* owner);
    // Any thread. Nothing waits; the calls run in the order they were posted, each in its own
    // turn of the event loop (as a queued call would).
    void Post(std::function<void()> call);

  protected:
    void customEvent(QEvent* event) override;

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;
};

}  // namespace trovana
