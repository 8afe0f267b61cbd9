#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The record the recent-projects list keeps of a project (under its name in the settings
// group the list reads), kept out of the root document so it can be tested without a window.
// Published to the documents as the singleton `RecentProjectRecord`
// (import "RecentProjectRecord 1.0").
class RecentProjectRecord : public QObject
{
    Q_OBJECT
public:
    explicit RecentProjectRecord(QObject *parent = nullptr) : QObject(parent) {}

    // The row of the frame whose thumbnail stands for the project: the current frame, or the
    // last while no frame is current yet (a project that has just opened); -1 without frames.
    Q_INVOKABLE static int thumbnailRow(int currentIndex, int last)
    {
        return currentIndex >= 0 ? currentIndex : last;
    }

    // The record of a project saved now; empty when the project is not one the list shows (none
    // loaded, the default or an unnamed project, an old-format project, no path). The
    // thumbnail is `thumbDir` + `thumbName` when that file exists, else empty.
    Q_INVOKABLE static QVariantMap record(bool loaded, bool legacy, const QString &name,
                                          const QString &path, int frames, int cropWidth,
                                          int cropHeight, const QString &thumbDir,
                                          const QString &thumbName);
    // The same at a given time (sortkey, date and time in the interface language's words).
    static QVariantMap recordAt(const QDateTime &now, bool loaded, bool legacy, const QString &name,
                                const QString &path, int frames, int cropWidth, int cropHeight,
                                const QString &thumbDir, const QString &thumbName);
};
