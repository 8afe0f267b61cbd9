// The user guide window on the real main window: F1 opens it in the interface's language, its
// contents list leads to the headings, the search field finds what is typed into it and shows
// the match, nothing is cut at the smallest window, and Esc closes it.
#include "app/startup.h"
#include "app/subwindow.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QSettings>

namespace
{

QObject *guideOf(QQuickItem *root) { return root->findChild<QObject *>(QStringLiteral("userGuide")); }

QRectF rectAt(QQuickItem *text, int position)
{
    QRectF r;
    QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, r),
                              Q_ARG(int, position));
    return r;
}

// Whether the text at `position` lies wholly inside the page's visible part.
bool inView(QQuickItem *page, QQuickItem *text, int position)
{
    const QRectF r = text->mapRectToItem(page, rectAt(text, position));
    return r.height() > 0 && r.top() >= 0 && r.bottom() <= page->height();
}

// Latin letters as the window system delivers them, key by key.
void keyClicks(QWindow *w, const char *letters)
{
    for (const char *c = letters; *c; ++c)
        QTest::keyClick(w, *c);
}

void typeText(QWindow *w, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
    QCoreApplication::processEvents();
}

} // namespace

class TestDocsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void guideWindow_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");      // the guide's first heading begins so
        QTest::addColumn<QString>("keysTitle");  // the section of the keys table
        QTest::addColumn<QString>("localWord");  // a word of this language's guide
        QTest::newRow("English") << "en_US" << "Zoetrix Vemble user guide" << "Keyboard shortcuts"
                                 << "shutter";
        QTest::newRow("Russian") << "ru_RU" << "Руководство пользователя" << "Клавиши"
                                 << "выдержка";
    }
    void guideWindow()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        QFETCH(QString, keysTitle);
        QFETCH(QString, localWord);
        {
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.setValue(QStringLiteral("localename"), locale);
            // The window opens at its smallest size, where nothing may be cut.
            s.remove(QStringLiteral("subHelpWindow"));
        }
        zvtest::QmlWarningCollector collector;
        auto w = uifix::openWindow();
        QVERIFY(w);
        collector.watch(w->engine());
        QCOMPARE(w->localeName(), locale);
        QVERIFY(!w->helpWndwVisible());

        uifix::key(*w, Qt::Key_F1);
        QTRY_VERIFY(w->helpWndwVisible());
        SubWindow *sub = nullptr;
        for (SubWindow *s : w->subWindows())
            if (s->groupName() == QLatin1String("subHelpWindow"))
                sub = s;
        QVERIFY(sub);
        collector.watch(sub->engine());
        QTRY_COMPARE(sub->status(), QQuickView::Ready);
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        sub->resize(1024, 600);
        QQuickItem *root = sub->rootObject();
        QObject *guide = guideOf(root);
        QVERIFY(guide);
        QQuickItem *contents = uifix::findItem(root, QStringLiteral("docsContents"));
        QQuickItem *text = uifix::findItem(root, QStringLiteral("docsText"));
        QQuickItem *page = uifix::findItem(root, QStringLiteral("docsPage"));
        QQuickItem *find = uifix::findItem(root, QStringLiteral("docsFind"));
        QQuickItem *status = uifix::findItem(root, QStringLiteral("docsFindStatus"));
        QVERIFY(contents && text && page && find && status);
        QTRY_COMPARE(root->width(), 1024.0);

        // The guide of the interface's language shows, with its contents.
        QTRY_VERIFY(contents->property("count").toInt() >= 15);
        const QString shown = text->property("text").toString();
        QVERIFY(shown.contains(title));
        QVERIFY(shown.contains(localWord));
        QCOMPARE(contents->property("count").toInt(),
                 guide->property("sections").toList().size());
        auto *firstEntry = uifix::findItem(root, QStringLiteral("docsSection0"));
        QVERIFY(firstEntry);
        QVERIFY(firstEntry->childItems().first()->property("text").toString().startsWith(
            title.section(QLatin1Char(' '), 0, 0)));

        // Nothing runs past the right edge at the smallest window: the guide's lines wrap within
        // the page, the bar's texts stay inside the window, the entries of the contents wrap.
        QVERIFY2(text->property("contentWidth").toReal() <= page->width(),
                 qPrintable(QString::number(text->property("contentWidth").toReal())));
        const auto rightEdge = [&](QQuickItem *i) {
            return i->mapToScene(QPointF(i->width(), 0)).x();
        };
        QVERIFY(rightEdge(status) <= root->width());
        QVERIFY(status->property("implicitWidth").toReal() <= status->width() + 0.5);

        // Ctrl+F reaches the search field; a key name typed there is found, selected in the text
        // and scrolled into view.
        sub->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(sub));
        QTest::keyClick(sub, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find->hasActiveFocus());
        keyClicks(sub, "Return");
        QCOMPARE(find->property("text").toString(), QStringLiteral("Return"));
        const int count = guide->property("matchCount").toInt();
        QVERIFY(count >= 3);
        const auto selected = [&] { return text->property("selectedText").toString(); };
        QCOMPARE(selected().toLower(), QStringLiteral("return"));
        QCOMPARE(text->property("selectionStart").toInt(), guide->property("matchStart").toInt());
        QVERIFY(inView(page, text, text->property("selectionStart").toInt()));
        QVERIFY(status->property("text").toString().contains(QString::number(count)));

        // Return and Shift+Return step through the matches, wrapping, each one brought into view.
        QTest::keyClick(sub, Qt::Key_Return);
        QCOMPARE(guide->property("currentMatch").toInt(), 1);
        QTest::keyClick(sub, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(sub, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(guide->property("currentMatch").toInt(), count - 1);
        const int last = text->property("selectionStart").toInt();
        QCOMPARE(last, guide->property("matchStart").toInt());
        QCOMPARE(selected().toLower(), QStringLiteral("return"));
        QVERIFY(page->property("contentY").toReal() > 0);
        QVERIFY(inView(page, text, last));

        // A word of the guide's language, typed as the keyboard layout delivers it.
        QTest::keyClick(sub, Qt::Key_A, Qt::ControlModifier);
        typeText(sub, localWord.toUpper());
        QCOMPARE(find->property("text").toString(), localWord.toUpper());
        QVERIFY(guide->property("matchCount").toInt() > 0);
        QCOMPARE(selected().toLower(), localWord);
        QVERIFY(inView(page, text, text->property("selectionStart").toInt()));

        // Text that is not there: said so, nothing selected.
        keyClicks(sub, "qqz");
        QCOMPARE(guide->property("matchCount").toInt(), 0);
        QVERIFY(selected().isEmpty());
        // This process installs no translator: the status reads as written.
        QCOMPARE(status->property("text").toString(), QStringLiteral("Not found"));

        // A click on a heading in the contents brings that heading to the top of the page.
        const QVariantList sections = guide->property("sections").toList();
        int keys = -1;
        for (int i = 0; i < sections.size(); ++i)
            if (sections[i].toMap().value("title").toString() == keysTitle)
                keys = i;
        QVERIFY(keys > 0);
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(contents, "positionViewAtIndex", Q_ARG(int, keys),
                                  Q_ARG(int, 0 /* ListView.Beginning */));
        QTRY_VERIFY((entry = uifix::findItem(root, QStringLiteral("docsSection%1").arg(keys))));
        QTest::mouseClick(sub, Qt::LeftButton, {},
                          entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2))
                              .toPoint());
        const int heading = sections[keys].toMap().value("position").toInt();
        const QRectF at = text->mapRectToItem(page, rectAt(text, heading));
        QVERIFY2(at.top() >= 0 && at.top() < page->height() / 4,
                 qPrintable(QString::number(at.top())));
        QCOMPARE(contents->property("shownSection").toInt(), keys);

        // Esc closes the window, and the main window knows.
        QTest::keyClick(sub, Qt::Key_Escape);
        QTRY_VERIFY(!w->helpWndwVisible());
        QTRY_VERIFY(w->subWindows().isEmpty());
        QVERIFY2(collector.warnings().isEmpty(), qPrintable(collector.warnings().join('\n')));
    }
};

ZV_TEST_MAIN(TestDocsWindow)
#include "tst_docswindow.moc"
