// The camera settings controller without a window or a camera: what the pane shows, what is
// asked of the camera, and when the project's stored values change. Each row is a short script
// of what the user and the camera do, and what must follow.
#include "project/camerasettingscontroller.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

// The camera of the scripts: "iso", "shutterspeed" and "whitebalance" take the values listed,
// "aperture" is read only (a lens without electronic aperture), "focusmode" is free text.
QVariantList cameraRows(const QString &values)
{
    // Each comma-separated pair becomes key and value. The value is everything after the first
    // '=', so a value holding '=' stays whole. SkipEmptyParts makes an empty string yield no rows,
    // and a key given twice keeps its last value.
    QMap<QString, QString> now;
    for (const QString &pair : values.split(QLatin1Char(','), Qt::SkipEmptyParts))
        now.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    // Each tuple is key, choices and read-only flag. Rows come out in this table's order, not the
    // order of `values`, which lets the tests check that the controller puts the rows in its own
    // order.
    const QList<std::tuple<QString, QStringList, bool>> all{
        {QStringLiteral("focusmode"), {}, false}, // out of order: the pane sorts
        {QStringLiteral("iso"), {"100", "200", "400", "800"}, false},
        {QStringLiteral("shutterspeed"), {"1/100", "1/125", "1/250"}, false},
        {QStringLiteral("aperture"), {"f/2.8"}, true},
        {QStringLiteral("whitebalance"), {"Auto", "Daylight"}, false},
        {QStringLiteral("batterylevel"), {}, true}, // a key the pane does not show
    };
    QVariantList rows;
    // Only keys named in `values` become rows, so a reading can report part of the camera. For
    // example "iso=400" alone gives a single row.
    for (const auto &[key, choices, readOnly] : all) {
        if (!now.contains(key))
            continue;
        // The label is the key in upper case ("iso" gives "ISO"), so the tests can tell the
        // camera's label apart from the controller's own title.
        rows.append(QVariantMap{{"key", key},
                                {"label", key.toUpper()},
                                {"value", now.value(key)},
                                {"choices", choices},
                                {"readOnly", readOnly}});
    }
    return rows;
}

// QMap iterates in key order, so the result is sorted by key and matches how the "stored" column
// is written. For example {iso: 800, aperture: f/8} gives "aperture=f/8,iso=800", and an empty map
// gives "".
QString joined(const QMap<QString, QString> &map)
{
    QStringList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value();
    return out.join(QLatin1Char(','));
}

} // namespace

class TestCameraSettingsController : public QObject
{
    Q_OBJECT
private slots:
    // Each row feeds `scripts`: the steps, then the expected comma-joined results of every "set",
    // every request in the order emitted, the stored values joined by key, and the counts of
    // `edited` and `failed`.
    void scripts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("answers");  // what each "set" returned
        QTest::addColumn<QString>("requests"); // asked of the camera, in order
        QTest::addColumn<QString>("stored");   // the project's values at the end
        QTest::addColumn<int>("edits");        // project marked changed
        QTest::addColumn<int>("failures");     // messages for the camera's line

        // The camera's starting reading: every key of the scripted camera except the unshown
        // "batterylevel".
        const QString cam = QStringLiteral("iso=100,shutterspeed=1/125,aperture=f/2.8,"
                                           "whitebalance=Auto,focusmode=AF-S");
        // The plain round trip: the set is accepted, one request goes out, and the read-back that
        // shows the asked value stores it with a single edit.
        QTest::newRow("taken and read back")
            << QStringList{"tethered M", "read " + cam, "set iso 400", "read iso=400"} << "1"
            << "iso=400"
            << "iso=400" << 1 << 0;
        // The first read-back still shows the old 1/125 and is not taken as the answer. The next
        // one, 1/250, differs from what was asked (1/100) and is still the value stored.
        QTest::newRow("the camera rounds: the read-back value is kept")
            << QStringList{"tethered M", "read " + cam, "set shutterspeed 1/100",
                           "read shutterspeed=1/125,iso=100", "read shutterspeed=1/250"}
            << "1"
            << "shutterspeed=1/100"
            << "shutterspeed=1/250" << 1 << 0;
        // A refusal stores nothing, emits no edit and one failure, and the camera's unchanged
        // reading afterwards does not store anything either.
        QTest::newRow("refused: nothing stored, the message shown")
            << QStringList{"tethered M", "read " + cam, "set iso 800", "refuse iso", "read " + cam}
            << "1"
            << "iso=800"
            << "" << 0 << 1;
        // Here the refusal comes after a reading that still shows the old value. The later reading
        // of iso=800 must not be stored, so the refusal ends the pending edit for good.
        QTest::newRow("refused after the read-back")
            << QStringList{"tethered M",  "read " + cam, "set iso 800",
                           "read " + cam, "refuse iso",  "read iso=800"}
            << "1"
            << "iso=800"
            << "" << 0 << 1;
        // Two pending edits are both concluded by a single reading, and together they give only
        // one `edited` signal.
        QTest::newRow("two edits, read back together")
            << QStringList{"tethered M", "read " + cam, "set iso 200", "set whitebalance Daylight",
                           "read iso=200,whitebalance=Daylight"}
            << "1,1"
            << "iso=200,whitebalance=Daylight"
            << "iso=200,whitebalance=Daylight" << 1 << 0;
        // Four sets, each refused before anything is asked: "aperture" is read only, "flash" is
        // not a key of the camera, 12345 is not among the ISO choices, and the focus mode value is
        // empty.
        QTest::newRow("read only, unknown key, value not offered, empty value")
            << QStringList{"tethered M",   "read " + cam,   "set aperture f/2.8",
                           "set flash on", "set iso 12345", "set focusmode "}
            << "0,0,0,0"
            << ""
            << "" << 0 << 0;
        // "focusmode" has no choices, so any non-empty text is accepted and asked of the camera.
        QTest::newRow("free text") << QStringList{"tethered M", "read " + cam,
                                                  "set focusmode Manual", "read focusmode=Manual"}
                                   << "1"
                                   << "focusmode=Manual"
                                   << "focusmode=Manual" << 1 << 0;
        // Setting the value the camera already holds returns true and is stored at once, with no
        // request. Repeating it adds no second edit.
        QTest::newRow("the value the camera holds is kept without asking")
            << QStringList{"tethered M", "read " + cam, "set iso 100", "set iso 100"} << "1,1"
            << ""
            << "iso=100" << 1 << 0;
        // A set is refused when no camera is connected, and still refused after a connection
        // reported as not tethered, even once a reading has arrived.
        QTest::newRow("no camera, or a webcam")
            << QStringList{"set iso 400", "webcam", "read " + cam, "set iso 400"} << "0,0"
            << ""
            << "" << 0 << 0;
        // Disconnecting between the request and the read-back drops the pending edit. Reconnecting
        // the same model and reading the asked value then stores nothing.
        QTest::newRow("unplugged before the read-back")
            << QStringList{"tethered M", "read " + cam, "set iso 400",
                           "webcam",     "tethered M",  "read iso=400"}
            << "1"
            << "iso=400"
            << "" << 0 << 0;
        // setStored keeps all three values but asks the camera only for the one that differs and
        // is writable. Shutter speed already matches 1/125, and aperture is read only. No edit is
        // emitted.
        QTest::newRow("a project opened: no edit, its values asked of the camera")
            << QStringList{"tethered M", "read " + cam,
                           "store iso=800,shutterspeed=1/125,aperture=f/8"}
            << ""
            << "iso=800"
            << "aperture=f/8,iso=800,shutterspeed=1/125" << 0 << 0;
        // Values stored before any camera is connected make no request when the camera's first
        // reading arrives. They stay stored as given.
        QTest::newRow("a project opened before the camera: left to the connection")
            << QStringList{"store iso=800", "tethered M", "read " + cam} << ""
            << ""
            << "iso=800" << 0 << 0;
        // "store " gives empty settings while an edit waits. The edit's read-back then stores
        // nothing and emits no edit.
        QTest::newRow("a project left while an edit waits")
            << QStringList{"tethered M", "read " + cam, "set iso 400", "store ", "read iso=400"}
            << "1"
            << "iso=400"
            << "" << 0 << 0;
    }

    // Runs one script: each step's first word picks the controller call, and the rest of the step
    // is its argument.
    void scripts()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, answers);
        QFETCH(QString, requests);
        QFETCH(QString, stored);
        QFETCH(int, edits);
        QFETCH(int, failures);

        CameraSettingsController c;
        QSignalSpy edited(&c, &CameraSettingsController::edited);
        QSignalSpy failed(&c, &CameraSettingsController::failed);
        // `asked` records settingRequested in emission order as "key=value". `said` records each
        // setSetting result as "1" or "0".
        QStringList asked, said;
        connect(&c, &CameraSettingsController::settingRequested, this,
                [&](const QString &key, const QString &value) { asked << key + "=" + value; });
        for (const QString &step : steps) {
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            // section(' ', 1) keeps everything after the first space, so "read <pairs>" keeps its
            // whole list and "set focusmode " keeps an empty value.
            const QString rest = step.section(QLatin1Char(' '), 1);
            if (verb == QLatin1String("tethered")) {
                c.cameraConnected(true, rest);
            } else if (verb == QLatin1String("webcam")) {
                c.cameraConnected(false, QString());
            } else if (verb == QLatin1String("read")) {
                c.cameraRead(cameraRows(rest));
            } else if (verb == QLatin1String("set")) {
                // Key and value are split at the first space. For "set focusmode " this gives key
                // "focusmode" and an empty value.
                said << (c.setSetting(rest.section(QLatin1Char(' '), 0, 0),
                                      rest.section(QLatin1Char(' '), 1))
                             ? "1"
                             : "0");
            } else if (verb == QLatin1String("refuse")) {
                c.cameraRefused(rest, QStringLiteral("The camera refused it"));
            } else if (verb == QLatin1String("store")) {
                // An empty rest, as in "store ", yields settings with no values, which stands for
                // leaving the project.
                CameraSettings s;
                for (const QString &pair : rest.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    s.values.insert(pair.section('=', 0, 0), pair.section('=', 1));
                c.setStored(s);
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        QCOMPARE(said.join(QLatin1Char(',')), answers);
        QCOMPARE(asked.join(QLatin1Char(',')), requests);
        // Both sides go through `joined`, so the expected string must list keys in sorted order.
        QCOMPARE(joined(c.stored().values), stored);
        QCOMPARE(edited.size(), edits);
        QCOMPARE(failed.size(), failures);
        // The camera's side is shown as read, the project's keys marked.
        for (const QVariant &v : c.settings()) {
            const QVariantMap row = v.toMap();
            QCOMPARE(row.value("kept").toBool(),
                     c.stored().values.contains(row.value("key").toString()));
        }
        // toApply must hold one entry per stored value.
        QCOMPARE(c.toApply().size(), c.stored().values.size());
        // Once an edit has been stored, the stored settings name the tethered camera's model from
        // the "tethered M" step.
        if (edits > 0)
            QCOMPARE(c.stored().model, QStringLiteral("M"));
    }

    // Checks the pane's own row order and titles, and which changes of the camera's reading emit
    // settingsChanged.
    void rowsInThePanesOrderWithTheirTitles()
    {
        CameraSettingsController c;
        QSignalSpy changed(&c, &CameraSettingsController::settingsChanged);
        c.cameraConnected(true, QStringLiteral("M"));
        QCOMPARE(c.tethered(), true);
        QCOMPARE(c.model(), QStringLiteral("M"));
        c.cameraRead(cameraRows("focusmode=AF-S,iso=100,aperture=f/2.8,batterylevel=50%"));
        // The first reading emits settingsChanged exactly once, even though it holds four keys.
        QCOMPARE(changed.size(), 1);
        QStringList keys, titles;
        for (const QVariant &v : c.settings()) {
            keys << v.toMap().value("key").toString();
            titles << v.toMap().value("title").toString();
        }
        // The camera reported focusmode, iso, aperture and batterylevel. The pane shows iso,
        // aperture, focusmode and leaves out batterylevel.
        QCOMPARE(keys, (QStringList{"iso", "aperture", "focusmode"}));
        QCOMPARE(titles, (QStringList{"ISO", "Aperture", "Focus mode"}));
        // Index 1 is aperture because of the order checked just above.
        const QVariantMap aperture = c.settings().at(1).toMap();
        QCOMPARE(aperture.value("readOnly").toBool(), true);
        QCOMPARE(aperture.value("label").toString(), QStringLiteral("APERTURE"));
        QCOMPARE(aperture.value("choices").toStringList(), QStringList{"f/2.8"});
        // The same reading again changes nothing shown.
        c.cameraRead(cameraRows("focusmode=AF-S,iso=100,aperture=f/2.8"));
        QCOMPARE(changed.size(), 1);
        // Disconnecting clears the rows and the model and emits one more settingsChanged.
        c.cameraConnected(false, QString());
        QVERIFY(c.settings().isEmpty());
        QCOMPARE(changed.size(), 2);
        QVERIFY(c.model().isEmpty());
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCameraSettingsController)
#include "tst_camerasettingscontroller.moc"
