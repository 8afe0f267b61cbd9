// The video-effect text: splitting, cleaning, building the effect from a dialog template,
// reading the current effect back and scaling it for an encoder, both as pure functions and
// through WebcamGlobal's stored effect.
#include "model/videoeffecttext.h"
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QColor>
#include <QSignalSpy>
#include <QtTest>

// Lets QTest::addColumn and QFETCH carry VideoEffectText::Bound values inside a QVariant, which
// the boundEffectValue data table needs.
Q_DECLARE_METATYPE(VideoEffectText::Bound)

namespace
{

// The dialog's filter text for normalize. Its colours carry a '#' that the stored effect must
// lose, and [smoothing] marks where the chosen smoothing goes. The two adjacent literals join into
// independence=1.0.
const QString NormalizeTemplate =
    QStringLiteral("normalize=blackpt=#000000:whitept=#ffffff:smoothing=[smoothing]:independence=1."
                   "0:strength=1.0");

// Builds one template variable entry. "selected" is added only for a valid QVariant, so QVariant()
// leaves the key out, while an empty QString is valid and adds an empty selection.
QVariantMap option(const QString &name, const QVariant &selected, const QVariantList &choices)
{
    QVariantMap o{{"propname", name}, {"prop", choices}, {"displayname", name}};
    if (selected.isValid())
        o.insert("selected", selected);
    return o;
}

// Wraps each raw value as a {value, comment} map. The first entry is the default that an empty
// selection falls back to.
QVariantList choices(const QVariantList &values)
{
    QVariantList list;
    for (const QVariant &v : values)
        list << QVariantMap{{"value", v}, {"comment", "choice"}};
    return list;
}

// The default argument is an empty QString, which is a valid QVariant. The option therefore gets
// an empty selection, and smoothing falls back to the first choice, 2.
QVariantMap normalizeTemplate(const QVariant &smoothing = QString())
{
    return {{"filter", NormalizeTemplate},
            {"comment", "Normalize"},
            {"variables", QVariantList{option("smoothing", smoothing, choices({2, 5, 10}))}}};
}

// A template with one colour option whose only choice, 00ff00, is the fallback for an empty
// selection.
QVariantMap chromakeyTemplate(const QVariant &colour)
{
    return {{"filter", "chromakey=color=[color]:similarity=0.1"},
            {"variables", QVariantList{option("color", colour, choices({"00ff00"}))}}};
}

// What normalizeTemplate() with no selection is stored as. The '#' signs are removed, the options
// are sorted by key (blackpt, independence, smoothing, strength, whitept), and smoothing is taken
// from the first choice, 2.
const QString NormalizeText = QStringLiteral(
    "normalize=blackpt=000000:independence=1.0:smoothing=2:strength=1.0:whitept=ffffff");

} // namespace

class TestVideoEffectText : public QObject
{
    Q_OBJECT

private slots:
    // A name needs at least three characters before the first '=' and something after it: "ab=c=1"
    // gives "" while "cas=strength=0.5" gives "cas". Surrounding blanks are trimmed and the name
    // is lower-cased ("  GBlur  " → "gblur").
    void filterName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("gblur") << "gblur=sigma=0.5:steps=1"
                               << "gblur";
        QTest::newRow("three letters") << "cas=strength=0.5"
                                       << "cas";
        QTest::newRow("= at position 2") << "ab=c=1"
                                         << "";
        QTest::newRow("ends after =") << "gblur="
                                      << "";
        QTest::newRow("no =") << "gblur"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("case and blanks") << "  GBlur  =sigma=1"
                                         << "gblur";
    }
    void filterName()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        WebcamGlobal g;
        // WebcamGlobal's helper and VideoEffectText::split are checked against the same rows, so
        // they must agree on every case, including the rejected ones.
        QCOMPARE(g.getFilterName(text), name);
        QCOMPARE(VideoEffectText::split(text).name, name);
    }

    // clean() drops '#' and the listed punctuation, comma included. It keeps '=', ':', ';', '|'
    // and '*'. It trims the text and collapses each run of white space to one blank.
    void clean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("colour hash") << "blackpt=#000000"
                                     << "blackpt=000000";
        QTest::newRow("separators kept") << "a=b:c=d;e|f*g"
                                         << "a=b:c=d;e|f*g";
        QTest::newRow("white space") << "  a =  b  "
                                     << "a = b";
        QTest::newRow("removed") << "{}#!~()+/\\$@^&?[]<>`'\",x"
                                 << "x";
    }
    void clean()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QCOMPARE(VideoEffectText::clean(text), cleaned);
    }

    // Options come out in QVariantMap key order, where uppercase sorts before lowercase, so B
    // precedes a and b. The "filter" and "filtername" entries are left out, and the filter name
    // comes from the second argument, not from the map.
    void rebuildUsesKeyOrder()
    {
        const QVariantMap parsed{
            {"filter", "x"}, {"filtername", "eq"}, {"b", "2"}, {"B", "1"}, {"a", 3}};
        QCOMPARE(VideoEffectText::rebuild(parsed, "eq"), QStringLiteral("eq=B=1:a=3:b=2"));
    }

    // The stored gblur effect is replaced by the normalize template. The stored text and its
    // parsed copy are cleaned, but the returned map keeps the '#' both in option values and in its
    // "filter" entry. Each of the four signals fires exactly once for the single apply.
    void applyingATemplateStoresTheCleanText()
    {
        WebcamGlobal g;
        g.setVideoEffectsString("gblur=sigma=2");
        QSignalSpy text(&g, &WebcamGlobal::videoEffectsStringChanged);
        QSignalSpy parsedText(&g, &WebcamGlobal::videoEffectsStringParsedChanged);
        QSignalSpy apply(&g, &WebcamGlobal::applyPostProcessEffectsChanged);
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        const QVariantMap parsed = g.parseAndApplySingleVideoEffect(normalizeTemplate());
        QCOMPARE(g.videoEffectsString(), NormalizeText);
        QCOMPARE(g.videoEffectsStringParsed(), NormalizeText);
        QCOMPARE(parsed.value("filtername").toString(), QStringLiteral("normalize"));
        QCOMPARE(parsed.value("smoothing").toString(), QStringLiteral("2"));
        QCOMPARE(parsed.value("blackpt").toString(), QStringLiteral("#000000"));
        QCOMPARE(parsed.value("filter").toString(),
                 QStringLiteral("normalize=blackpt=#000000:independence=1.0:smoothing=2:"
                                "strength=1.0:whitept=#ffffff"));
        QCOMPARE(text.count(), 1);
        QCOMPARE(parsedText.count(), 1);
        QCOMPARE(apply.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // When the stored effect already uses the template's filter, its current values win over the
    // template's defaults, so the first apply rewrites nothing.
    void reapplyingKeepsTheCurrentValues()
    {
        WebcamGlobal g;
        g.setVideoEffectsString(
            "normalize=blackpt=111111:independence=0.5:smoothing=7:strength=0.8:whitept=eeeeee");
        g.parseAndApplySingleVideoEffect(normalizeTemplate());
        QCOMPARE(g.videoEffectsString(),
                 QStringLiteral("normalize=blackpt=111111:independence=0.5:smoothing=7:"
                                "strength=0.8:whitept=eeeeee"));
        // A selection replaces the current value of its option only.
        g.parseAndApplySingleVideoEffect(normalizeTemplate(10));
        QCOMPARE(g.videoEffectsString(),
                 QStringLiteral("normalize=blackpt=111111:independence=0.5:smoothing=10:"
                                "strength=0.8:whitept=eeeeee"));
    }

    // With arguments (true, false) nothing is stored. With (false, true) the text is stored, but
    // no signal fires and the parsed copy stays empty until setVideoEffectsStringParsed() copies
    // the current text across.
    void silentAndDryRuns()
    {
        WebcamGlobal g;
        QSignalSpy text(&g, &WebcamGlobal::videoEffectsStringChanged);
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        g.parseAndApplySingleVideoEffect(normalizeTemplate(), true, false);
        QCOMPARE(g.videoEffectsString(), QString());
        g.parseAndApplySingleVideoEffect(normalizeTemplate(), false, true);
        QCOMPARE(g.videoEffectsString(), NormalizeText);
        QCOMPARE(g.videoEffectsStringParsed(), QString());
        QCOMPARE(text.count(), 0);
        QCOMPARE(changed.count(), 0);
        g.setVideoEffectsStringParsed();
        QCOMPARE(g.videoEffectsStringParsed(), NormalizeText);
    }

    // Empty, filterless and non-text-filter templates return an empty map. A filter whose name is
    // too short ("ab") returns a map holding only its "filter" entry. In every row the stored
    // effect stays as it was.
    void unusableTemplates_data()
    {
        QTest::addColumn<QVariantMap>("tmpl");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("empty") << QVariantMap() << QVariantMap();
        QTest::newRow("no filter") << QVariantMap{{"variables", QVariantList()}} << QVariantMap();
        QTest::newRow("filter not text") << QVariantMap{{"filter", 5}} << QVariantMap();
        QTest::newRow("no name") << QVariantMap{{"filter", "ab=1"}}
                                 << QVariantMap{{"filter", "ab=1"}};
    }
    void unusableTemplates()
    {
        QFETCH(QVariantMap, tmpl);
        QFETCH(QVariantMap, expected);
        WebcamGlobal g;
        g.setVideoEffectsString("gblur=sigma=2");
        QCOMPARE(g.parseAndApplySingleVideoEffect(tmpl), expected);
        QCOMPARE(g.videoEffectsString(), QStringLiteral("gblur=sigma=2"));
    }

    // Segments with two '=' (b=2=3), with none (flag), or empty (between "::") are dropped. The
    // "variables" entry is not a list, so nothing fills [x], and c is kept with an empty value.
    void oddOptionsAreSkipped()
    {
        const QVariantMap parsed = VideoEffectText::parseTemplate(
            {{"filter", "exposure=a=1:b=2=3:flag::c=[x]"}, {"variables", "not a list"}}, QString());
        QCOMPARE(parsed.value("a").toString(), QStringLiteral("1"));
        QVERIFY(!parsed.contains("b"));
        QVERIFY(!parsed.contains("flag"));
        QCOMPARE(parsed.value("c").toString(), QString()); // placeholder without a choice
        QCOMPARE(parsed.value("filter").toString(), QStringLiteral("exposure=a=1:c="));
    }

    // Options named like the reserved map keys, or with an empty or blank name, must not overwrite
    // the filter name taken from the filter text.
    void reservedOptionNamesInATemplateAreIgnored_data()
    {
        QTest::addColumn<QString>("propname");
        QTest::newRow("filtername") << "filtername";
        QTest::newRow("filter") << "filter";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << " ";
    }
    void reservedOptionNamesInATemplateAreIgnored()
    {
        QFETCH(QString, propname);
        WebcamGlobal g;
        // Variables are matched by option key (sigma), not by the bracketed text [s]. The
        // non-empty selection "4" wins over the first choice, 1.
        const QVariantMap parsed = g.parseAndApplySingleVideoEffect(
            {{"filter", "gblur=sigma=[s]"},
             {"variables", QVariantList{option(propname, "cas", choices({"cas"})),
                                        option("sigma", "4", choices({1}))}}});
        QCOMPARE(parsed.value("filtername").toString(), QStringLiteral("gblur"));
        QCOMPARE(g.videoEffectsString(), QStringLiteral("gblur=sigma=4"));
    }

    // An empty selection takes the first choice's value, and a double is truncated (2.9 → "2").
    // Without a usable first choice (none, not a map, or no "value") the option is empty.
    void optionDefaults_data()
    {
        QTest::addColumn<QVariantList>("props");
        QTest::addColumn<QString>("value");
        QTest::newRow("int") << choices({3}) << "3";
        QTest::newRow("double truncated") << choices({2.9}) << "2";
        QTest::newRow("text") << choices({"fast"}) << "fast";
        QTest::newRow("no choices") << QVariantList() << "";
        QTest::newRow("choice not a map") << QVariantList{5} << "";
        QTest::newRow("choice without value") << QVariantList{QVariantMap{{"x", 1}}} << "";
    }
    void optionDefaults()
    {
        QFETCH(QVariantList, props);
        QFETCH(QString, value);
        const QVariantMap parsed = VideoEffectText::parseTemplate(
            {{"filter", "gblur=sigma=[s]"},
             {"variables", QVariantList{option("sigma", "", props)}}},
            QString());
        QCOMPARE(parsed.value("sigma").toString(), value);
    }

    // A propname that is not text (12) and a list entry that is not a map (7) are both skipped, so
    // the literal sigma=1 from the filter survives.
    void optionWithoutNameIsSkipped()
    {
        QVariantMap bad = option("sigma", "4", choices({1}));
        bad.insert("propname", 12);
        const QVariantMap parsed = VideoEffectText::parseTemplate(
            {{"filter", "gblur=sigma=1"}, {"variables", QVariantList{bad, 7}}}, QString());
        QCOMPARE(parsed.value("sigma").toString(), QStringLiteral("1"));
    }

    // Integral selections, whether int, double or text, act as a hue in 0..359 with saturation 230
    // and lightness 128, clamped at both ends (400 → 359, -4 → 0). Fractional ones act as a hue
    // fraction with saturation 0.9 and lightness 0.5, and negatives are clamped to 0. Other text
    // is kept as written, and an empty selection falls back to 00ff00.
    void colourSelections_data()
    {
        QTest::addColumn<QVariant>("selected");
        QTest::addColumn<QString>("colour");
        const QString hue120 = QColor::fromHsl(120, 230, 128).name();
        QTest::newRow("int 120") << QVariant(120) << hue120;
        QTest::newRow("script number 120.0") << QVariant(120.0) << hue120;
        QTest::newRow("text 120") << QVariant("120") << hue120;
        QTest::newRow("int bounded") << QVariant(400) << QColor::fromHsl(359, 230, 128).name();
        QTest::newRow("negative int") << QVariant(-4) << QColor::fromHsl(0, 230, 128).name();
        QTest::newRow("double 0.5") << QVariant(0.5) << QColor::fromHslF(0.5f, 0.9f, 0.5f).name();
        QTest::newRow("text 0.5") << QVariant("0.5") << QColor::fromHslF(0.5f, 0.9f, 0.5f).name();
        QTest::newRow("negative double")
            << QVariant(-0.5) << QColor::fromHslF(0, 0.9f, 0.5f).name();
        QTest::newRow("colour text kept") << QVariant("ff00ff") << "ff00ff";
        QTest::newRow("no selection: default") << QVariant("") << "00ff00";
    }
    void colourSelections()
    {
        QFETCH(QVariant, selected);
        QFETCH(QString, colour);
        WebcamGlobal g;
        const QVariantMap parsed = g.parseAndApplySingleVideoEffect(chromakeyTemplate(selected));
        QCOMPARE(parsed.value("color").toString(), colour);
        // The stored effect carries the colour without its '#', while the returned map keeps
        // QColor::name()'s "#rrggbb" form.
        QCOMPARE(g.videoEffectsString(), QStringLiteral("chromakey=color=") +
                                             QString(colour).remove('#') +
                                             QStringLiteral(":similarity=0.1"));
    }

    // A non-map entry and the template with an empty filter are passed over without failing. With
    // no stored effect the result is empty and nothing is written.
    void currentEffectAgainstTheTemplateList()
    {
        WebcamGlobal g;
        const QVariantList templates{QString("not a map"), QVariantMap{{"filter", ""}},
                                     chromakeyTemplate(""), normalizeTemplate()};
        QSignalSpy text(&g, &WebcamGlobal::videoEffectsStringChanged);
        QCOMPARE(g.parseCurrentVideoEffect(templates), QVariantMap());
        QCOMPARE(g.videoEffectsString(), QString());

        g.setVideoEffectsString("normalize=whitept=ffffff:smoothing=5");
        text.clear();
        const QVariantMap parsed = g.parseCurrentVideoEffect(templates);
        QCOMPARE(parsed.value("filtername").toString(), QStringLiteral("normalize"));
        QCOMPARE(parsed.value("smoothing").toString(), QStringLiteral("5"));
        // The rewrite sorts the options by key, so smoothing moves ahead of whitept. Options
        // missing from the stored text are not filled in from the template.
        QCOMPARE(g.videoEffectsString(), QStringLiteral("normalize=smoothing=5:whitept=ffffff"));
        QCOMPARE(text.count(), 0); // rewritten silently
        // A true second argument makes the same rewrite announce itself once.
        g.parseCurrentVideoEffect(templates, true);
        QCOMPARE(text.count(), 1);

        g.setVideoEffectsString("deflicker=size=5");
        // A stored filter that no template in the list names gives an empty map.
        QCOMPARE(g.parseCurrentVideoEffect(templates), QVariantMap());
    }

    // ---- Scaling for an encoder ----

    void boundEffectValue_data()
    {
        // Each Bound is listed as option key, prefix, suffix, input low and high, output low and
        // high, then factor. A value maps linearly from the input range to the output range: 5 in
        // 0..10 becomes 50 in 0..100, and 15 in 10..20 becomes 150 in 100..200. The input is
        // clamped first (50 → 10 → 1). A factor in (0, 1] then multiplies (50 × 0.5 = 25). Results
        // keep two decimals (1/3 → 0.33).
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<VideoEffectText::Bound>("bound");
        QTest::addColumn<QString>("expected");
        using B = VideoEffectText::Bound;
        QTest::newRow("scaled") << "gblur=sigma=5:steps=1"
                                << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0}
                                << "gblur=sigma=50:steps=1";
        QTest::newRow("input bounded")
            << "gblur=sigma=50"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 1, 0} << "gblur=sigma=1";
        QTest::newRow("factor") << "gblur=sigma=5"
                                << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0.5}
                                << "gblur=sigma=25";
        QTest::newRow("factor out of (0, 1] ignored")
            << "gblur=sigma=5"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 2} << "gblur=sigma=50";
        QTest::newRow("two decimals")
            << "gblur=sigma=1"
            << "gblur" << B{"sigma", {}, {}, 0, 3, 0, 1, 0} << "gblur=sigma=0.33";
        QTest::newRow("offset ranges")
            << "exposure=gamma=15"
            << "exposure" << B{"gamma", {}, {}, 10, 20, 100, 200, 0} << "exposure=gamma=150";
        // A zero-width range leaves 40 unscaled, yet the prefix and suffix still wrap it, giving
        // '40'.
        QTest::newRow("prefix and suffix")
            << "colorize=hue=40"
            << "colorize" << B{"hue", "'", "'", 0, 0, 0, 0, 0} << "colorize=hue='40'";
        // An empty range has no scale: the value stays as it was.
        QTest::newRow("empty input range")
            << "gblur=sigma=5"
            << "gblur" << B{"sigma", {}, {}, 3, 3, 0, 100, 0} << "gblur=sigma=5";
        // An output range given high-to-low counts as unusable, so the value stays 5.
        QTest::newRow("reversed output range")
            << "gblur=sigma=5"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 9, 1, 0} << "gblur=sigma=5";
        QTest::newRow("not a number")
            << "gblur=sigma=abc"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "gblur=sigma=abc";
        QTest::newRow("missing option")
            << "gblur=steps=1"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "gblur=steps=1";
        // A bound for a different filter name yields an empty string, not the unchanged effect.
        QTest::newRow("other filter") << "gblur=sigma=5"
                                      << "cas" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "";
        QTest::newRow("no effect") << ""
                                   << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "";
        // Option keys that would replace the effect's own entries, or name nothing, are ignored.
        QTest::newRow("option named filtername")
            << "gblur=filtername=cas:sigma=5"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "gblur=sigma=50";
        // As with filtername above, the offending segment is dropped from the result, not just
        // left unscaled.
        QTest::newRow("option named filter")
            << "gblur=filter=cas:sigma=5"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "gblur=sigma=50";
        QTest::newRow("option without a key")
            << "gblur==3:sigma=5"
            << "gblur" << B{"sigma", {}, {}, 0, 10, 0, 100, 0} << "gblur=sigma=50";
    }
    void boundEffectValue()
    {
        QFETCH(QString, effect);
        QFETCH(QString, filter);
        QFETCH(VideoEffectText::Bound, bound);
        QFETCH(QString, expected);
        WebcamGlobal g;
        g.setVideoEffectsString(effect);
        QSignalSpy text(&g, &WebcamGlobal::videoEffectsStringChanged);
        // boundEffectValue returns the scaled text; the spy shows that the stored effect is not
        // rewritten.
        QCOMPARE(g.boundEffectValue(filter, {bound}), expected);
        QCOMPARE(text.count(), 0);
    }
};

ZV_TEST_MAIN(TestVideoEffectText)
#include "tst_videoeffecttext.moc"
