// The main window's picture import and exposure sheet entry points, as the documents call them:
// dialogs answered by a fake, messages read from the global state's message signal.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
const QStringList noProject{QStringLiteral("ZoetrixVemble")};

class FakeDialogs : public FileDialogs
{
public:
    QString saveAnswer;
    QStringList openAnswers;
    QString lastCaption, lastStart, lastFilter, lastSuffix;
    int calls = 0;

    QString openFileName(const QString &, const QString &, const QString &) override
    {
        return openAnswers.value(0);
    }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    QStringList openFileNames(const QString &caption, const QString &start,
                              const QString &filter) override
    {
        ++calls;
        lastCaption = caption;
        lastStart = start;
        lastFilter = filter;
        return openAnswers;
    }
    QString saveFileName(const QString &caption, const QString &start, const QString &filter,
                         const QString &suffix) override
    {
        ++calls;
        lastCaption = caption;
        lastStart = start;
        lastFilter = filter;
        lastSuffix = suffix;
        return saveAnswer;
    }
};

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QString makeProject(const QString &dir, const QString &name, int frames)
{
    const QString path = dir + "/" + name + ".zoxx";
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("f%1_t.jpg").arg(i);
        doc.frames.append(f);
    }
    ProjectFile::save(path, doc);
    return path;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestMainWindowImport : public QObject
{
    Q_OBJECT

    struct Window {
        std::unique_ptr<MainWindow> w;
        FakeDialogs *dialogs = nullptr;
        std::unique_ptr<QSignalSpy> messages;
        explicit Window()
        {
            w = std::make_unique<MainWindow>(nullptr, noProject);
            auto d = std::make_unique<FakeDialogs>();
            dialogs = d.get();
            w->setFileDialogs(std::move(d));
            messages = std::make_unique<QSignalSpy>(w->global(), &WebcamGlobal::appendMessage);
        }
        bool open(const QString &path)
        {
            if (w->projectFileOpen(path) != Ov::FileIsOk)
                return false;
            return QTest::qWaitFor([this] { return w->projectLoaded(); }, 20000);
        }
        QStringList messageTexts() const
        {
            QStringList out;
            for (const QList<QVariant> &m : *messages)
                out << m.at(2).toString();
            return out;
        }
    };

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    void init()
    {
        MainWindow w(nullptr, noProject);
        w.clearSettings();
    }

    // ---- exposure sheet ----

    void printPdfWritesTheSheetAndRemembersIt()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "reel", 79)));
        win.w->framesModel()->setStartIndex(1);
        win.w->global()->setProperty("movieTitle", QStringLiteral("Moon Walk"));
        win.dialogs->saveAnswer = dir.path() + "/sheet";
        QVERIFY(win.w->printPDF(0));
        const QString written = dir.path() + "/sheet.pdf";
        QCOMPARE(win.w->global()->property("lastCreatedPDF").toString(), written);
        QCOMPARE(win.w->settings().value("lastpdfdir").toString(), written);
        QCOMPARE(win.dialogs->lastCaption, QStringLiteral("Save Exposure Sheet as PDF"));
        QCOMPARE(win.dialogs->lastFilter, QStringLiteral("PDF files (*.pdf);;"));
        QCOMPARE(win.dialogs->lastSuffix, QStringLiteral("pdf"));
        QCOMPARE(win.dialogs->lastStart, dir.path() + "/");
        const QString text = pdfText(written);
        QVERIFY2(text.contains("Page 2 of 2"), qPrintable(text));
        QVERIFY2(text.contains("Moon Walk"), qPrintable(text));
        QVERIFY2(text.contains("reel.zoxx | Length: 79"), qPrintable(text));

        // The next sheet starts where the last one was written; capitals in the suffix stay.
        win.dialogs->saveAnswer = dir.path() + "/OTHER.PDF";
        QVERIFY(win.w->printPDF(1));
        QCOMPARE(win.dialogs->lastStart, written);
        QVERIFY(QFileInfo::exists(dir.path() + "/OTHER.PDF"));
        QVERIFY(!QFileInfo::exists(dir.path() + "/OTHER.PDF.pdf"));
    }

    void printPdfFailures()
    {
        QTemporaryDir dir;
        Window win;
        QVERIFY(win.open(makeProject(dir.path(), "empty", 0)));
        win.dialogs->saveAnswer = dir.path() + "/x.pdf";
        QVERIFY(!win.w->printPDF(0));
        QCOMPARE(win.dialogs->calls, 0);
        QCOMPARE(win.messageTexts(), QStringList{"Can not export data from an empty project"});
        QCOMPARE(win.messages->first().at(0).toInt(), int(Ov::FileMessage));
        QCOMPARE(win.messages->first().at(1).toInt(), int(Ov::Error));

        Window two;
        QVERIFY(two.open(makeProject(dir.path(), "two", 2)));
        two.dialogs->saveAnswer = dir.path() + "/missing/folder/x.pdf";
        QVERIFY(!two.w->printPDF(0));
        QVERIFY(two.messageTexts().contains(
            "Cannot save PDF file. Perhaps the file is opened in another application"));
        QVERIFY(two.w->global()->property("lastCreatedPDF").toString().isEmpty());

        // Cancelled: nothing said, nothing written.
        two.messages->clear();
        two.dialogs->saveAnswer.clear();
        QVERIFY(!two.w->printPDF(0));
        QVERIFY(two.messages->isEmpty());
    }
};

ZV_TEST_MAIN(TestMainWindowImport)
#include "tst_mainwindowimport.moc"
