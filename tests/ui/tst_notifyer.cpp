// The refill notifier: alternating indices, and emissions from a worker thread arriving on the
// GUI thread.
#include "testsupport.h"
#include "ui/items/notifyer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

class TestNotifyer : public QObject
{
    Q_OBJECT
private slots:
    void indexAlternatesFromOne()
    {
        Notifyer n;
        QSignalSpy spy(&n, &Notifyer::bufferAvail);
        n.notifyAvailable();
        n.notifyAvailable();
        n.notifyAvailable();
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toInt(), 1);
        QCOMPARE(spy.at(1).at(0).toInt(), 0);
        QCOMPARE(spy.at(2).at(0).toInt(), 1);
    }

    void workerEmissionsArriveOnTheGuiThread()
    {
        Notifyer feed; // lives on the GUI thread, emitted from the worker like the scope feed's
        QObject consumer;
        QList<int> received;
        QList<QThread *> receivedOn;
        connect(&feed, &Notifyer::bufferAvail, &consumer, [&](int index) {
            received.append(index);
            receivedOn.append(QThread::currentThread());
        });
        QSignalSpy spy(&feed, &Notifyer::bufferAvail);

        QThread *emittedOn = nullptr;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            emittedOn = QThread::currentThread();
            for (int i = 0; i < 4; ++i)
                feed.notifyAvailable();
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QVERIFY(emittedOn && emittedOn != QThread::currentThread());
        QCOMPARE(spy.count(), 4);
        // Nothing ran on the GUI thread before its event loop turned.
        QVERIFY(received.isEmpty());

        QTRY_COMPARE(received, (QList<int>{1, 0, 1, 0}));
        for (QThread *t : receivedOn)
            QCOMPARE(t, QThread::currentThread());
    }
};

ZV_TEST_MAIN_CORE(TestNotifyer)
#include "tst_notifyer.moc"
