#pragma once
// Works a modal dialog of the code under test from inside its own modal loop.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace trovana::testing {

// Runs `act` on the next modal dialog of type D once it is up. Bounded both ways, so that a test
// fails instead of hanging: when no such dialog comes within `ticks` × 10 ms, whatever modal
// dialog is open is rejected; when `act` returns (a failed check returns early) with D still
// open, D is rejected.
template <typename D>
void WhenModal(std::function<void(D&)> act, int ticks = 1000) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, ticks, act = std::move(act)] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (d == nullptr || !d->isVisible()) {
            if (++*waited < ticks) return;
            poll->stop();
            poll->deleteLater();
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            QFAIL("the dialog did not open");
            return;
        }
        poll->stop();
        poll->deleteLater();
        QPointer<D> open(d);
        act(*d);
        if (open && open->isVisible() && QApplication::activeModalWidget() == open.data())
            open->reject();
    });
    poll->start();
}

}  // namespace trovana::testing
