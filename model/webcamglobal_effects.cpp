// The video-effect text of WebcamGlobal: the stored effect and the operations of the
// video-effects dialog. The text handling itself is VideoEffectText.
#include "model/webcamglobal.h"

// The cleaned text is always stored, but only an announced store also copies it into
// videoEffectsStringParsed and emits the signals. A silent store leaves the parsed string
// unchanged until setVideoEffectsStringParsed copies it over.
void WebcamGlobal::storeVideoEffectsString(const QString &text, bool announce)
{
    const QString cleaned = VideoEffectText::clean(text);
    m_v.videoEffectsString = cleaned;
    if (!announce)
        return;
    emit videoEffectsStringChanged();
    emit changed();
    m_v.videoEffectsStringParsed = cleaned;
    emit videoEffectsStringParsedChanged();
    emit applyPostProcessEffectsChanged();
}

void WebcamGlobal::setVideoEffectsString(const QString &v)
{
    storeVideoEffectsString(v, true);
}

void WebcamGlobal::setVideoEffectsStringParsed()
{
    // Copies the stored string as it stands; it was already cleaned when stored.
    m_v.videoEffectsStringParsed = m_v.videoEffectsString;
    emit videoEffectsStringParsedChanged();
}

QString WebcamGlobal::getFilterName(const QString &str) const
{
    return VideoEffectText::split(str).name;
}

QVariantMap WebcamGlobal::parseAndApplySingleVideoEffect(const QVariantMap &obj,
                                                         bool fireUpdateSignal,
                                                         bool updateEffectsString)
{
    const QVariantMap parsed = VideoEffectText::parseTemplate(obj, m_v.videoEffectsString);
    // A result without "filtername" comes back unchanged and leaves the stored string untouched.
    if (!parsed.contains(QStringLiteral("filtername")))
        return parsed;
    if (updateEffectsString)
        storeVideoEffectsString(parsed.value(QStringLiteral("filter")).toString(),
                                fireUpdateSignal);
    return parsed;
}

QVariantMap WebcamGlobal::parseCurrentVideoEffect(const QVariantList &obj, bool fireUpdateEvent)
{
    const QVariantMap tmpl = VideoEffectText::templateForEffect(obj, m_v.videoEffectsString);
    // An empty template gives an empty map and stores nothing.
    if (tmpl.isEmpty())
        return {};
    return parseAndApplySingleVideoEffect(tmpl, fireUpdateEvent, true);
}

QString WebcamGlobal::boundEffectValue(const QString &filterName,
                                       const QList<VideoEffectText::Bound> &bounds)
{
    // Reparses the stored string and writes its cleaned "filter" value back silently, so no change
    // signals fire before scaling.
    const QVariantMap parsed = parseAndApplySingleVideoEffect(
        {{QStringLiteral("filter"), m_v.videoEffectsString}}, false, true);
    return VideoEffectText::scale(parsed, filterName, bounds);
}
