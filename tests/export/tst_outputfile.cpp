// Files an export writes whole or not at all: what replaces an earlier file, what a failure
// leaves, and the words a failure is told in.
#include "export/outputfile.h"
#include "readonlydir.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace
{

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writePlain(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Every file, hidden ones too, so that a temporary file left behind shows.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestOutputFile : public QObject
{
    Q_OBJECT
private slots:
    void replacesTheOldFileAndKeepsItsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/pic.png";
        writePlain(path, "old");
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, mode));
        QString error;
        QVERIFY2(OutputFile::writeWhole(path, "new picture", &error), qPrintable(error));
        QCOMPARE(contents(path), QByteArray("new picture"));
        // Owner, group and others (Qt adds the "user" bits, which repeat the owner's here).
        QCOMPARE(QFile::permissions(path) & 0x7077, mode);
        QCOMPARE(filesIn(dir.path()), QStringList{"pic.png"});
    }

    void aNewFileGetsTheUsualPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/fresh.jpg";
        QVERIFY(OutputFile::writeWhole(path, "data"));
        QFile plain(dir.path() + "/plain");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(QFile::permissions(path), QFile::permissions(plain.fileName()));
    }

    void anAbandonedWriteLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/anim.webp";
        writePlain(path, "old");
        {
            OutputFile f(path);
            QVERIFY(f.open());
            QVERIFY(f.write("half of it"));
            QCOMPARE(filesIn(dir.path()).size(), 2); // the old file and the temporary one
        }
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(filesIn(dir.path()), QStringList{"anim.webp"});
        OutputFile cancelled(path);
        QVERIFY(cancelled.open());
        QVERIFY(cancelled.write("more"));
        cancelled.cancel();
        QCOMPARE(filesIn(dir.path()), QStringList{"anim.webp"});
    }

    void aFolderThatCannotBeWrittenIsTold()
    {
        QTemporaryDir dir;
        const QString locked = dir.path() + "/locked";
        QVERIFY(QDir().mkpath(locked));
        writePlain(locked + "/pic.bmp", "old");
        zvtest::ReadOnlyDir guard(locked);
        if (guard.writable())
            QSKIP("cannot make a read-only folder here");
        QString error;
        bool full = true;
        QVERIFY(!OutputFile::writeWhole(locked + "/pic.bmp", "new", &error, &full));
        QCOMPARE(error, QStringLiteral("permission denied"));
        QVERIFY(!full);
        QCOMPARE(contents(locked + "/pic.bmp"), QByteArray("old"));
    }

    void aFullDiskKeepsTheOldFileAndSaysSo()
    {
        QTemporaryDir dir;
        zvtest::SmallDisk disk(dir.path() + "/disk", 64 * 1024);
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here (needs the superuser)");
        const QString path = dir.path() + "/disk/pic.tif";
        QVERIFY(OutputFile::writeWhole(path, QByteArray(8192, 'a')));
        QVERIFY(disk.fill() > 0);
        QString error;
        bool full = false;
        QVERIFY(!OutputFile::writeWhole(path, QByteArray(16384, 'b'), &error, &full));
        QCOMPARE(error, QStringLiteral("the disk is full"));
        QVERIFY(full);
        QCOMPARE(contents(path), QByteArray(8192, 'a'));
        QCOMPARE(filesIn(dir.path() + "/disk"), QStringList({"filler", "pic.tif"}));
    }

    void causesInWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("no space") << ENOSPC << "the disk is full";
        QTest::newRow("quota") << EDQUOT << "the disk is full";
        QTest::newRow("read-only disk") << EROFS << "the disk is read-only";
        QTest::newRow("access") << EACCES << "permission denied";
        QTest::newRow("missing folder") << ENOENT << "the folder does not exist";
        QTest::newRow("too large") << EFBIG << "the file is too large for this disk";
    }
    void causesInWords()
    {
        QFETCH(int, code);
        QFETCH(QString, words);
        QCOMPARE(OutputFile::describe(code), words);
    }
};

ZV_TEST_MAIN_CORE(TestOutputFile)
#include "tst_outputfile.moc"
