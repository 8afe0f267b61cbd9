// Files an export writes whole or not at all: what replaces an earlier file, what a failure
// leaves, and the words a failure is told in.
#include "export/outputfile.h"
#include "export/staletemporaries.h"
#include "readonlydir.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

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

// Makes a node of `kind` ("device", "fifo", "socket") at `path`; false when this system does
// not let the test make one.
bool makeNode(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("device")) // a character device like /dev/null (1, 3)
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0666) == 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

void setAge(const QString &path, qint64 secondsAgo)
{
    const time_t when = time_t(StaleTemporaries::processStart() - secondsAgo);
    const utimbuf times{when, when};
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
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

    // Only a regular file is replaced: a device, a pipe or a socket of the target's name stays
    // what it is, and the refusal names it.
    void aNodeThatIsNotAFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("character device") << "device"
                                          << "a device";
        QTest::newRow("FIFO") << "fifo"
                              << "a named pipe";
        QTest::newRow("socket") << "socket"
                                << "a socket";
    }
    void aNodeThatIsNotAFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.path() + "/out.mp4";
        if (!makeNode(kind, path))
            QSKIP("this system does not let the test make the node");
        const mode_t before = modeOf(path);
        OutputFile file(path);
        QVERIFY(!file.open());
        QVERIFY(file.refused());
        QVERIFY2(file.errorString().contains(says) && file.errorString().contains(path),
                 qPrintable(file.errorString()));
        QCOMPARE(modeOf(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList{});
    }

    // A node put in the file's place while it was written is not replaced either.
    void aNodeAppearingDuringTheWriteIsNotReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/out.gif";
        OutputFile file(path);
        QVERIFY(file.open());
        QVERIFY(file.write("film"));
        if (!makeNode(QStringLiteral("fifo"), path))
            QSKIP("this system does not let the test make a FIFO");
        QVERIFY(!file.commit());
        QVERIFY(file.refused());
        QVERIFY(S_ISFIFO(modeOf(path)));
        QCOMPARE(filesIn(dir.path()), QStringList{});
    }

    // Read-only means the file's permission bits, whoever runs the export (the superuser
    // included): the file is kept as it was.
    void aReadOnlyFileIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/out.webp";
        writePlain(path, "earlier");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        QString error;
        QVERIFY(!OutputFile::writeWhole(path, "new", &error));
        QVERIFY2(error.contains("read-only"), qPrintable(error));
        QCOMPARE(contents(path), QByteArray("earlier"));
        OutputFile file(path);
        QVERIFY(!file.open());
        QVERIFY(file.readOnly());
        QVERIFY(!file.refused());
        QCOMPARE(filesIn(dir.path()), QStringList{"out.webp"});
    }

    // A link is followed while it stays in its folder (the file it names is replaced, the link
    // kept); one leading elsewhere is refused and both ends are left alone.
    void linksAreFollowedOnlyWithinTheFolder()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        writePlain(dir.path() + "/take3.mp4", "take 3");
        writePlain(elsewhere.path() + "/passwd", "secret");
        QVERIFY(QFile::link(dir.path() + "/take3.mp4", dir.path() + "/film.mp4"));
        QVERIFY(QFile::link(elsewhere.path() + "/passwd", dir.path() + "/out.mp4"));
        QVERIFY(QFile::link("../gone.mp4", dir.path() + "/dangling.mp4"));

        QString error;
        QVERIFY2(OutputFile::writeWhole(dir.path() + "/film.mp4", "new take", &error),
                 qPrintable(error));
        QVERIFY(QFileInfo(dir.path() + "/film.mp4").isSymLink());
        QCOMPARE(contents(dir.path() + "/take3.mp4"), QByteArray("new take"));

        for (const char *name : {"/out.mp4", "/dangling.mp4"}) {
            OutputFile file(dir.path() + name);
            QVERIFY2(!file.open(), name);
            QVERIFY(file.refused());
            QVERIFY2(file.errorString().contains("outside its folder"),
                     qPrintable(file.errorString()));
            QVERIFY(QFileInfo(dir.path() + name).isSymLink());
        }
        QCOMPARE(contents(elsewhere.path() + "/passwd"), QByteArray("secret"));
        // A dangling link is no file: System lists it too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList({"dangling.mp4", "film.mp4", "out.mp4", "take3.mp4"}));
    }

    // What a killed export left is removed by the next export to the folder; what may still be
    // in use is not: a file newer than this run, one a process holds open, another name.
    void aKilledExportsTemporaryIsRemovedByTheNext()
    {
        QTemporaryDir dir;
        const QString stale = dir.path() + "/.zvexport-aB3dE9";
        const QString held = dir.path() + "/.zvexport-Held01";
        const QString recent = dir.path() + "/.zvexport-New001";
        const QString other = dir.path() + "/.zvexport-toolong1";
        for (const QString &path : {stale, held, recent, other})
            writePlain(path, QByteArray(1000, 'x'));
        setAge(stale, 3600);
        setAge(held, 3600);
        setAge(other, 3600);
        setAge(recent, -5);
        const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QString error;
        QVERIFY2(OutputFile::writeWhole(dir.path() + "/out.png", "picture", &error),
                 qPrintable(error));
        ::close(holder);
        QCOMPARE(filesIn(dir.path()), QStringList({".zvexport-Held01", ".zvexport-New001",
                                                   ".zvexport-toolong1", "out.png"}));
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
