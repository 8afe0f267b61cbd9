// Project files written off the GUI thread: the newest snapshot always lands, queued snapshots
// are coalesced, and a failed write is reported.
#include "project/projectfilewriter.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
ProjectFile::Document documentWith(int frames)
{
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("t%1.jpg").arg(i);
        doc.frames.append(f);
    }
    return doc;
}

int framesIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    ProjectFile::Document doc;
    if (!ProjectFile::read(&f, doc, false).ok)
        return -2;
    return int(doc.frames.size());
}
} // namespace

class TestProjectFileWriter : public QObject
{
    Q_OBJECT
private slots:
    void newestSnapshotLands()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/film.zoxx";
        ProjectFileWriter writer;
        QSignalSpy written(&writer, &ProjectFileWriter::written);
        // Thirty snapshots of 100 to 3000 frames are handed over back to back, with no return to
        // the event loop in between.
        for (int n = 1; n <= 30; ++n)
            writer.write(path, documentWith(n * 100));
        // The first write runs, the other 29 wait as one: the newest.
        writer.flush();
        // 3000 frames is the thirtieth snapshot (30 × 100), so any smaller count would mean an
        // older snapshot overwrote the newest.
        QCOMPARE(framesIn(path), 3000);
        // Two writes start: the first one handed over and a single write standing for the 29 that
        // queued behind it.
        QCOMPARE(writer.writesStarted(), 2);
        QCOMPARE(written.count(), 2);
        QVERIFY(!writer.busy());
    }

    void writesReachDiskWithoutFlush()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/film.zoxx";
        ProjectFileWriter writer;
        writer.write(path, documentWith(10));
        writer.write(path, documentWith(11));
        // QTRY_VERIFY spins the event loop until the writer is idle, so the queued second snapshot
        // has to run without flush().
        QTRY_VERIFY(!writer.busy());
        // 11 frames shows that the second snapshot, not the first, is what is left on disk.
        QCOMPARE(framesIn(path), 11);
    }

    void failureIsReported()
    {
        QTemporaryDir dir;
        ProjectFileWriter writer;
        QSignalSpy failed(&writer, &ProjectFileWriter::failed);
        // "missing/folder" is never created inside the temporary folder, so the file cannot be
        // opened for writing.
        writer.write(dir.path() + "/missing/folder/film.zoxx", documentWith(3));
        QTRY_COMPARE(failed.count(), 1);
        // The first argument of failed carries the reason, which must not be empty.
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    }

    void destructorWaits()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/film.zoxx";
        {
            ProjectFileWriter writer;
            writer.write(path, documentWith(5000));
            writer.write(path, documentWith(5001));
        }
        // The writer went out of scope right after two writes, so 5001 frames proves the
        // destructor let the queued second snapshot finish.
        QCOMPARE(framesIn(path), 5001);
    }
};

ZV_TEST_MAIN_CORE(TestProjectFileWriter)
#include "tst_projectfilewriter.moc"
