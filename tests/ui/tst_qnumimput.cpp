// The real-number input: typed text in the user's locale, limits, and steps from arrow keys
// and the wheel in a number-input document.
#include "itemscene.h"
#include "testsupport.h"
#include "ui/items/numbertext.h"
#include "ui/items/qnumimput.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A number input as the interface builds it: a field showing the value, arrow keys and wheel
// turns stepping it, typed text handed to the model when accepted.
const QByteArray numberDocument = R"(
import QtQuick
import QNumImput 1.0
import WheelArea 1.0
Item {
    width: 200; height: 60
    QNumImput {
        id: num
        objectName: "num"
        x: 0; y: 0; width: 200; height: 30
        minimum: 1; maximum: 10; step: 0.5; value: 2; defaultValue: 4
        Keys.onUpPressed: num.increase()
        Keys.onDownPressed: num.decrease()
        onValueChanged: field.text = num.valueText(2)
        WheelArea {
            anchors.fill: parent
            onVerticalWheel: (delta) => { if (delta > 0) num.increase(); else num.decrease() }
        }
    }
    TextInput {
        id: field
        objectName: "field"
        x: 0; y: 30; width: 200; height: 30
        onAccepted: num.setValueFromText(text)
    }
}
)";

// QTest types strings only into widgets; a window gets the characters one by one.
void typeText(QWindow *window, const QString &text)
{
    // Each character is sent as one key click of its Latin-1 code, so only text whose characters
    // have a Latin-1 form can be typed this way.
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Sets the default locale for a scope and restores the previous default on destruction, so a check
// that fails and returns early does not leave later tests in another locale.
class DefaultLocale
{
public:
    // QLocale() is read before setDefault, so it holds the default in force on entry.
    explicit DefaultLocale(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace

class TestQNumImput : public QObject
{
    Q_OBJECT
private slots:
    // NumberText::parse accepts surrounding blanks and a point in every locale, plus the locale's
    // own decimal comma. It rejects group separators, trailing letters, nan and inf, returning 0
    // with the flag false, so in de_DE "2.5" still reads as 2.5 but "1.000,5" is refused.
    void parsesTypedText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("C point") << "C" << "2.5" << true << 2.5;
        QTest::newRow("C blanks") << "C" << "  7 " << true << 7.0;
        QTest::newRow("C negative") << "C" << "-0.25" << true << -0.25;
        QTest::newRow("C comma refused") << "C" << "2,5" << false << 0.0;
        QTest::newRow("C empty") << "C" << "" << false << 0.0;
        QTest::newRow("C letters") << "C" << "abc" << false << 0.0;
        QTest::newRow("C trailing letters") << "C" << "2.5x" << false << 0.0;
        QTest::newRow("C not a number") << "C" << "nan" << false << 0.0;
        QTest::newRow("C infinite") << "C" << "inf" << false << 0.0;
        QTest::newRow("C group") << "C" << "1,000" << false << 0.0;
        QTest::newRow("de comma") << "de_DE" << "2,5" << true << 2.5;
        QTest::newRow("de point as fallback") << "de_DE" << "2.5" << true << 2.5;
        QTest::newRow("de group not a thousand") << "de_DE" << "1.000,5" << false << 0.0;
        QTest::newRow("de whole") << "de_DE" << "12" << true << 12.0;
        QTest::newRow("ru comma") << "ru_RU" << "0,75" << true << 0.75;
    }
    void parsesTypedText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // The flag starts opposite to the expected answer, so a parse that never writes it fails
        // the check.
        bool parsed = !ok;
        QCOMPARE(NumberText::parse(text, QLocale(locale), &parsed), value);
        QCOMPARE(parsed, ok);
    }

    void formatsInTheLocale()
    {
        // Formatting uses the locale's decimal sign but no group separator, so 1234.5 in German is
        // 1234,5, which parses back to the same value.
        QCOMPARE(NumberText::format(2.5, 2, QLocale(QStringLiteral("de_DE"))), QStringLiteral("2,50"));
        QCOMPARE(NumberText::format(1234.5, 1, QLocale(QStringLiteral("de_DE"))),
                 QStringLiteral("1234,5"));
        QCOMPARE(NumberText::format(1234.5, 1, QLocale::c()), QStringLiteral("1234.5"));
        const QLocale de(QStringLiteral("de_DE"));
        bool ok = false;
        QCOMPARE(NumberText::parse(NumberText::format(1234.5, 1, de), de, &ok), 1234.5);
        QVERIFY(ok);
    }

    void valueIsHeldWithinTheLimits()
    {
        QNumImput n;
        QSignalSpy values(&n, &QNumImput::valueChanged);
        // A default-constructed input holds values within 0..100, so 150 is stored as 100 and
        // announced.
        n.setValue(150);
        QCOMPARE(n.value(), 100.0);
        QCOMPARE(values.count(), 1);
        // 100 is now a repeat, yet it is announced again.
        n.setValue(100);
        QCOMPARE(values.count(), 2); // every write is announced
        n.setValue(-3);
        QCOMPARE(n.value(), 0.0);
        // After a NaN write the value reads 0.
        n.setValue(qQNaN());
        QCOMPARE(n.value(), 0.0);
        // The expected minimums stay within 0..100: -5 becomes 0 and 200 becomes 100.
        n.setMinimum(-5);
        QCOMPARE(n.minimum(), 0.0);
        n.setMinimum(200);
        QCOMPARE(n.minimum(), 100.0);
        n.setMinimum(10);
        // A maximum below the minimum is raised to it: 5 becomes 10, and later -1 becomes 0 once
        // the minimum is 0.
        n.setMaximum(5);
        QCOMPARE(n.maximum(), 10.0);
        n.setMinimum(0);
        n.setMaximum(-1);
        QCOMPARE(n.maximum(), 0.0);
    }

    void limitsDoNotRecheckTheValue()
    {
        QNumImput n;
        n.setValue(80);
        // Lowering the maximum below the stored value leaves 80 in place; only the next value
        // write holds it at 50.
        n.setMaximum(50);
        QCOMPARE(n.value(), 80.0);
        n.setValue(n.value());
        QCOMPARE(n.value(), 50.0);
    }

    void stepsAtTheLimits()
    {
        QNumImput n;
        n.setMinimum(2);
        n.setValue(2);
        n.setStep(0.5);
        QSignalSpy values(&n, &QNumImput::valueChanged);
        QSignalSpy manual(&n, &QNumImput::valueChangedManually);
        // A decrease at the minimum stays at 2 but still sends both change signals.
        n.decrease();
        QCOMPARE(n.value(), 2.0);
        QCOMPARE(values.count(), 1);
        QCOMPARE(manual.count(), 1);
        n.increase();
        QCOMPARE(n.value(), 2.5);
        // The default of 500 is held at 100 when restored, and restoring sends no
        // valueChangedManually.
        n.setDefaultValue(500);
        n.restoreDefaults();
        QCOMPARE(n.value(), 100.0);
        QCOMPARE(manual.count(), 2); // restoring is not a change by the user
    }

    void arrowKeysAndWheelStep()
    {
        zvtest::ItemScene scene(numberDocument);
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *num = scene.find<QNumImput>("num");
        QVERIFY(num);
        // The document's limits are 1..10, with step 0.5 from a start of 2; focus lets the arrow
        // keys reach the input's key handlers.
        num->forceActiveFocus();
        QSignalSpy manual(num, &QNumImput::valueChangedManually);

        QTest::keyClick(scene.view(), Qt::Key_Up);
        QCOMPARE(num->value(), 2.5);
        // The three downs go 2.5, 2, 1.5, 1, and each key press counts as a manual change, four in
        // all.
        QTest::keyClick(scene.view(), Qt::Key_Down);
        QTest::keyClick(scene.view(), Qt::Key_Down);
        QTest::keyClick(scene.view(), Qt::Key_Down);
        QCOMPARE(num->value(), 1.0); // held at the minimum
        QCOMPARE(manual.count(), 4);

        const QPoint over = scene.at(num, {100, 15});
        // A +120 delta is one notch up and steps by +0.5, so 1 goes to 1.5 and then 2, and one
        // notch down returns to 1.5.
        scene.wheel(over, {0, 120});
        scene.wheel(over, {0, 120});
        QCOMPARE(num->value(), 2.0);
        scene.wheel(over, {0, -120});
        QCOMPARE(num->value(), 1.5);
        // Thirty notches up from 1.5 would reach 16.5, but the value stops at 10; every notch
        // still counts as manual, giving 4 + 3 + 30.
        for (int i = 0; i < 30; ++i)
            scene.wheel(over, {0, 120});
        QCOMPARE(num->value(), 10.0); // held at the maximum
        QCOMPARE(manual.count(), 4 + 33);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }

    void typedEntryInACommaLocale()
    {
        // The default locale changes before the document is built, so valueText formats with a
        // decimal comma.
        DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
        zvtest::ItemScene scene(numberDocument);
        QVERIFY2(scene.ok(), qPrintable(scene.errorString()));
        auto *num = scene.find<QNumImput>("num");
        auto *field = scene.find("field");
        QVERIFY(num && field);
        num->increase();
        QCOMPARE(field->property("text").toString(), QStringLiteral("2,50"));

        QSignalSpy manual(num, &QNumImput::valueChangedManually);
        field->forceActiveFocus();
        // Clearing the field first makes the typed characters the whole entry; Return accepts it
        // and hands it to setValueFromText.
        field->setProperty("text", QString());
        typeText(scene.view(), QStringLiteral("7,25"));
        QTest::keyClick(scene.view(), Qt::Key_Return);
        QCOMPARE(num->value(), 7.25);
        QCOMPARE(manual.count(), 1);
        QCOMPARE(field->property("text").toString(), QStringLiteral("7,25"));

        // Beyond the maximum the field shows the corrected value.
        field->setProperty("text", QString());
        typeText(scene.view(), QStringLiteral("12,5"));
        QTest::keyClick(scene.view(), Qt::Key_Return);
        // 12,5 is above the maximum, so the value is held at 10, and the field, rewritten by
        // onValueChanged, shows 10,00.
        QCOMPARE(num->value(), 10.0);
        QCOMPARE(field->property("text").toString(), QStringLiteral("10,00"));

        // Text that is not a number changes nothing.
        field->setProperty("text", QString());
        typeText(scene.view(), QStringLiteral("zwei"));
        QTest::keyClick(scene.view(), Qt::Key_Return);
        QCOMPARE(num->value(), 10.0);
        // Only the first two entries counted as manual changes; the text that is not a number sent
        // nothing.
        QCOMPARE(manual.count(), 2);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

ZV_TEST_MAIN(TestQNumImput)
#include "tst_qnumimput.moc"
