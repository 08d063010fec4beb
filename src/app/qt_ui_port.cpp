#include "app/qt_ui_port.h"

namespace trovana {

QtUiPort::QtUiPort(QObject* target, std::function<void(const UiMessage&)> receiver)
    : calls_(new ThreadCalls(target)), receiver_(std::move(receiver)) {}

void QtUiPort::Post(UiMessage message) {
    // The target outlives every thread that posts here: the thread is joined before the main
    // window goes.
    calls_->Post([this, m = std::move(message)] { receiver_(m); });
}

void QtUiPort::Call(std::function<void()> call) {
    calls_->Post(std::move(call));
}

}  // namespace trovana
