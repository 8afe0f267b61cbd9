// The record the recent-projects list keeps of a saved project.
#include "testsupport.h"
#include "ui/items/recentprojectrecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test drives RecentProjectRecord's static functions directly, so no project or window is
// built.
class TestRecentProjectRecord : public QObject
{
    Q_OBJECT
private slots:
    // Every row but the first changes one input from "a saved project", so each row names one
    // condition that on its own makes the record come back empty.
    void kept_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a saved project") << true << false << "film"
                                         << "/p/film.zoxx" << true;
        QTest::newRow("nothing loaded") << false << false << "film"
                                        << "/p/film.zoxx" << false;
        QTest::newRow("old format") << true << true << "film"
                                    << "/p/film.zoxx" << false;
        QTest::newRow("the default project") << true << false << "default"
                                             << "/p/d.zoxx" << false;
        QTest::newRow("no name") << true << false << ""
                                 << "/p/film.zoxx" << false;
        QTest::newRow("no path") << true << false << "film"
                                 << "" << false;
    }

    void kept()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, legacy);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, kept);
        // The frame count, picture size and thumbnail arguments are the same in every row, so only
        // the first four inputs can decide whether a record is kept.
        const QVariantMap r =
            RecentProjectRecord::record(loaded, legacy, name, path, 3, 640, 480, "/none/", "t.jpg");
        // A dropped project shows up as an empty map rather than as a separate flag, so callers
        // test emptiness.
        QCOMPARE(!r.isEmpty(), kept);
    }

    void fields()
    {
        QTemporaryDir dir;
        // An empty file is enough here; the "gone.jpg" call further down shows that the
        // thumbnail's presence on disk is what keeps it in the record.
        QFile thumb(dir.filePath("t.jpg"));
        QVERIFY(thumb.open(QIODevice::WriteOnly));
        thumb.close();
        // A fixed time makes the sort key predictable: 2026-12-13 21:05:07 read as yyyyMMddhhmmss
        // digits gives the number 20261213210507.
        const QDateTime now(QDate(2026, 12, 13), QTime(21, 5, 7));
        const QString thumbDir = dir.path() + "/";
        QVariantMap r = RecentProjectRecord::recordAt(now, true, false, "film", "/p/film.zoxx", 7,
                                                      640, 480, thumbDir, "t.jpg");
        QCOMPARE(r.value("sortkey").toDouble(), 20261213210507.0);
        // The expected texts come from the default QLocale, so the test holds under any system
        // locale.
        QCOMPARE(r.value("lastModifiedTime").toString(),
                 QLocale().toString(now.time(), QLocale::ShortFormat));
        QCOMPARE(r.value("lastModifiedDate").toString(),
                 QLocale().toString(now.date(), QLocale::LongFormat));
        QCOMPARE(r.value("name").toString(), "film");
        QCOMPARE(r.value("frames").toInt(), 7);
        QCOMPARE(r.value("path").toString(), "/p/film.zoxx");
        // Width and height are joined with " x ": 640 and 480 give "640 x 480".
        QCOMPARE(r.value("framesize").toString(), "640 x 480");
        // thumbDir already ends in "/", so plain concatenation gives the expected full path.
        QCOMPARE(r.value("tmb").toString(), thumbDir + "t.jpg");
        QCOMPARE(r.value("suffix").toString(), QString());
        // A thumbnail that is not on disk is left out.
        r = RecentProjectRecord::recordAt(now, true, false, "film", "/p/film.zoxx", 7, 640, 480,
                                          thumbDir, "gone.jpg");
        QCOMPARE(r.value("tmb").toString(), QString());
    }

    void thumbnailRow()
    {
        // A non-negative first argument wins; -1 falls back to the second, and with both at -1 the
        // result stays -1.
        QCOMPARE(RecentProjectRecord::thumbnailRow(2, 9), 2);
        QCOMPARE(RecentProjectRecord::thumbnailRow(-1, 9), 9);
        QCOMPARE(RecentProjectRecord::thumbnailRow(-1, -1), -1);
    }
};

ZV_TEST_MAIN_CORE(TestRecentProjectRecord)
#include "tst_recentprojectrecord.moc"
