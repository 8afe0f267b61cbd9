// The project's sound track as the window edits it: an import is a checked copy into the
// content folder's "sound/", a broken file changes nothing but says why, every edit is one
// undoable step, and a project left while an import runs is not touched by it.
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include "project/soundtrackcontroller.h"
#include "sound/waveformpeaks.h"
#include "testsupport.h"
#include "tonewav.h"

namespace
{
struct Steps {
    // Each entry pairs the map that undoes a step with the map that redoes it, as the controller
    // hands them to the recorder.
    QList<QPair<QVariantMap, QVariantMap>> list;
    void attach(SoundTrackController &c)
    {
        // The recorder keeps a pointer to this Steps object and appends to it on every step.
        c.setStepRecorder([this](const QVariantMap &u, const QVariantMap &r) {
            list.append({u, r});
        });
    }
};

bool waitImport(SoundTrackController &c)
{
    // The wait lasts up to 20 seconds for importing() to go false, and false is returned on a
    // timeout.
    return QTest::qWaitFor([&] { return !c.importing(); }, 20000);
}
} // namespace

class TestSoundTrackController : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_content;

    // The bytes are written under "src/" in the temporary folder. The path comes back, or an empty
    // string if the write fails, which callers check with QVERIFY.
    QString source(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("src/") + name);
        QDir().mkpath(m_dir.filePath(QStringLiteral("src")));
        return zvsound::writeFile(path, bytes) ? path : QString();
    }

private slots:
    void init()
    {
        // The test name plus a random number gives each call of init its own new, empty content
        // folder, so files from an earlier test or data row cannot cause a name clash.
        m_content = m_dir.filePath(QStringLiteral("p%1_files/").arg(QTest::currentTestFunction())) +
                    QString::number(QRandomGenerator::global()->generate()) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(m_content));
    }

    void importCopiesIntoTheProject()
    {
        SoundTrackController c;
        Steps steps;
        steps.attach(c);
        // The second folder is the cache where the waveform outline is stored.
        c.setFolders(m_content, m_content + QStringLiteral("tmp/cache/"));
        const QString src = source(QStringLiteral("voice.wav"), zvsound::toneWav(0.5, 1.0, 0.5));
        QVERIFY(c.importFile(src));
        // importing() is already true when importFile returns, because the copy and check run in
        // the background.
        QVERIFY(c.importing());
        QVERIFY(waitImport(c));
        // The track stores its file relative to the content folder; trackPath joins the two.
        QCOMPARE(c.track().file, QStringLiteral("sound/voice.wav"));
        QCOMPARE(c.trackPath(), QDir::cleanPath(m_content + QStringLiteral("sound/voice.wav")));
        QVERIFY(QFile::exists(c.trackPath()));
        QCOMPARE(steps.list.size(), 1);
        // The undo half of the single step holds no track and the redo half holds the new one.
        QVERIFY(SoundTrackController::trackOf(steps.list[0].first).isEmpty());
        QCOMPARE(SoundTrackController::trackOf(steps.list[0].second), c.track());
        // The outline follows on its own and lands in the cache.
        QTRY_VERIFY_WITH_TIMEOUT(c.peaks().isValid(), 20000);
        const auto peaks = c.peaks().value<std::shared_ptr<const WaveformPeaks>>();
        // The tone written above is expected to last 2 seconds, and the outline must report that
        // within 0.01.
        QVERIFY(peaks && qAbs(peaks->seconds() - 2.0) < 0.01);
        QVERIFY(!QDir(m_content + QStringLiteral("tmp/cache/")).entryList(QDir::Files).isEmpty());

        // A second file of the same name gets a name of its own; the track keeps its place.
        c.setOffset(-12);
        QVERIFY(c.importFile(src));
        QVERIFY(waitImport(c));
        // voice.wav already exists in "sound/", so the copy gets "-2" before its suffix.
        QCOMPARE(c.track().file, QStringLiteral("sound/voice-2.wav"));
        QCOMPARE(c.offset(), -12);
        QVERIFY(QFile::exists(m_content + QStringLiteral("sound/voice.wav")));
        // Three steps: the first import, the offset change and the second import.
        QCOMPARE(steps.list.size(), 3);
    }

    void brokenFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero length") << "empty.wav" << QByteArray();
        // Each row is a file the check must reject: no bytes, a header cut off, text under a sound
        // name, no samples, and a path with no file.
        QTest::newRow("truncated header") << "cut.wav" << zvsound::toneWav(0, 1, 0).left(20);
        QTest::newRow("text named as sound") << "notes.mp3" << QByteArray("just some words\n");
        QTest::newRow("no samples") << "silent.wav" << zvsound::toneWav(0, 0, 0);
        QTest::newRow("missing") << "" << QByteArray();
    }

    void brokenFilesChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        SoundTrackController c;
        Steps steps;
        steps.attach(c);
        c.setFolders(m_content, QString());
        SoundTrack before;
        before.file = QStringLiteral("sound/old.wav");
        before.offset = 3;
        c.setTrack(before);
        QSignalSpy failed(&c, &SoundTrackController::failed);
        QSignalSpy edited(&c, &SoundTrackController::edited);
        const QString path =
            name.isEmpty() ? m_dir.filePath(QStringLiteral("nowhere.wav")) : source(name, bytes);
        QVERIFY(!path.isEmpty());
        // importFile accepts the request even for a broken file, because the check runs later and
        // its verdict comes through failed.
        QVERIFY(c.importFile(path));
        QVERIFY(waitImport(c));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QCOMPARE(edited.count(), 0);
        // A rejected file leaves the track, the steps and the "sound/" folder as they were, with
        // no copy left behind.
        QCOMPARE(c.track(), before);
        QVERIFY(steps.list.isEmpty());
        QVERIFY(QDir(m_content + QStringLiteral("sound")).entryList(QDir::Files).isEmpty());
    }

    void editsAreSteps()
    {
        SoundTrackController c;
        Steps steps;
        steps.attach(c);
        SoundTrack t;
        t.file = QStringLiteral("sound/a.wav");
        c.setTrack(t); // a project's track: no step
        QVERIFY(steps.list.isEmpty());
        QSignalSpy edited(&c, &SoundTrackController::edited);

        c.setOffset(-4);
        c.setVolume(0.5);
        // Mark text is trimmed, so " AH " is stored as "AH".
        c.setMark(7, QStringLiteral(" AH "));
        c.setMark(9, QStringLiteral("M"));
        c.setMark(9, QString()); // removes it
        c.setOffset(-4);         // no change: no step
        // Five steps: offset, volume, mark 7, mark 9 set and mark 9 removed; repeating the same
        // offset adds none.
        QCOMPARE(steps.list.size(), 5);
        QCOMPARE(edited.count(), 5);
        QCOMPARE(c.offset(), -4);
        QCOMPARE(c.volume(), 0.5);
        QCOMPARE(c.track().marks, (QMap<int, QString>{{7, QStringLiteral("AH")}}));
        // marks() keys the marks by frame number written as a string.
        QCOMPARE(c.marks().value(QStringLiteral("7")).toString(), QStringLiteral("AH"));

        // Undo walks back through the steps' first halves, redo forward through the second.
        for (int k = int(steps.list.size()) - 1; k >= 0; --k)
            c.apply(steps.list[k].first);
        // After every undo half has been applied, the track equals the one set from the project.
        QCOMPARE(c.track(), t);
        for (const auto &s : steps.list)
            c.apply(s.second);
        QCOMPARE(c.offset(), -4);
        QCOMPARE(c.track().marks.size(), 1);

        c.remove();
        QVERIFY(!c.hasTrack());
        // Undoing only the mark removal also restores the file and offset after remove(), so a
        // step's map carries the whole track, not just the field it edited.
        c.apply(steps.list.last().first);
        QCOMPARE(c.offset(), -4);
        QCOMPARE(c.track().file, t.file);
    }

    void leftProjectDropsTheImport()
    {
        SoundTrackController c;
        Steps steps;
        steps.attach(c);
        c.setFolders(m_content, QString());
        const QString src = source(QStringLiteral("late.wav"), zvsound::toneWav(0, 3, 0));
        QVERIFY(c.importFile(src));
        // Clearing the folders while the copy runs makes importing() false at once, while
        // importRunning() still follows the background task.
        c.setFolders(QString(), QString()); // the project closes at once
        QVERIFY(!c.importing());
        QVERIFY(QTest::qWaitFor([&] { return !c.importRunning(); }, 20000));
        QCoreApplication::processEvents(); // its queued result
        // Once the late result has been delivered, it neither sets a track nor records a step.
        QVERIFY(!c.hasTrack());
        QVERIFY(steps.list.isEmpty());
        // With no content folder set, importFile refuses at once.
        QVERIFY(!c.importFile(src)); // no project: nowhere to copy to
    }
};

ZV_TEST_MAIN_CORE(TestSoundTrackController)
#include "tst_soundtrackcontroller.moc"
