// The device-watch plug-in links only the framework, the C and C++ run-time and libudev: none
// of the program's code or its picture libraries may reach it.
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace
{

// Runs a tool and returns its standard output. The result is empty when the tool does not finish
// within 60 seconds, crashes or exits non-zero, so callers see any failure as no lines at all.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The libraries a binary names directly.
QStringList needed(const QString &file)
{
    QStringList out;
    // Matches readelf's dynamic-section rows such as "(NEEDED) Shared library: [libudev.so.1]" and
    // captures the bracketed name. It is static, so it is compiled once for all calls.
    static const QRegularExpression re(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    for (const auto &line :
         run(QStringLiteral("readelf"), {QStringLiteral("-d"), file}).split(u'\n')) {
        const auto m = re.match(line);
        if (m.hasMatch())
            out.append(m.captured(1));
    }
    return out;
}

// Every library ldd resolves for a binary, by file name, with its resolved path.
QHash<QString, QString> closure(const QString &file)
{
    QHash<QString, QString> out;
    // Captures the first word of each ldd line and, when an arrow follows, the resolved path.
    // "linux-vdso.so.1 (0x...)" gives a name with an empty path, and "libx.so => not found" gives
    // the path "not".
    static const QRegularExpression re(QStringLiteral("^\\s*(\\S+)(?:\\s+=>\\s+(\\S+))?"));
    for (const auto &line : run(QStringLiteral("ldd"), {file}).split(u'\n')) {
        const auto m = re.match(line);
        if (m.hasMatch() && !m.captured(1).isEmpty())
            out.insert(QFileInfo(m.captured(1)).fileName(), m.captured(2));
    }
    return out;
}

bool isRuntimeOrAllowed(const QString &name)
{
    // Only the start is anchored, so "libudev.so.1" and "libQt6Core.so.6" pass on their prefix.
    // The sanitizer run-times are listed so that instrumented builds still pass.
    static const QRegularExpression re(QStringLiteral(
        "^(libQt6[A-Za-z]+\\.so|libudev\\.so|libc\\.so|libm\\.so|libstdc\\+\\+\\.so|libgcc_s\\.so"
        "|ld-linux[-a-z0-9_]*\\.so|linux-vdso\\.so|lib(a|ub|t|l)san\\.so)"));
    return re.match(name).hasMatch();
}

} // namespace

class TestPluginLinks : public QObject
{
    Q_OBJECT
private slots:
    void pluginIsBuiltInTheImportFolder()
    {
        const QFileInfo plugin(QStringLiteral(ZV_DEVICEWATCH_PLUGIN));
        QVERIFY(plugin.exists());
        QCOMPARE(plugin.absolutePath(), QStringLiteral(ZV_QML_IMPORT_DIR "/OsSpecific"));
        QVERIFY(QFileInfo::exists(QStringLiteral(ZV_QML_IMPORT_DIR "/OsSpecific/qmldir")));
    }

    void namesOnlyTheFrameworkRuntimeAndUdev()
    {
        // Only the plug-in's own NEEDED entries are checked here; what those libraries pull in is
        // left to the ldd test below.
        const QStringList direct = needed(QStringLiteral(ZV_DEVICEWATCH_PLUGIN));
        QVERIFY2(!direct.isEmpty(), "readelf gave no answer");
        for (const QString &lib : direct)
            QVERIFY2(isRuntimeOrAllowed(lib), qPrintable(lib));
    }

    // ldd lists what the framework itself pulls in as well; nothing beyond that may appear.
    void lddShowsNothingBeyondTheFramework()
    {
        const auto all = closure(QStringLiteral(ZV_DEVICEWATCH_PLUGIN));
        QVERIFY2(!all.isEmpty(), "ldd gave no answer");
        QSet<QString> allowed;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            // ldd writes "not found" after the arrow for a library it cannot resolve, so a value
            // starting with "not" means the plug-in could not be loaded.
            QVERIFY2(!it.value().startsWith(QStringLiteral("not")), qPrintable(it.key()));
            // Each allowed library that resolved to a path is run through ldd in turn, and all it
            // pulls in becomes allowed. Entries with an empty path, such as the vdso, have no file
            // to inspect.
            if (isRuntimeOrAllowed(it.key()) && !it.value().isEmpty()) {
                for (const QString &dep : closure(it.value()).keys())
                    allowed.insert(dep);
            }
        }
        static const QRegularExpression ours(QStringLiteral("zoetrix|opencv|webp|turbojpeg"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            // Checked before the allow-list, so a library matching this pattern fails even when an
            // allowed library is what pulls it in.
            QVERIFY2(!ours.match(it.key()).hasMatch(), qPrintable(it.key()));
            QVERIFY2(isRuntimeOrAllowed(it.key()) || allowed.contains(it.key()),
                     qPrintable(it.key() + QStringLiteral(" is not needed by the framework")));
        }
    }
};

ZV_TEST_MAIN_CORE(TestPluginLinks)
#include "tst_pluginlinks.moc"
