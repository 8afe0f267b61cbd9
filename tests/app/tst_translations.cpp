// The Russian interface is complete: lupdate, run on a copy of each translation source exactly as
// the update_translations target runs it, finds no text without a translation; the translators
// the program installs answer every text; the documents write no text outside qsTr(); and the
// real window in Russian shows no English word but proper names, with dates and numbers in the
// Russian form.
//
// When a text is missing, the failure lists it; to add it to the sources and translate it:
//     /work/zvtools/zvbuild update_translations   (cmake --build <build> -t update_translations)
// then fill in its <translation> in ui/qml/translation/*.ts.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "capturefixture.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace
{

struct TsMessage {
    QString context;
    QString source;
    QString comment;
    QStringList translations; // one, or one per plural form
    bool unfinished = false;
};

struct TsFile {
    QList<TsMessage> messages;
    QString error;
};

TsFile readTs(const QString &path)
{
    TsFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("cannot read %1").arg(path);
        return out;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("context")) {
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            m = TsMessage();
            m.context = context;
        } else if (name == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            m.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            m.unfinished = type == QLatin1String("unfinished");
            // Obsolete and vanished entries are no longer in the sources.
            const bool gone =
                type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            QStringList forms;
            QString plain;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    plain += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
                else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
            }
            m.translations = forms.isEmpty()
                                 ? QStringList{plain.trimmed().isEmpty() ? QString() : plain}
                                 : forms;
            if (!gone)
                out.messages.append(m);
        }
    }
    if (xml.hasError())
        out.error =
            QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return out;
}

QString describe(const TsMessage &m)
{
    return QStringLiteral("    %1: \"%2\"%3")
        .arg(m.context.isEmpty() ? QStringLiteral("(no context)") : m.context, m.source,
             m.comment.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.comment));
}

struct Job {
    QString ts;
    QString list;
};

QList<Job> jobs()
{
    QList<Job> out;
    for (const QString &entry : QStringLiteral(ZV_LUPDATE_JOBS).split(u'*', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u'|');
        if (parts.size() == 2)
            out.append({parts.at(0), parts.at(1)});
    }
    return out;
}

const QString UpdateHint =
    QStringLiteral("Run /work/zvtools/zvbuild update_translations (or cmake --build <build> -t "
                   "update_translations), then translate each text in ui/qml/translation/%1.");

// %1 .. %99 and %n: what .arg() and the plural forms fill in.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%(\\d{1,2}|n)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// "[Tab]", "[Ctrl+N]": key hints name keys, which keep their names in every language.
QStringList keyHints(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\[[^\\]]*\\]"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// Latin words a Russian interface keeps: names of the program, of formats, standards and
// libraries, the language's own name in the language list, and key names.
bool isProperName(const QString &word)
{
    static const QSet<QString> names{
        QStringLiteral("Zoetrix"),   QStringLiteral("Vemble"),  QStringLiteral("WebP"),
        QStringLiteral("WEBP"),      QStringLiteral("PNG"),     QStringLiteral("JPG"),
        QStringLiteral("JPEG"),      QStringLiteral("TIFF"),    QStringLiteral("BMP"),
        QStringLiteral("DIB"),       QStringLiteral("PDF"),     QStringLiteral("RAW"),
        QStringLiteral("ICC"),       QStringLiteral("XML"),     QStringLiteral("Qt"),
        QStringLiteral("OpenCV"),    QStringLiteral("English"), QStringLiteral("FireWire"),
        QStringLiteral("HD"),        QStringLiteral("Full"),    QStringLiteral("Ultra"),
        QStringLiteral("Ctrl"),      QStringLiteral("Shift"),   QStringLiteral("Alt"),
        QStringLiteral("Esc"),       QStringLiteral("Enter"),   QStringLiteral("Tab"),
        QStringLiteral("Backspace"), QStringLiteral("Home"),    QStringLiteral("End"),
        QStringLiteral("Del"),       QStringLiteral("Insert"),  QStringLiteral("Space"),
        QStringLiteral("WebM"),      QStringLiteral("MOV"),     QStringLiteral("ProRes"),
        QStringLiteral("GIF"),       QStringLiteral("HQ"),      QStringLiteral("LT")};
    static const QRegularExpression functionKey(QStringLiteral("^F\\d{1,2}$"));
    return names.contains(word) || functionKey.match(word).hasMatch();
}

// The English words of a shown text: two letters at least, not glued to digits ("1280x720") and
// not a file name's suffix ("f1.png").
QStringList englishWords(const QString &text)
{
    static const QRegularExpression word(
        QStringLiteral("(?<![A-Za-z0-9.])[A-Za-z]{2,}(?![A-Za-z0-9])"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!isProperName(w))
            found << w;
    }
    return found;
}

// Every shown text of the window's items: the texts and tool tips of visible items.
void collectShownTexts(QQuickItem *item, const QString &path, const QStringList &data,
                       QStringList &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return;
    // What the user types is theirs.
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return;
    const QString here =
        item->objectName().isEmpty() ? path : path + QLatin1Char('/') + item->objectName();
    for (const char *property : {"text", "toolTip", "title", "placeholderText"}) {
        const QVariant v = item->property(property);
        if (v.metaType().id() != QMetaType::QString)
            continue;
        const QString text = v.toString();
        // Paths, file names and device names are data, not the interface's words.
        if (text.contains(u'/')
            || std::any_of(data.cbegin(), data.cend(),
                           [&](const QString &d) { return !d.isEmpty() && text.contains(d); }))
            continue;
        const QStringList words = englishWords(text);
        if (!words.isEmpty())
            out << QStringLiteral("    %1 (%2 of %3): \"%4\"")
                       .arg(words.join(QLatin1String(", ")), QLatin1String(property),
                            here.isEmpty() ? QStringLiteral("root") : here, text);
    }
    for (QQuickItem *child : item->childItems())
        collectShownTexts(child, here, data, out);
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(!jobs().isEmpty());
        QVERIFY2(QFileInfo(QStringLiteral(ZV_LUPDATE)).isExecutable(), ZV_LUPDATE);
        // As start-up does for a Russian interface.
        QVERIFY(Startup::setInterfaceLanguage(qApp, QStringLiteral("ru_RU")) > 0);
    }

    // lupdate on a copy adds every text of the sources that the file does not hold yet as an
    // unfinished message: none may be left, and lupdate may not warn (a warning means texts it
    // cannot file under their context, where the translators would never find them).
    void everyTextHasATranslation_data()
    {
        QTest::addColumn<QString>("ts");
        QTest::addColumn<QString>("list");
        for (const Job &job : jobs())
            QTest::newRow(qPrintable(QFileInfo(job.ts).fileName())) << job.ts << job.list;
    }
    void everyTextHasATranslation()
    {
        QFETCH(QString, ts);
        QFETCH(QString, list);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QFileInfo(ts).fileName());
        QVERIFY(QFile::copy(ts, copy));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QProcess lupdate;
        QStringList args = QStringLiteral(ZV_LUPDATE_OPTIONS).split(u' ', Qt::SkipEmptyParts);
        args << QStringLiteral("@") + list << QStringLiteral("-ts") << copy;
        lupdate.start(QStringLiteral(ZV_LUPDATE), args);
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        const QString warnings = QString::fromLocal8Bit(lupdate.readAllStandardError()).trimmed();
        QCOMPARE(lupdate.exitCode(), 0);
        QVERIFY2(
            warnings.isEmpty(),
            qPrintable(QStringLiteral("lupdate cannot file these texts under their context:\n") +
                       warnings));

        const TsFile committed = readTs(ts);
        QVERIFY2(committed.error.isEmpty(), qPrintable(committed.error));
        const TsFile current = readTs(copy);
        QVERIFY2(current.error.isEmpty(), qPrintable(current.error));
        QVERIFY(!current.messages.isEmpty());

        QStringList missing;
        QStringList contextless;
        QSet<QString> inSources;
        for (const TsMessage &m : current.messages) {
            inSources.insert(m.context + u'\n' + m.source + u'\n' + m.comment);
            if (m.context.isEmpty())
                contextless << describe(m);
            if (m.unfinished || m.translations.contains(QString()))
                missing << describe(m);
        }
        QVERIFY2(contextless.isEmpty(),
                 qPrintable(QStringLiteral("Texts without a translation context:\n") +
                            contextless.join(u'\n')));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral(
                                "%1 text(s) of the interface have no Russian translation:\n%2\n")
                                .arg(missing.size())
                                .arg(missing.join(u'\n')) +
                            UpdateHint.arg(QFileInfo(ts).fileName())));

        // Texts the sources no longer use are harmless; the update target drops them.
        QStringList unused;
        for (const TsMessage &m : committed.messages) {
            if (!inSources.contains(m.context + u'\n' + m.source + u'\n' + m.comment))
                unused << describe(m);
        }
        if (!unused.isEmpty())
            qWarning().noquote()
                << "Texts no longer in the sources (update_translations drops them):\n"
                << unused.join(u'\n');
    }

    // A translation fills in the same arguments and names the same keys as its source text.
    void translationsKeepArgumentsAndKeys_data() { everyTextHasATranslation_data(); }
    void translationsKeepArgumentsAndKeys()
    {
        QFETCH(QString, ts);
        const TsFile file = readTs(ts);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QStringList wrong;
        for (const TsMessage &m : file.messages) {
            for (const QString &t : m.translations) {
                if (t.isEmpty())
                    continue;
                if (placeholders(t) != placeholders(m.source))
                    wrong << describe(m) + QStringLiteral(" -> \"%1\": arguments %2 instead of %3")
                                               .arg(t, placeholders(t).join(u' '),
                                                    placeholders(m.source).join(u' '));
                else if (keyHints(t) != keyHints(m.source))
                    wrong << describe(m) +
                                 QStringLiteral(" -> \"%1\": keys %2 instead of %3")
                                     .arg(t, keyHints(t).join(u' '), keyHints(m.source).join(u' '));
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The compiled files are in the resources under names start-up loads, so the program's own
    // translators answer every text of every context.
    void installedTranslatorsAnswerEveryText()
    {
        QStringList unanswered;
        for (const Job &job : jobs()) {
            const TsFile file = readTs(job.ts);
            QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
            for (const TsMessage &m : file.messages) {
                const QByteArray context = m.context.toUtf8();
                const QByteArray source = m.source.toUtf8();
                const QByteArray comment = m.comment.toUtf8();
                const bool plural = m.translations.size() > 1;
                const QString answer = QCoreApplication::translate(
                    context.constData(), source.constData(),
                    m.comment.isEmpty() ? nullptr : comment.constData(), plural ? 5 : -1);
                const QString expected = plural ? m.translations.value(2) : m.translations.value(0);
                if (!expected.isEmpty() &&
                    answer != QString(expected).replace(QLatin1String("%n"), QLatin1String("5")))
                    unanswered << describe(m) + QStringLiteral(" -> \"%1\"").arg(answer);
            }
        }
        QVERIFY2(unanswered.isEmpty(),
                 qPrintable(QStringLiteral("The installed translators do not answer:\n") +
                            unanswered.join(u'\n')));
    }

    // Dates and numbers take the words and form of the interface language; a language the
    // program does not speak gives English words with the locale's own formats.
    void interfaceLocale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Russian") << "ru_RU" << true << "ru_RU";
        QTest::newRow("English") << "en_US" << false << "en_US";
        QTest::newRow("British") << "en_GB" << false << "en_GB";
        QTest::newRow("German, untranslated") << "de_DE" << false << "en_DE";
        QTest::newRow("C") << "C" << false << "C";
    }
    void interfaceLocale()
    {
        QFETCH(QString, name);
        QFETCH(bool, translated);
        QFETCH(QString, chosen);
        QCOMPARE(Startup::interfaceLocale(name, translated).name(), chosen);
    }

    void documentsFormatInTheInterfaceLanguage()
    {
        QQmlEngine engine;
        QQmlComponent c(&engine);
        c.setData("import QtQuick\nQtObject {"
                  " property string locale: Qt.locale().name;"
                  " property string date: new Date(2026, 11, 13).toLocaleDateString(Qt.locale(), "
                  "Locale.LongFormat);"
                  " property string number: Number(1.5).toLocaleString(Qt.locale(), 'f', 2) }",
                  QUrl());
        QScopedPointer<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        QCOMPARE(o->property("locale").toString(), QStringLiteral("ru_RU"));
        QVERIFY2(o->property("date").toString().contains(QStringLiteral("декабря 2026")),
                 qPrintable(o->property("date").toString()));
        QCOMPARE(o->property("number").toString(), QStringLiteral("1,50"));
    }

    // The file and message dialogs are Qt's: their buttons speak the interface language too.
    void qtDialogsSpeakTheInterfaceLanguage()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QStringLiteral("&Сохранить"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Help"), QStringLiteral("Справка"));
    }

    // A text the documents show is written inside qsTr(), or lupdate never sees it. Literals that
    // read like words (a blank inside, or a capital and small letters) are texts; file names of
    // documents, key hints and lines marked "// untranslated: <why>" are not.
    void documentTextsAreTranslatable()
    {
        static const QRegularExpression literal(
            QStringLiteral("\"(?:[^\"\\\\\\n]|\\\\.)*\"|'(?:[^'\\\\\\n]|\\\\.)*'"));
        static const QRegularExpression insideTr(QStringLiteral(
            "qsTr(anslate)?\\(\\s*(\"(?:[^\"\\\\]|\\\\.)*\"\\s*,\\s*)?(\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*')"));
        static const QRegularExpression prose(
            QStringLiteral("[A-Za-z]{2,}\\s+[A-Za-z]|\\b[A-Z][a-z]{2,}"));
        static const QRegularExpression notText(
            QStringLiteral("^\\s*(import\\b|//|console\\.|objectName\\b)"));
        static const QRegularExpression keyHint(QStringLiteral("\\[[^\\]]*\\]"));
        QStringList found;
        QDirIterator it(QStringLiteral(ZV_QML_SOURCE_DIR),
                        {QStringLiteral("*.qml"), QStringLiteral("*.js")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            int lineNo = 0;
            for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
                ++lineNo;
                if (notText.match(raw).hasMatch() ||
                    raw.contains(QLatin1String("// untranslated:")))
                    continue;
                QString line = raw;
                line.replace(insideTr, QStringLiteral("qsTr()"));
                for (auto m = literal.globalMatch(line); m.hasNext();) {
                    QString value = m.next().captured();
                    value = value.mid(1, value.size() - 2);
                    if (value.endsWith(QLatin1String(".qml")) ||
                        value.endsWith(QLatin1String(".js")))
                        continue;
                    value.remove(keyHint);
                    if (prose.match(value).hasMatch())
                        found << QStringLiteral("    %1:%2: %3")
                                     .arg(QFileInfo(path).fileName())
                                     .arg(lineNo)
                                     .arg(raw.trimmed());
                }
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(
            found.isEmpty(),
            qPrintable(QStringLiteral("Texts outside qsTr() (wrap them, or mark a line of proper "
                                      "names or keys with \"// untranslated: <why>\"):\n") +
                       found.join(u'\n')));
    }

    // The window in Russian, every tab and side panel page as a user opens them: not one English
    // word but proper names.
    void shownTextsAreRussian_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("tab");
        QTest::newRow("capture, no project") << "captureUIisOn" << false << "";
        QTest::newRow("timing, no project") << "timingUIisOn" << false << "";
        QTest::newRow("capture, camera") << "captureUIisOn" << true << "cameraTab0";
        QTest::newRow("capture, layers") << "captureUIisOn" << true << "cameraTab1";
        QTest::newRow("capture, auto capture") << "captureUIisOn" << true << "cameraTab2";
        QTest::newRow("timing, animation") << "timingUIisOn" << true << "paneTab0";
        QTest::newRow("timing, sequence") << "timingUIisOn" << true << "paneTab1";
        QTest::newRow("timing, filters") << "timingUIisOn" << true << "paneTab2";
        QTest::newRow("timing, frame info") << "timingUIisOn" << true << "paneTab3";
        QTest::newRow("timing, video") << "timingUIisOn" << true << "paneTab4";
    }
    void shownTextsAreRussian()
    {
        QFETCH(QString, state);
        QFETCH(bool, camera);
        QFETCH(QString, tab);
        QTemporaryDir dir;
        std::unique_ptr<MainWindow> w;
        std::unique_ptr<zvtest::QmlWarningCollector> collector;
        if (camera) {
            QVERIFY(
                capfix::openConnected(dir.path(), QStringLiteral("фильм"), 5, true, w, collector));
        } else {
            collector = std::make_unique<zvtest::QmlWarningCollector>();
            w = uifix::openWindow();
            QVERIFY(w);
            collector->watch(w->engine());
        }
        w->global()->setMainTabsState(state);
        QCoreApplication::processEvents();
        if (!tab.isEmpty()) {
            QTRY_VERIFY(capfix::find(*w, tab) && capfix::find(*w, tab)->isVisible());
            QVERIFY(capfix::click(*w, tab));
        }
        // Let bindings, loaders and the camera's status settle.
        QTest::qWait(300);
        QStringList english;
        collectShownTexts(w->contentItem(), QString(), {w->global()->cameraName()}, english);
        english.removeDuplicates();
        QVERIFY2(english.isEmpty(),
                 qPrintable(QStringLiteral("English words in the Russian interface:\n") +
                            english.join(u'\n')));
        QVERIFY2(collector->warnings().isEmpty(), qPrintable(collector->warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
