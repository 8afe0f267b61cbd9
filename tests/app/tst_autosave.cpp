// Autosave through the real window: the Preferences' choice and delay drive a timer whose tick
// writes the edits made with the keyboard, and a second window opening the file sees them; an
// import is written when it ends, and a tick during the import waits for it. The delay is minutes
// by design, so the tests run the timer's tick through the window's test hook.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/appidentity.h"
#include "core/ov.h"
#include "project/projectfile.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
QStringList order(FramesModel *f)
{
    QStringList out;
    for (int i = 0; i < f->framesCount(); ++i)
        out << f->get(i).value(QStringLiteral("capFull")).toString();
    return out;
}

QStringList framesOnDisk(const QString &path)
{
    QFile file(path);
    ProjectFile::Document doc;
    if (!file.open(QIODevice::ReadOnly) || !ProjectFile::read(&file, doc).ok)
        return {QStringLiteral("<unreadable>")};
    QStringList out;
    for (const ProjectFile::Frame &f : std::as_const(doc.frames))
        out << f.capFull;
    return out;
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Preferences' stored choices, as a start of the program finds them (invalid: never made).
void storePreferences(const QVariant &on, const QVariant &delay)
{
    QSettings s(QLatin1String(AppIdentity::OrganisationName),
                QLatin1String(AppIdentity::ApplicationName));
    s.remove(QStringLiteral("performAutosave"));
    s.remove(QStringLiteral("autosaveDelay"));
    if (on.isValid())
        s.setValue(QStringLiteral("performAutosave"), on);
    if (delay.isValid())
        s.setValue(QStringLiteral("autosaveDelay"), delay);
    s.sync();
}
} // namespace

class TestAutosave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void editsReachTheFileOnTheTimersTick_data()
    {
        QTest::addColumn<QVariant>("storedOn");
        QTest::addColumn<QVariant>("storedDelay");
        QTest::addColumn<int>("interval"); // of the running timer; -1: it never runs
        QTest::newRow("never chosen: on, 3 minutes") << QVariant() << QVariant() << 3 * 60000;
        QTest::newRow("stored delay") << QVariant(true) << QVariant(7) << 7 * 60000;
        QTest::newRow("stored delay past the range") << QVariant() << QVariant(600) << 60 * 60000;
        QTest::newRow("switched off") << QVariant(false) << QVariant(5) << -1;
    }
    void editsReachTheFileOnTheTimersTick()
    {
        QFETCH(QVariant, storedOn);
        QFETCH(QVariant, storedDelay);
        QFETCH(int, interval);
        storePreferences(storedOn, storedDelay);
        QTemporaryDir dir;
        const QString path = uifix::makeProject(dir.path(), "auto", 4);
        const QByteArray before = bytes(path);
        auto w = uifix::openWindow(path);
        QVERIFY(w);
        QCOMPARE(w->performAutosave(), interval != -1);
        // Nothing to save yet: the timer waits for the first change.
        QCOMPARE(w->autosaveTimerInterval(), -1);

        FramesModel *f = w->framesModel();
        f->setCurrentIndex(1);
        uifix::key(*w, Qt::Key_Delete);
        uifix::key(*w, Qt::Key_Delete);
        QTRY_COMPARE(f->framesCount(), 3);
        f->setCurrentIndex(0);
        uifix::key(*w, Qt::Key_D, Qt::ControlModifier);
        QTRY_COMPARE(f->framesCount(), 4);
        const QStringList edited = order(f);
        QVERIFY(!edited.contains(QStringLiteral("f1.png")));
        QVERIFY(w->global()->projectChanged());

        QCOMPARE(w->autosaveTimerInterval(), interval);
        QCOMPARE(w->fireAutosaveTimer(), interval != -1);
        w->project()->flushWrites();
        if (interval == -1) {
            QCOMPARE(bytes(path), before);
            return;
        }
        QVERIFY(!w->global()->projectChanged());
        QVERIFY(w->allowQuietExit());
        QCOMPARE(framesOnDisk(path), edited);
        // A tick with nothing new pauses the timer until the next change.
        QVERIFY(w->fireAutosaveTimer());
        QCOMPARE(w->autosaveTimerInterval(), -1);

        // What a crash would leave: the file alone, opened by another window.
        auto other = uifix::openWindow(path);
        QVERIFY(other);
        QCOMPARE(order(other->framesModel()), edited);
    }

    void importIsWrittenWhenItEnds()
    {
        storePreferences(QVariant(), QVariant());
        QTemporaryDir dir;
        const QString path = uifix::makeProject(dir.path(), "imp", 2);
        QStringList pictures;
        for (int i = 0; i < 3; ++i) {
            pictures << dir.filePath(QStringLiteral("in%1.png").arg(i));
            QVERIFY(uifix::picture(10 + i, QSize(64, 48)).save(pictures.last()));
        }
        auto w = uifix::openWindow(path);
        QVERIFY(w);
        // A change before the import, so the timer runs.
        w->global()->setProperty("gridOn", !w->global()->property("gridOn").toBool());
        QVERIFY(w->autosaveTimerInterval() > 0);
        QVERIFY(w->runMovaRobot(Ov::GenThumbnails, pictures, Ov::CapturedImages));
        // A tick while the import runs writes nothing: the frame list is being filled.
        QVERIFY(w->fireAutosaveTimer());
        w->project()->flushWrites();
        QCOMPARE(framesOnDisk(path), QStringList({"f0.png", "f1.png"}));

        FramesModel *f = w->framesModel();
        const QStringList before = order(f);
        QTRY_VERIFY_WITH_TIMEOUT(w->currentRobotJob() == Ov::NoJob &&
                                     !w->movaRobotThreadStarted() && w->progressTotal() == 0,
                                 30000);
        QVERIFY(order(f) != before);
        QVERIFY(f->framesCount() >= 3);
        w->project()->flushWrites();
        // No save was asked for: the end of the import wrote the file.
        QCOMPARE(framesOnDisk(path), order(f));
        QVERIFY(!w->global()->projectChanged());
        for (const QString &name : order(f))
            QVERIFY2(QFileInfo::exists(dir.filePath("imp_files/cap/") + name), qPrintable(name));
    }
};

ZV_TEST_MAIN(TestAutosave)
#include "tst_autosave.moc"
