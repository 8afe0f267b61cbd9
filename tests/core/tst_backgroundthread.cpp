// A job thread that yields to the interface does so for itself and for the threads it starts,
// and never for the thread that started it.
#include "core/backgroundthread.h"

#include <QtTest>

#include <thread>

class TestBackgroundThread : public QObject
{
    Q_OBJECT
private slots:
    void yieldsForItselfAndItsChildrenOnly()
    {
        const int before = BackgroundThread::niceness();
        int own = -100, child = -100;
        bool ok = false;
        std::thread job([&] {
            ok = BackgroundThread::yieldToInterface();
            own = BackgroundThread::niceness();
            std::thread encoder([&] { child = BackgroundThread::niceness(); });
            encoder.join();
        });
        job.join();
#ifdef __linux__
        QVERIFY(ok);
        QCOMPARE(own, std::max(before, int(BackgroundThread::Niceness)));
        QCOMPARE(child, own);
#else
        Q_UNUSED(ok);
#endif
        QCOMPARE(BackgroundThread::niceness(), before);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundThread)
#include "tst_backgroundthread.moc"
