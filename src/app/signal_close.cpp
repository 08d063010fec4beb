/*
 * Turns termination signals into an ordinary close of the window, delivered through the Qt event
 * loop.
 */
#include "app/signal_close.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include "guikit/qt_owned.h"
#include "platform/termination_signal.h"

namespace trovana {

void CloseOnTerminationSignals(QWidget* window) {
    const auto fd = platform::PollableTerminationSignals();
    if (!fd) return;
    auto* notifier = MakeOwned<QSocketNotifier>(window, *fd, QSocketNotifier::Read);
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [target] {
        // Drained first, because the notifier fires again as long as the descriptor stays
        // readable.
        platform::DrainTerminationSignals();
        if (target) target->close();
    });
}

}  // namespace trovana
