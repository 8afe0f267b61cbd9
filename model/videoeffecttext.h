#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

// The text form of the project's single video effect: "name=key=value:key=value...". These
// are pure functions; WebcamGlobal keeps the current text and calls them.
//
// A parsed effect is a map with "filter" (the effect text), "filtername" (the lower-case name)
// and one entry per option, all values as strings. An effect template (from the interface's
// effect list) has "filter" (a template text whose "[placeholder]" values the user's choices
// fill) and "variables" (one map per option: "propname", "selected", "prop" = the choices).
namespace VideoEffectText
{

struct Split {
    QString name;    // simplified, lower case; empty when the text holds no effect
    QString options; // everything after the first "="
};

// One option of the current effect scaled into an encoder's range for the render job.
struct Bound {
    QString key;
    QString prefix;
    QString suffix;
    double inMin = 0;
    double inMax = 0;
    double outMin = 0;
    double outMax = 0;
    double factor = 0;
};

// The name stands before the first "=", which must be at position 3 or later with something
// after it; otherwise both parts are empty.
Split split(const QString &text);

// The cleaning applied to every stored effect text: white space trimmed and simplified, and
// characters that have no place in an effect text removed (so "#000000" becomes "000000").
QString clean(const QString &text);

// Builds the parsed effect of a template. When the template names the same filter as
// currentEffect, the current option values are used instead of the template's, so the user's
// last values survive. The result's "filter" is the rebuilt text (not yet cleaned). An empty
// map means no effect; a map without "filtername" means the template names no filter.
QVariantMap parseTemplate(const QVariantMap &tmpl, const QString &currentEffect);

// Name, "=", then the options other than "filter"/"filtername" in key order joined with ":".
QString rebuild(const QVariantMap &parsed, const QString &name);

// The template of the list whose filter has the same name as currentEffect, with its "filter"
// replaced by currentEffect; an empty map when none matches or there is no current effect.
QVariantMap templateForEffect(const QVariantList &templates, const QString &currentEffect);

// The parsed effect's text with each bounded option scaled; empty when the parsed effect is
// not the filter filterName. An option whose input or output range is empty keeps its value.
QString scale(const QVariantMap &parsed, const QString &filterName, const QList<Bound> &bounds);

} // namespace VideoEffectText
