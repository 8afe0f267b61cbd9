#pragma once
#include <QString>

#include "core/ov.h"

// What a job left behind, read once the worker has sent `complete`.
struct JobOutcome {
    int written = 0;      // files written or frames encoded
    int failedWrites = 0; // files that could not be written
    int unreadable = 0;   // frames whose picture could not be read
    bool interrupted = false;
    bool failed = false; // set-up, encoder or write failure
    // An output's name is taken by something an export never writes over (a device, a pipe, a
    // link out of its folder): the command line calls that a wrong command line.
    bool refusedTarget = false;
    QString resultPath; // the finished encoder's output, when there is one
    bool succeeded() const { return !interrupted && !failed && unreadable == 0; }
};

// The worker's side of the job protocol, as a job kind sees it (MovaRobot implements it). A job
// reaches the window only through its session: progress, messages and its outcome.
class JobSession
{
public:
    virtual ~JobSession() = default;
    // Announces the job: its kind (Ov::RobotJobTypes), how many items it has and the label the
    // progress bar shows.
    virtual void start(int kind, int itemTotal, const QString &label) = 0;
    virtual void setAction(const QString &label) = 0;
    virtual void setProgress(int current) = 0;
    virtual void report(const QString &text, int level = Ov::Error) = 0;
    // The stop flag, or the job thread asked to end (the window closing).
    virtual bool stopRequested() const = 0;
    // Delivers the calls queued to the worker (a stop among them); called between items.
    virtual void processPending() = 0;
    virtual JobOutcome &jobOutcome() = 0;
    // The project the worker was made for: its contents folder and its name.
    virtual QString contentsDir() const = 0;
    virtual QString projectName() const = 0;

    void fail(const QString &text)
    {
        jobOutcome().failed = true;
        report(text);
    }
};

// One kind of background job. A job holds its own settings (from the snapshot or request it was
// made with) and runs once, on the worker's thread, between the worker's start and finish.
//
// Adding a job kind: a class of its own (its own file) deriving from this one, and a slot of
// MovaRobot that makes it from its snapshot and passes it to MovaRobot::runJob().
class RobotJob
{
public:
    virtual ~RobotJob() = default;
    // The whole work: calls session.start() first, then goes item by item, checking
    // session.stopRequested() and calling session.processPending() between items. An early end
    // with leftBehind() true reports the kind's interruption message and sets
    // jobOutcome().interrupted; every failure is reported (session.fail()).
    virtual void run(JobSession &session) = 0;
    // Called once after run(), on every path: closes what the job holds open and returns the
    // path of the one file the job made as a whole (an encoder's output), or an empty string.
    virtual QString finish(JobSession &session)
    {
        Q_UNUSED(session)
        return {};
    }

    // Whether a loop that ended early at item `current` left items of its range (up to `last`,
    // inclusive) undone: a stop seen while the last item still waited counts.
    static bool leftBehind(int current, int last) { return current <= last; }
    // The progress label of a job of `kind` (Ov::RobotJobTypes), also shown for a kind the
    // worker ends at once; empty for a kind without one.
    static QString label(int kind);
};
