#pragma once
#include <QString>
#include <QStringList>

// Build-time identity of the program. The organisation and application names scope the
// persistent settings and must never change, or users lose their settings.
namespace AppIdentity {
inline constexpr char OrganisationName[] = "Orvalia LTD";
inline constexpr char ApplicationName[] = "Zoetrix Vemble";
inline constexpr char ProductName[] = "Zoetrix";
inline constexpr char EditionName[] = "Vemble";
inline constexpr int VersionMajor = ZV_VERSION_MAJOR;
inline constexpr int VersionMinor = ZV_VERSION_MINOR;
inline constexpr int VersionPatch = ZV_VERSION_PATCH;
inline constexpr int VersionTweak = ZV_VERSION_TWEAK;
inline constexpr char BuildDate[] = "10.07.2025";
inline constexpr char TranslationFolder[] = ":/translation";

inline QString appVersionString()
{
    return QStringLiteral("%1 %2 %3.%4.%5.%6")
        .arg(QLatin1String(ProductName), QLatin1String(EditionName))
        .arg(VersionMajor)
        .arg(VersionMinor)
        .arg(VersionPatch)
        .arg(VersionTweak);
}

inline QString editionLower() { return QString::fromLatin1(EditionName).toLower(); }

inline QStringList supportedLocales() { return {QStringLiteral("ru_RU"), QStringLiteral("en_US")}; }
} // namespace AppIdentity
