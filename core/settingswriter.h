#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QSettings;
class QThread;

// Writes the program's settings on a thread of its own. Every write of the settings file ends
// with the file synced to the disk, which on a busy disk takes tens of milliseconds: done on the
// window's thread after every shot (the recent-projects entry), it stalled the window. The
// writer's settings object shares the file's contents with every other settings object of the
// program, so a read on any thread sees a write as soon as it has been applied; `waitForWrites`
// makes sure it has been.
class SettingsWriter
{
public:
    SettingsWriter(const QString &organisation, const QString &application);
    // Applies and syncs whatever is still queued.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter &) = delete;
    SettingsWriter &operator=(const SettingsWriter &) = delete;

    // Queues a change made on the writer's own settings object; changes apply in order.
    void write(std::function<void(QSettings &)> change);
    // Returns once every queued change has been applied (not necessarily synced to the disk).
    void waitForWrites();
    // Returns once every queued change is on the disk.
    void sync();
    bool pending() const { return m_pending.load() > 0; }

private:
    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr;          // lives on m_thread
    std::unique_ptr<QSettings> m_settings; // made, used and destroyed on m_thread
    std::atomic<int> m_pending{0};
};
