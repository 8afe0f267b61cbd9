// SIGTERM and SIGHUP reach the GUI thread as a signal, so the window can end like a quit.
#include "app/terminationsignals.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void signalsArriveOnTheEventLoop_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalsArriveOnTheEventLoop()
    {
        QFETCH(int, number);
        TerminationSignals watch;
        QVERIFY(watch.isActive());
        QSignalSpy received(&watch, &TerminationSignals::received);
        QVERIFY(::raise(number) == 0); // the process lives on: the handler only takes note
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toInt(), number);
    }

    // One watcher per process; when it goes, the default actions come back.
    void onlyOneWatcherAndTheDefaultsReturn()
    {
        {
            TerminationSignals first;
            TerminationSignals second;
            QVERIFY(first.isActive());
            QVERIFY(!second.isActive());
        }
        struct sigaction now {
        };
        QVERIFY(::sigaction(SIGTERM, nullptr, &now) == 0);
        QVERIFY(now.sa_handler == SIG_DFL);
    }
};

ZV_TEST_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
