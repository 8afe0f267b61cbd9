#pragma once
// The timing tab's window fixture: a main window on the timing tab with answered file
// dialogs, a QML warning collector, and clicks, slides and typing by item name.
#include "app/filedialogs.h"
#include "app/mainwindow.h"
#include "core/ov.h"
#include "exportfixtures.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "uifixture.h"

#include <QLocale>
#include <QPrinter>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace timingfix {

class AnswerDialogs : public FileDialogs
{
public:
    QString file, folder;
    int folderCalls = 0;
    QStringList files;  // the pictures picked
    QString save;       // the file named to write
    QString printedPdf; // the printer chosen prints into this PDF file (empty: cancelled)
    int filesCalls = 0, saveCalls = 0, printCalls = 0;
    QString openFileName(const QString &, const QString &, const QString &) override { return file; }
    QString existingDirectory(const QString &, const QString &) override
    {
        ++folderCalls;
        return folder;
    }
    QStringList openFileNames(const QString &, const QString &, const QString &) override
    {
        ++filesCalls;
        return files;
    }
    QString saveFileName(const QString &, const QString &, const QString &,
                         const QString &) override
    {
        ++saveCalls;
        return save;
    }
    bool choosePrinter(QPrinter &printer, const QString &) override
    {
        ++printCalls;
        if (printedPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedPdf);
        return true;
    }
};

// A project whose pictures fill a good part of the preview, so a guide surface is large.
inline QString bigPictureProject(const QString &dir, const char *name, int frames = 3)
{
    const QString path = uifix::makeProject(dir, QLatin1String(name), frames);
    const QString cap = QFileInfo(path).absolutePath() + "/" + name + "_files/cap/";
    for (int i = 0; i < frames; ++i)
        uifix::picture(i, QSize(1280, 720)).save(cap + QStringLiteral("f%1.png").arg(i));
    return path;
}

inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// What the timing tab's preview shows, as the window draws it; `around` receives the colour of
// the area around the picture (where transparent parts of the picture let it through).
inline QImage shownPreview(MainWindow &w, QColor *around = nullptr)
{
    QQuickItem *picture = uifix::item(w, "ramPreviewItem");
    QQuickItem *area = uifix::item(w, "ramPreviewArea");
    if (!picture || !area || !picture->isVisible() || picture->width() < 1)
        return {};
    const QImage window = w.grabWindow();
    if (around)
        *around = window.pixelColor(area->mapToScene(QPointF(2, 2)).toPoint());
    const QRectF r = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
    return window.copy(r.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
}

// The mean difference, in levels, between an exported picture shown over `around` and scaled to
// the preview's size, and the preview's picture.
inline double differenceFromPreview(const QImage &exported, const QImage &shown,
                                    const QColor &around)
{
    if (exported.isNull() || shown.isNull())
        return -1;
    QImage flat(exported.size(), QImage::Format_RGB32);
    flat.fill(around);
    QPainter(&flat).drawImage(0, 0, exported);
    return exporttest::meanDifference(
        flat.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), shown);
}

class Window
{
protected:
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    AnswerDialogs *m_dialogs = nullptr;

    std::unique_ptr<MainWindow> openWindow(const QString &project, QSize size = QSize(1280, 800))
    {
        auto w = std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("ZoetrixVemble")});
        m_collector->watch(w->engine());
        w->setProjectDialogHooks([](const QString &) { return QString(); },
                                 [](const QString &, const QString &) {});
        auto dialogs = std::make_unique<AnswerDialogs>();
        m_dialogs = dialogs.get();
        w->setFileDialogs(std::move(dialogs));
        w->resize(size);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        w->requestActivate();
        (void)QTest::qWaitForWindowActive(w.get());
        if (!project.isEmpty()) {
            if (w->projectFileOpen(project) != Ov::FileIsOk)
                return nullptr;
            if (!QTest::qWaitFor([&] { return w->projectLoaded() && w->framesModel()->loaded(); }, 10000))
                return nullptr;
        }
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTest::qWait(100);
        return w;
    }

    // An item inside another one (the two tabs have tools of the same names).
    QQuickItem *itemIn(MainWindow &w, const char *parent, const char *name)
    {
        QQuickItem *p = uifix::item(w, parent);
        QQuickItem *found = p ? uifix::findItem(p, QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no item %s in %s", name, parent);
        return found;
    }

    void clickItem(MainWindow &w, QQuickItem *i, Qt::MouseButton button = Qt::LeftButton)
    {
        QVERIFY(i);
        QVERIFY(i->isVisible());
        QTest::mouseClick(&w, button, Qt::NoModifier, centreOf(i));
        QTest::qWait(20);
    }

    QQuickItem *item(MainWindow &w, const char *name)
    {
        QQuickItem *found = uifix::item(w, name);
        if (!found)
            qWarning("no item %s", name);
        return found;
    }

    void click(MainWindow &w, const char *name, Qt::MouseButton button = Qt::LeftButton)
    {
        QQuickItem *i = item(w, name);
        QVERIFY(i);
        QVERIFY2(i->isVisible(), name);
        QTest::mouseClick(&w, button, Qt::NoModifier, centreOf(i));
        QTest::qWait(20);
    }

    // A press on a slider where it means `value`, and its release.
    void slide(MainWindow &w, const char *name, double value)
    {
        QQuickItem *s = item(w, name);
        QVERIFY(s);
        QVariant p;
        QVERIFY(QMetaObject::invokeMethod(s, "pointFor", Q_RETURN_ARG(QVariant, p), Q_ARG(QVariant, value)));
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, p.toPointF().toPoint());
        QTest::qWait(20);
    }

    void typeInto(MainWindow &w, const char *name, const QString &text)
    {
        QQuickItem *input = item(w, name);
        QVERIFY(input);
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centreOf(input));
        QTRY_VERIFY(input->hasActiveFocus());
        input->setProperty("text", QString());
        for (QChar ch : text)
            QTest::keyClick(&w, ch.toLatin1());
        QTest::keyClick(&w, Qt::Key_Return);
        QTest::qWait(20);
    }

    // Text that arrives whole (pasted), past the field's key filter.
    void pasteInto(MainWindow &w, const char *name, const QString &text)
    {
        QQuickItem *input = item(w, name);
        QVERIFY(input);
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centreOf(input));
        QTRY_VERIFY(input->hasActiveFocus());
        input->setProperty("text", text);
        QTest::keyClick(&w, Qt::Key_Return);
        QTest::qWait(20);
    }

    void noWarnings()
    {
        const QStringList warnings = m_collector->warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }


    void setUpWindowTests() { m_collector = std::make_unique<zvtest::QmlWarningCollector>(); }
    void tearDownWindowTests()
    {
        m_collector.reset();
        QLocale::setDefault(QLocale::c());
    }
};

} // namespace timingfix
