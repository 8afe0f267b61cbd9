/*
 * Gives each test process a private home folder and private XDG config, data, cache and runtime
 * folders under one temporary directory. Unless the environment already sets them, Qt is also told
 * to use the offscreen platform and software Quick rendering. The main() macros set this up before
 * the application object is built, so settings written by a test land in a fresh folder for each
 * run. ZV_TEST_MAIN builds a QApplication at a fixed 96 DPI, and ZV_TEST_MAIN_CORE builds a
 * QCoreApplication.
 */
#pragma once
// Test fixture helpers: every test process runs with its own settings, config and runtime
// folders so nothing touches the user's settings, and tests never depend on each other's files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zvtest {

// Call before the application object exists (see ZV_TEST_MAIN).
inline void isolateEnvironment()
{
    // The folder is static, so it lives until the process exits and is removed then; XXXXXX
    // becomes a unique suffix, so runs at the same time never share it.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zvtest-XXXXXX"));
    // encodeName gives the path in the file system's 8-bit encoding, which is the form environment
    // variables hold.
    const QByteArray root = QFile::encodeName(home.path());
    const QByteArray runtime = root + "/runtime";
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    // Owner-only access (0700) is what Qt expects of a runtime folder, and it warns about any
    // other permissions.
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // HOME is moved too, so paths built from the home folder also end up inside the temporary
    // folder.
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", runtime);
    // These are set only when empty, so a run can still choose a platform from outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

} // namespace zvtest

// QTEST_MAIN with the isolated environment; use ZV_TEST_MAIN_CORE for tests without a GUI.
#define ZV_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        zvtest::isolateEnvironment();                                                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// Same as ZV_TEST_MAIN, but with a QCoreApplication and without the 96 DPI attribute.
#define ZV_TEST_MAIN_CORE(TestObject)                                                              \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        zvtest::isolateEnvironment();                                                              \
        QCoreApplication app(argc, argv);                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
