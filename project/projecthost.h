#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "project/camerasettings.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "sound/soundtrack.h"

// What the project controller needs from the objects around it: the global state, the frames
// model, the guide paths, dialogs and the message list. The main window implements it over the
// real objects; tests implement it with plain members. Every call happens on the GUI thread.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;

    // Settings: current values into `s` (defaults of a read), and a read document back out.
    virtual void collectSettings(ProjectFile::Settings &s) = 0;
    virtual void applySettings(const ProjectFile::Document &doc) = 0;
    // Legacy files bring only their author information.
    virtual void applyProjectInfo(const ProjectFile::Settings &s) = 0;
    // Global state to its project defaults, guide paths and frames emptied.
    virtual void resetState() = 0;

    // The sound track: every save writes the one in the window; resetState() empties it.
    virtual SoundTrack soundTrack() { return {}; }
    // The tethered camera's settings the project keeps: every save writes the window's.
    virtual CameraSettings cameraSettings() { return {}; }

    // Frames model.
    virtual QList<ProjectFile::Frame> frames() = 0;
    virtual void appendFrames(const QList<ProjectFile::Frame> &frames, int from, int to) = 0;
    virtual void setFramesLoaded(bool loaded) = 0;
    // The last `count` frames came from another project (appended while the model was not
    // loaded, as a project is read): they join the playback range as every added frame does.
    virtual void framesImported(int count) { (void)count; }
    virtual void emptySelection() = 0;
    // Ends a running bulk action or selection pass at once, before the model is emptied or
    // refilled: a pass left running would go on editing the next project's frames.
    virtual void stopFrameActions() = 0;
    // Frames that are not in the model but that undo or redo can bring back: the cleanup keeps
    // the files they name.
    virtual QList<ProjectFile::Frame> restorableFrames() { return {}; }
    // Shots asked for whose frames are not in the model yet: their pictures may land at any
    // moment (or have landed just now, with a modification time from before the cleanup began).
    // The cleanup keeps the files they name; the shot's frame comes next.
    virtual QList<ProjectFile::Frame> shotsInFlight() { return {}; }
    // Pictures being taken out of a film into the extracted folder (bare names): the cleanup of
    // that folder keeps them.
    virtual QStringList extractedInFlight() { return {}; }
    // Captured pictures (bare names) that frames name but that are not on disk: shots still
    // being written, or whose writing failed. A saved file leaves their frames out, so it never
    // names a picture that is not there.
    virtual QSet<QString> unwrittenPictures() { return {}; }
    // Returns once the shots being written are on disk (or failed) and their frames settled.
    // Called before the project is left or copied, which must not lose a shot in flight.
    virtual void finishPictures() {}

    // Project folders for the frames model, the global state and the process-wide readers.
    virtual void setFolders(const ProjectLayout &layout) = 0;
    virtual void storeLastProjectDir(const QString &dir) = 0;
    virtual void removeRecentProject(const QString &baseName) = 0;

    // Unsaved-changes state of the global state (false announces saved()).
    virtual bool projectChanged() = 0;
    virtual void setProjectChanged(bool changed) = 0;
    virtual void setAfterConfirmAction(int action, const QString &path) = 0;
    virtual void pausePlayer() = 0;
    virtual void unpauseCamera(bool onlyOnCaptureTab) = 0;
    virtual void newProjectFrame() = 0; // 1280 x 720 crop area, cropping on

    // Dialogs: the empty text means cancelled.
    virtual QString askOpenPath(int filterType) = 0;
    virtual QString askSavePath(const QString &caption) = 0;
    virtual void criticalBox(const QString &title, const QString &text) = 0;

    // Messages: errors through the error string, others straight into the message list.
    virtual void reportError(const QString &text, int level) = 0;
    virtual void appendMessage(int sender, int type, const QString &text) = 0;

    // Legacy projects: bring the listed pictures in as captured frames (job worker).
    virtual void convertLegacyPictures(const QStringList &files) = 0;
};
