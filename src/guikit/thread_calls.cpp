#include "guikit/thread_calls.h"

#include <QCoreApplication>
#include <QEvent>

namespace trovana {

namespace {

QEvent::Type RunCallEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

ThreadCalls::ThreadCalls(QObject* owner) : QObject(owner) {}

void ThreadCalls::Post(std::function<void()> call) {
    // One event per call keeps the calls in line with everything else queued to this thread.
    // It is made under the lock too: this thread reads it only after taking the lock.
    QEvent* wake = nullptr;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        wake = new QEvent(RunCallEvent());
    }
    QCoreApplication::postEvent(this, wake);
}

void ThreadCalls::customEvent(QEvent* event) {
    std::function<void()> call;
    {
        std::lock_guard lock(mutex_);
        if (event->type() != RunCallEvent() || calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    call();
}

}  // namespace trovana
