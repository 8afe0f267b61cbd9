/*
 * Turns a video-effect template and the effect text in use into a map of option names to values,
 * and turns such a map back into text of the form "name=key=value:key=value". templateForEffect
 * finds the template whose filter names the same effect and gives it the current text.
 * parseTemplate splits the filter text, keeps the current options when the effect names match,
 * resolves each template variable to a chosen, current, default or colour value, and rebuilds the
 * filter text. scale maps options from input ranges to output ranges and rebuilds again. Unusable
 * parts are logged and skipped.
 */
#include "model/videoeffecttext.h"

#include <QColor>
#include <QStringList>

#include <cmath>

#include "core/textutils.h"
#include "model/webcamgloballog.h"

namespace VideoEffectText
{

namespace
{

// These two keys are reserved in the parsed map for the whole effect text and its name; every
// other key is an option.
const QString FilterKey = QStringLiteral("filter");
const QString FilterNameKey = QStringLiteral("filtername");

bool isList(const QVariant &v)
{
    // A string list counts as a list too, so prop and variables given that way still pass this
    // check.
    const int id = v.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

bool isMap(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantMap;
}

bool isIntegral(const QVariant &v)
{
    // Only these integer types count; a bool is not taken as integral here.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Option keys that would overwrite the parsed effect's own entries, or name nothing.
bool isUsableOptionKey(const QString &key)
{
    const QString k = key.trimmed();
    return !k.isEmpty() && k != FilterKey && k != FilterNameKey;
}

double truncate2(double v)
{
    // Cuts to two decimals toward zero: 1.239 becomes 1.23 and -1.239 becomes -1.23.
    return std::trunc(v * 100) / 100;
}

// The default of an option: the "value" of the first choice, numbers as integer text.
QString defaultValue(const QVariantMap &option)
{
    // Each failed step logs and returns an empty default, which resolveOption uses only when
    // nothing else is chosen.
    const QVariant props = option.value(QStringLiteral("prop"));
    if (!isList(props)) {
        qCDebug(lcGlobal) << QStringLiteral("We have props but cannot extract them. Type:%1")
                                 .arg(props.metaType().id());
        return QString();
    }
    const QVariantList list = props.toList();
    if (list.isEmpty()) {
        qCDebug(lcGlobal) << "No props provided";
        return QString();
    }
    if (!isMap(list.first())) {
        qCDebug(lcGlobal)
            << QStringLiteral("Found first default value but its (%1), not a Map as it should be")
                   .arg(list.first().metaType().id());
        return QString();
    }
    const QVariantMap first = list.first().toMap();
    const auto it = first.constFind(QStringLiteral("value"));
    if (it == first.cend()) {
        qCDebug(lcGlobal) << "Found a first default item but it has no 'value'";
        return QString();
    }
    // Integers become their decimal text. A double is cut toward zero and held within ±9e15 before
    // conversion, so 3.7 gives "3" and NaN gives empty text.
    if (isIntegral(*it))
        return QString::number(it->toLongLong());
    if (isFloating(*it)) {
        const double d = it->toDouble();
        return std::isfinite(d)
                   ? QString::number(qint64(qBound<double>(-9e15, std::trunc(d), 9e15)))
                   : QString();
    }
    if (it->metaType().id() == QMetaType::QString)
        return it->toString();
    qCDebug(lcGlobal) << QStringLiteral("Unsupported type of default value (%1) passed to "
                                        "parseAndApplySingleVideoEffect method")
                             .arg(it->metaType().id());
    return QString();
}

// Colour options are chosen as a hue: an int 0..359 (HSL saturation 230, lightness 128 of 255)
// or a fraction 0..1 (saturation 0.9, lightness 0.5). Script numbers arrive as doubles, so a
// double above 1 is taken as the int hue it stands for.
QString colourText(QVariant selected, const QString &chosen)
{
    // Text is tried as an int first, so "120" becomes hue 120 and "0.5" becomes the fraction 0.5;
    // text that is not a number keeps the chosen value.
    if (selected.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const QString s = selected.toString().trimmed();
        const int asInt = s.toInt(&ok);
        if (ok) {
            selected = asInt;
        } else {
            const double asDouble = s.toDouble(&ok);
            if (!ok)
                return chosen;
            selected = asDouble;
        }
    }
    if (isFloating(selected)) {
        const double d = selected.toDouble();
        if (!std::isfinite(d))
            return chosen;
        // Values up to 1 are fractions of the hue circle, so 0.5 is half way round; a negative
        // value is clamped to hue 0.
        if (d <= 1) {
            const float hue = float(qBound(0.0, d, 1.0));
            return QColor::fromHslF(hue, 0.9f, 0.5f).name();
        }
        // A larger double is cut to an integer, capped at 1e9, and then clamped to 359 below:
        // 200.7 gives hue 200 and 5000 gives 359.
        selected = qint64(qMin(std::trunc(d), 1e9));
    }
    if (isIntegral(selected)) {
        const int hue = int(qBound<qint64>(qint64(0), selected.toLongLong(), qint64(359)));
        return QColor::fromHsl(hue, 230, 128).name();
    }
    return chosen;
}

// Resolves one option of a template into (key, value); empty when the option is unusable.
QStringList resolveOption(const QVariantMap &option, const QVariantMap &parsed)
{
    // The default is used only when the selected value is empty and the parsed map holds no value
    // for the key.
    const QString fallback = defaultValue(option);
    const auto sel = option.constFind(QStringLiteral("selected"));
    if (sel == option.cend()) {
        qCDebug(lcGlobal) << "Property selected is not found in the array";
        return {};
    }
    const QVariant propname = option.value(QStringLiteral("propname"));
    if (propname.metaType().id() != QMetaType::QString) {
        qCDebug(lcGlobal) << QStringLiteral("Type of 'propname' is %1, type of 'selected' is %2")
                                 .arg(propname.metaType().id())
                                 .arg(sel->metaType().id());
        return {};
    }
    const QString key = propname.toString();
    const auto cur = parsed.constFind(key);
    if (cur == parsed.cend())
        qCDebug(lcGlobal) << "Parsed array does not contain property" << key;
    // A key missing from the parsed map leaves current empty, so the default takes over.
    const QString current = cur == parsed.cend() ? QString() : cur->toString();

    QVariant selected = *sel;
    QString chosen = selected.toString();
    // A non-empty selected value wins, then the value already parsed from the effect text, then
    // the template default; with selected empty and "5" parsed, the result is "5".
    if (chosen.isEmpty()) {
        chosen = current.isEmpty() ? fallback : current;
        selected = chosen;
    }
    // Only keys naming a colour are converted, and only from numbers or text; a value resolved to
    // text above, such as "90", reaches colourText as text.
    if (key.toLower().contains(QLatin1String("color")) &&
        (isIntegral(selected) || isFloating(selected) ||
         selected.metaType().id() == QMetaType::QString))
        chosen = colourText(selected, chosen);
    return {key, chosen};
}

} // namespace

Split split(const QString &text)
{
    // eq < 3 refuses names shorter than three characters, and a trailing "=" leaves no options, so
    // "ab=x" and "blur=" both give an empty split. The name is simplified and lower-cased, while
    // the options stay as written.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 3 || eq + 1 >= text.size())
        return {};
    return {text.left(eq).simplified().toLower(), text.mid(eq + 1)};
}

QString clean(const QString &text)
{
    // The option separators ":" and "=" must survive.
    return TextUtils::cleanStr(text, false, false);
}

QString rebuild(const QVariantMap &parsed, const QString &name)
{
    // Options come out in the map's key order, not their written order, and the reserved keys are
    // left out: {filter, filtername, b=2, a=1} under name "x" gives "x=a=1:b=2".
    QStringList options;
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it) {
        if (it.key() == FilterKey || it.key() == FilterNameKey)
            continue;
        options << it.key() + QLatin1Char('=') + it.value().toString();
    }
    return name + QLatin1Char('=') + options.join(QLatin1Char(':'));
}

QVariantMap parseTemplate(const QVariantMap &tmpl, const QString &currentEffect)
{
    if (tmpl.isEmpty()) {
        qCDebug(lcGlobal) << "parseAndApplySingleVideoEffect: No data";
        return {};
    }
    QVariantList variables;
    const auto vars = tmpl.constFind(QStringLiteral("variables"));
    // A missing variables entry is only logged, so the options from the filter text are still
    // parsed.
    if (vars == tmpl.cend() || !isList(*vars)) {
        qCDebug(lcGlobal) << "No values"
                          << QStringLiteral("Type: %1, exists: %2")
                                 .arg(vars == tmpl.cend() ? 0 : vars->metaType().id())
                                 .arg(vars != tmpl.cend());
    } else {
        variables = vars->toList();
    }
    const auto filter = tmpl.constFind(FilterKey);
    if (filter == tmpl.cend() || filter->metaType().id() != QMetaType::QString) {
        qCDebug(lcGlobal) << "No filter string. Return an empty map";
        return {};
    }
    const QString filterText = filter->toString();
    const Split fromTemplate = split(filterText);
    const Split fromCurrent = split(currentEffect);
    // The current effect's options replace the template's only when both name the same effect,
    // which keeps the values already in use for that effect.
    const QString options =
        fromTemplate.name == fromCurrent.name ? fromCurrent.options : fromTemplate.options;

    // The filter key goes in first, so the early return below still carries the original text.
    QVariantMap result{{FilterKey, filterText}};
    if (fromTemplate.name.isEmpty()) {
        qCDebug(lcGlobal) << "Video filter name is empty. Cannot continue";
        return result;
    }
    result.insert(FilterNameKey, fromTemplate.name);

    // An option such as "k=a=b" splits into three pieces and is dropped, and one without "=" is
    // skipped without a log line.
    for (const QString &part : options.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!part.contains(QLatin1Char('=')))
            continue;
        const QStringList pieces = part.split(QLatin1Char('='));
        if (pieces.size() != 2) {
            qCDebug(lcGlobal) << "Too much values in: " << part;
            continue;
        }
        if (!isUsableOptionKey(pieces.at(0))) {
            qCDebug(lcGlobal) << "Option key ignored: " << part;
            continue;
        }
        QString value = pieces.at(1);
        if (value.contains(QLatin1Char('[')) || value.contains(QLatin1Char(']')))
            value.clear(); // a placeholder the user's choice fills
        result.insert(pieces.at(0), value);
    }

    for (const QVariant &v : std::as_const(variables)) {
        if (!isMap(v))
            continue;
        QVariantMap option = v.toMap();
        // A variable without selected gets an empty one, so resolveOption falls through to the
        // parsed or default value instead of refusing it.
        if (!option.contains(QStringLiteral("selected")))
            option.insert(QStringLiteral("selected"), QString());
        // Each variable is resolved against the options inserted so far, including those written
        // by earlier variables.
        const QStringList resolved = resolveOption(option, result);
        if (resolved.size() != 2) {
            qCDebug(lcGlobal) << "Wrong ret value from processFilterProperty";
            continue;
        }
        if (!isUsableOptionKey(resolved.at(0))) {
            qCDebug(lcGlobal) << "Option key ignored: " << resolved.at(0);
            continue;
        }
        result.insert(resolved.at(0), resolved.at(1));
    }
    // The filter text is rebuilt from the final map, so resolved variables and cleared
    // placeholders both appear in it.
    result.insert(FilterKey, rebuild(result, fromTemplate.name));
    return result;
}

QVariantMap templateForEffect(const QVariantList &templates, const QString &currentEffect)
{
    // A current effect without a usable name matches no template.
    const QString name = split(currentEffect).name;
    if (name.isEmpty())
        return {};
    for (const QVariant &v : templates) {
        if (!isMap(v))
            continue;
        QVariantMap tmpl = v.toMap();
        const QVariant filter = tmpl.value(FilterKey);
        if (filter.metaType().id() != QMetaType::QString || filter.toString().isEmpty())
            continue;
        if (split(filter.toString()).name == name) {
            // The returned copy carries the current text as its filter, so parsing it keeps the
            // option values now in use.
            tmpl.insert(FilterKey, currentEffect);
            return tmpl;
        }
    }
    return {};
}

QString scale(const QVariantMap &parsed, const QString &filterName, const QList<Bound> &bounds)
{
    const auto nameIt = parsed.constFind(FilterNameKey);
    if (nameIt == parsed.cend()) {
        qCDebug(lcGlobal) << "boundEffectValue: 'filtername' property not found";
        return QString();
    }
    // The stored name is lower-cased before the comparison but filterName is not, so filterName
    // must already be in lower case to match.
    if (nameIt->toString().toLower() != filterName) {
        qCDebug(lcGlobal).noquote() << "boundEffectValue: filter '" + filterName + "' not found";
        return QString();
    }
    QVariantMap effect = parsed;
    for (const Bound &b : bounds) {
        const auto it = effect.find(b.key);
        if (it == effect.end()) {
            qCDebug(lcGlobal).noquote()
                << "boundEffectValue: filter property \"" + b.key + "\" not found";
            continue;
        }
        // A bound with a prefix or suffix only wraps the text value and is never scaled.
        if (!b.prefix.isEmpty() || !b.suffix.isEmpty()) {
            if (it->metaType().id() != QMetaType::QString) {
                qCDebug(lcGlobal).noquote() << "boundEffectValue: property \"" + b.key +
                                                   "\" supposed to be a string but its not";
                continue;
            }
            *it = b.prefix + it->toString() + b.suffix;
            continue;
        }
        bool ok = false;
        // Values are read from their text form, so a number stored as text, such as "0.5", is
        // scaled too.
        const double value = it->toString().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            qCDebug(lcGlobal).noquote()
                << "boundEffectValue: filter property " + b.key + " is not a number";
            continue;
        }
        // An empty range has no scale: the option keeps its value instead of dividing by zero.
        const double inWidth = b.inMax - b.inMin;
        const double outWidth = b.outMax - b.outMin;
        if (!(inWidth > 0)) {
            qCDebug(lcGlobal) << "boundEffectValue: wrong inpMin or inpMax values set";
            continue;
        }
        if (!(outWidth > 0)) {
            qCDebug(lcGlobal) << "boundEffectValue: wrong outMin or outMax values set";
            continue;
        }
        // With input 0..100, output 0..20 and value 37.129: it is cut to 37.12, scaled to 7.424,
        // cut to 7.42, and a factor of 0.5 then gives 3.71.
        const double v = truncate2(qBound(b.inMin, value, b.inMax));
        double scaled = b.outMin + (v - b.inMin) * outWidth / inWidth;
        scaled = truncate2(qBound(b.outMin, scaled, b.outMax));
        // A factor outside (0, 1] is ignored.
        if (b.factor > 0 && b.factor <= 1)
            scaled *= b.factor;
        *it = scaled;
    }
    // Options not named in bounds keep their values, and the whole effect is rebuilt under
    // filterName.
    return rebuild(effect, filterName);
}

} // namespace VideoEffectText
