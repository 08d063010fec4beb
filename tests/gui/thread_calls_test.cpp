// Calls handed to the user-interface thread: they run there, in the order they were posted and
// in line with other queued calls, and those still queued when their owner goes are dropped.
#include <QtTest>
#include <memory>
#include <thread>
#include <vector>

#include "guikit/thread_calls.h"

using namespace trovana;

class ThreadCallsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void callsOfAnotherThreadRunHereInOrder() {
        QObject owner;
        auto* calls = new ThreadCalls(&owner);
        std::vector<int> ran;  // touched by the calls only, on this thread
        bool elsewhere = false;
        const Qt::HANDLE here = QThread::currentThreadId();
        std::thread poster([&] {
            for (int i = 0; i < 200; ++i) {
                calls->Post([&, i] {
                    ran.push_back(i);
                    elsewhere = elsewhere || QThread::currentThreadId() != here;
                });
            }
        });
        poster.join();
        QTRY_COMPARE(ran.size(), size_t(200));
        for (int i = 0; i < 200; ++i)
            QCOMPARE(ran[size_t(i)], i);
        QVERIFY(!elsewhere);
    }

    // One turn each, as a queued call: a call queued by other means between two of them runs
    // between them, and nothing runs inside Post.
    void eachCallKeepsItsPlaceAmongOtherQueuedCalls() {
        QObject owner;
        auto* calls = new ThreadCalls(&owner);
        QString order;
        calls->Post([&] { order += 'a'; });
        QMetaObject::invokeMethod(
            &owner, [&] { order += 'b'; }, Qt::QueuedConnection);
        calls->Post([&] { order += 'c'; });
        QCOMPARE(order, QString());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(order, QStringLiteral("abc"));
    }

    void callsStillQueuedGoWithTheOwner() {
        int ran = 0;
        auto owner = std::make_unique<QObject>();
        auto* calls = new ThreadCalls(owner.get());
        std::thread([&] { calls->Post([&ran] { ++ran; }); }).join();
        owner.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran, 0);
    }
};

QTEST_MAIN(ThreadCallsTest)
#include "thread_calls_test.moc"
