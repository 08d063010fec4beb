#include "app/qt_ui_port.h"

#include <QMetaObject>

namespace trovana {

QtUiPort::QtUiPort(QObject* target, std::function<void(const UiMessage&)> receiver)
    : target_(target), receiver_(std::move(receiver)) {}

void QtUiPort::Post(UiMessage message) {
    // The target outlives every thread that posts here: the thread is joined before the main
    // window goes.
    QMetaObject::invokeMethod(
        target_, [this, m = std::move(message)] { receiver_(m); }, Qt::QueuedConnection);
}

}  // namespace trovana
