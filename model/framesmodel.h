#pragma once
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "model/framerecord.h"
#include "model/playbackclock.h"
#include "model/shortplaysequencer.h"
#include "model/staticnesssearch.h"
#include "model/undohistory.h"

Q_DECLARE_LOGGING_CATEGORY(lcFrames)

// The project's frames as a list model: the single source of truth for the timeline.
//
// Design contract:
// - The model lives on the GUI thread and every change to the frame list happens there. Bulk
//   actions over the selection run as small slices, one per event-loop turn, each bounded in
//   time, so views stay attached and the interface keeps painting; stopThreadAction() ends a
//   per-frame action after the frame in progress and a selection pass after the item in hand.
//   clear() never refuses: it ends a running action first (abortAction()).
// - The staticness search copies the list, computes on a pool thread and applies only values
//   that changed, and only when the list is still the one it copied.
// - Views learn of every change through row insert/remove/move and dataChanged on the rows
//   touched; the model never resets for a single-row edit.
// - Frames are addressed by guid wherever an edit may be replayed later (undo, selection,
//   clipboard); a guid index makes those look-ups cheap on timelines of thousands of frames.
// - An edit that returns false changed nothing.
//
// The class is split over framesmodel.cpp (records and single-frame edits),
// framesmodel_current.cpp (current frame and simple properties),
// framesmodel_history.cpp (undo/redo), framesmodel_actions.cpp (selection, bulk actions,
// clipboard, staticness) and framesmodel_playback.cpp (range and clock).
class FramesModel : public QAbstractListModel
{
    Q_OBJECT
    // Frames and the current frame
    Q_PROPERTY(int startIndex READ startIndex WRITE setStartIndex NOTIFY startIndexChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int pointedGuid READ pointedGuid WRITE setPointedGuid NOTIFY currentGuidChanged)
    Q_PROPERTY(
        QString currentCapturedThumb READ currentCapturedThumb NOTIFY currentCapturedThumbChanged)
    Q_PROPERTY(QString currentCaptured READ currentCaptured NOTIFY currentCapturedChanged)
    Q_PROPERTY(QString currentReferenceThumb READ currentReferenceThumb NOTIFY
                   currentReferenceThumbChanged)
    Q_PROPERTY(QString currentReference READ currentReference NOTIFY currentReferenceChanged)
    Q_PROPERTY(bool currentMirrored READ currentMirrored NOTIFY currentMirroredChanged)
    Q_PROPERTY(bool hasCaptured READ hasCaptured NOTIFY hasCapturedChanged)
    Q_PROPERTY(bool hasReference READ hasReference NOTIFY hasReferenceChanged)
    // The frame the next shot creates or fills (ShotTarget), and its reference picture: what the
    // capture tab lines the live picture up with. Follows the model one event-loop turn later.
    Q_PROPERTY(int nextShotRow READ nextShotRow NOTIFY nextShotChanged)
    Q_PROPERTY(QString nextShotReference READ nextShotReference NOTIFY nextShotChanged)
    Q_PROPERTY(bool doubleDecker READ doubleDecker WRITE setDoubleDecker NOTIFY doubleDeckerChanged)
    Q_PROPERTY(int framesCount READ framesCount NOTIFY countChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int lastAccessedIndex READ lastAccessedIndex NOTIFY lastAccessedIndexChanged)
    Q_PROPERTY(bool deletionConfirmed READ deletionConfirmed WRITE setDeletionConfirmed NOTIFY
                   deletionConfirmedChanged)
    Q_PROPERTY(bool goingToDeleteCurrentFrame READ goingToDeleteCurrentFrame WRITE
                   setGoingToDeleteCurrentFrame NOTIFY goingToDeleteCurrentFrameChanged)
    Q_PROPERTY(bool addInsteadOfReplace READ addInsteadOfReplace WRITE setAddInsteadOfReplace NOTIFY
                   addInstaedOfReplaceChanged)
    Q_PROPERTY(int shootMultipleFrames READ shootMultipleFrames WRITE setShootMultipleFrames NOTIFY
                   shootMultipleFramesChanged)
    Q_PROPERTY(int shotsTaken READ shotsTaken NOTIFY shotsTakenChanged)
    Q_PROPERTY(int captureMode READ captureMode WRITE setCaptureMode NOTIFY captureModeChanged)
    // Undo
    Q_PROPERTY(int undoCount READ undoCount NOTIFY undoCountChanged)
    Q_PROPERTY(int undoCurrent READ undoCurrent NOTIFY undoCurrentChanged)
    // Selection and actions
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY allSelectedChanged)
    Q_PROPERTY(int currentAction READ currentAction NOTIFY currentActionChanged)
    Q_PROPERTY(bool threading READ threading NOTIFY threadingChanged)
    Q_PROPERTY(QString progressAction READ progressAction NOTIFY progressActionChanged)
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY progressTotalChanged)
    Q_PROPERTY(int progressCurrent READ progressCurrent NOTIFY progressCurrentChanged)
    Q_PROPERTY(bool copyModeOn READ copyModeOn WRITE setCopyModeOn NOTIFY copyModeOnChanged)
    Q_PROPERTY(bool cutModeOn READ cutModeOn WRITE setCutModeOn NOTIFY cutModeOnChanged)
    Q_PROPERTY(int duplicateQuantity READ duplicateQuantity WRITE setDuplicateQuantity NOTIFY
                   duplicateQuantityChanged)
    // Playback
    Q_PROPERTY(qreal timelineFps READ timelineFps WRITE setTimelineFps NOTIFY timelineFpsChanged)
    Q_PROPERTY(qreal interval READ interval NOTIFY intervalChanged)
    Q_PROPERTY(qreal duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(int timelineRangeStart READ timelineRangeStart WRITE setTimelineRangeStart NOTIFY
                   timelineRangeStartChanged)
    Q_PROPERTY(int timelineRangeEnd READ timelineRangeEnd WRITE setTimelineRangeEnd NOTIFY
                   timelineRangeEndChanged)
    Q_PROPERTY(int timelineRangeSize READ timelineRangeSize NOTIFY timelineRangeSizeChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(
        int playDirection READ playDirection WRITE setPlayDirection NOTIFY playDirectionChanged)
    Q_PROPERTY(bool loop READ loop WRITE setLoop NOTIFY loopChanged)
    Q_PROPERTY(bool pendulum READ pendulum WRITE setPendulum NOTIFY pendulumChanged)
    Q_PROPERTY(bool autoMaximizeRange READ autoMaximizeRange WRITE setAutoMaximizeRange NOTIFY
                   autoMaximizeRangeChanged)
    Q_PROPERTY(bool playingCaptured READ playingCaptured WRITE setPlayingCaptured NOTIFY
                   playingCapturedChanged)
    Q_PROPERTY(bool flipFlopRunning READ flipFlopRunning WRITE setFlipFlopRunning NOTIFY
                   flipFlopRunningChanged)
    Q_PROPERTY(int actualFps READ actualFps NOTIFY actualFpsChanged)
    // Short play (capture tab): the last shortPlayFrames frames, then the live picture.
    Q_PROPERTY(int shortPlayFrames READ shortPlayFrames WRITE setShortPlayFrames NOTIFY
                   shortPlayFramesChanged)
    Q_PROPERTY(
        bool shortPlayLoop READ shortPlayLoop WRITE setShortPlayLoop NOTIFY shortPlayLoopChanged)
    Q_PROPERTY(bool shortPlaying READ shortPlaying NOTIFY shortPlayingChanged)
    Q_PROPERTY(bool shortPlayShowsFrame READ shortPlayShowsFrame NOTIFY shortPlayShowsFrameChanged)

public:
    explicit FramesModel(QObject *parent = nullptr);
    ~FramesModel() override;

    // Item model
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // Frames (invokable from the interface)
    Q_INVOKABLE QVariantMap get(int indx, bool compact = false) const;
    Q_INVOKABLE void appendFrame(const QVariantMap &frame, bool captured = false,
                                 int insertIndex = -1, bool storeForUndo = true,
                                 bool storeModifyUndo = true, bool awareModel = true);
    Q_INVOKABLE void modifyFrame(const QVariantMap &macciB, int modifyIndex,
                                 bool saveForUndo = true, bool MultiCapture = false);
    Q_INVOKABLE void setValue(int row, int role, const QVariant &value);
    Q_INVOKABLE bool removeSingleFrame(int targetIndx = -1, bool storeForUndo = true,
                                       bool directCall = false);
    Q_INVOKABLE void moveSingleFrame(int from, int to, bool directCall = false,
                                     bool storeForUndo = true);
    Q_INVOKABLE void duplicateSingleFrame(int from, int captureMode, int insAfterIndex = -1,
                                          bool directCall = false, int amountOfDuplicates = -1);
    Q_INVOKABLE void switchMirroredOnSingleFrame(int i, bool directCall = true);
    Q_INVOKABLE void hideCurrentFrame();
    Q_INVOKABLE void cleanupCurrentFrame();
    Q_INVOKABLE int last() const { return int(m_frames.size()) - 1; }
    Q_INVOKABLE QString role(int enumValue) const { return FrameMap::roleName(enumValue); }
    Q_INVOKABLE void refresh(int a, int b);
    Q_INVOKABLE void clear();

    // Undo
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    // Selection, actions, clipboard
    Q_INVOKABLE void switchSelectionOnSingleFrame(int i, bool forceSelect = false);
    Q_INVOKABLE void addRangeToGroup(int start, int end);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void firstIndexInSelected();
    Q_INVOKABLE void actionOnSelectedFrames(int action);
    Q_INVOKABLE void cleanSelectedCapFrames();
    Q_INVOKABLE void cleanSelectedRefFrames();
    Q_INVOKABLE void cleanSelectedFrames();
    Q_INVOKABLE void setSelectedMirrored();
    Q_INVOKABLE void setSelectedVisibility();
    Q_INVOKABLE void duplicateSelected();
    Q_INVOKABLE void searchStaticness(int from, int to);
    Q_INVOKABLE void checkImagesMissing(int from, int to);
    Q_INVOKABLE void stopThreadAction();
    Q_INVOKABLE void copyFrame();
    Q_INVOKABLE int pasteFrame();

    // Playback
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();
    // Short play: shows the last shortPlayFrames frames not hidden, one period each at
    // timelineFps, by moving the current frame (shortPlayShowsFrame meanwhile), then puts the
    // current frame back and the live picture shows (with shortPlayLoop: again and again, the
    // live picture as long as the frames, until stopped). Nothing starts while frames play, an
    // action runs or no frame is visible. Any change of the frames stops it, and so does play().
    Q_INVOKABLE void shortPlay();
    // Puts the current frame back where the short play found it; nothing when none runs.
    Q_INVOKABLE void stopShortPlay();

    // For other parts of the program (not the interface)
    void setLoaded(bool loaded);
    void clearCurrentImages();
    QVariantMap &frameDirs() { return m_frameDirs; }
    const QVariantMap &frameDirs() const { return m_frameDirs; }
    // Captured pictures (bare names) that are still being written: the missing-file check
    // leaves frames naming them as they are, rather than calling them missing.
    void setPicturesInFlight(const QSet<QString> &names) { m_picturesInFlight = names; }
    const FrameRecord *frameAt(int row) const;
    int indexOfGuid(int guid) const;
    QList<int> selection() const { return m_selection; }
    QList<int> jumpIndexes() const { return m_clock.jumps(); }
    // True from a search request until its result has been applied (or dropped).
    bool staticnessSearchRunning() const { return m_staticPending; }
    // Ends the running bulk action or pass at once, without its closing steps, and drops a
    // running staticness search: what the project layer does before it empties or refills the
    // model. Frames already handled stay handled.
    void abortAction();
    // Frames added at rows first..last join the playback range when it extends automatically;
    // frames inserted while loaded do so by themselves, this is for those that came in while
    // the model was not (a project's frames imported into the open one).
    void coverAddedFrames(int first, int last);
    // Every frame snapshot that undo and redo can bring back, oldest step first.
    QList<QVariantMap> historySnapshots() const;

    // Another part of the project (the sound track) keeps its edits in this history, so that one
    // undo takes back the latest edit whatever it touched. Its two snapshots are opaque here and
    // come back to `apply` when the step is undone or redone.
    void setForeignStepApplier(std::function<void(const QVariantMap &)> apply)
    {
        m_foreignApply = std::move(apply);
    }
    void recordForeignStep(const QVariantMap &undo, const QVariantMap &redo);

    // Every step recorded between these two calls is one action for undo and redo (an import of
    // many pictures is taken back by one undo). beginUndoGroup(0) starts a new group and returns
    // its id; passing a returned id continues that group, so an action spread over several turns
    // of the event loop opens it around each of its edits only, and nothing else joins it.
    quint64 beginUndoGroup(quint64 group = 0);
    void endUndoGroup();

    // The sound that forward playback follows, set from above (the model knows no sound). While
    // it plays, each tick shows the frame the sound is at instead of counting ticks, so the
    // picture never drifts from what is heard.
    struct PlaybackSound {
        std::function<bool()> available;                    // a track is set
        std::function<void(double frame, qreal fps)> start; // plays from timeline frame `frame`
        std::function<void()> stop;
        std::function<double()> frame; // where the sound is, in timeline frames
    };
    void setPlaybackSound(PlaybackSound sound) { m_sound = std::move(sound); }
    bool followsSound() const { return m_followingSound; }
    void beginThumbnailJob() { beginResetModel(); }
    void endThumbnailJob();
    void announceCurrentRewritten() { emit currentShouldBeUpdated(); }
    // The row the next shot goes to as the model stands now (nextShotRow may be a turn behind).
    int shotTargetRow() const;
    // A shot in add mode whose target is a frame waiting for its shot (ShotTarget): the shot's
    // pictures go into that frame and the `shootMultipleFrames` after it (added past the end),
    // each keeping its own reference picture, as one undo step; the last of them becomes current.
    // False (nothing changed) when `row` is not a frame.
    bool fillWithShot(const QVariantMap &shot, int row);

    // Property reads
    int startIndex() const { return m_startIndex; }
    int currentIndex() const { return m_currentIndex; }
    int pointedGuid() const { return m_pointedGuid; }
    QString currentCapturedThumb() const { return m_currentCapturedThumb; }
    QString currentCaptured() const { return m_currentCaptured; }
    QString currentReferenceThumb() const { return m_currentReferenceThumb; }
    QString currentReference() const { return m_currentReference; }
    bool currentMirrored() const { return m_currentMirrored; }
    bool hasCaptured() const { return m_hasCaptured; }
    bool hasReference() const { return m_hasReference; }
    int nextShotRow() const { return m_nextShotRow; }
    QString nextShotReference() const { return m_nextShotReference; }
    bool doubleDecker() const { return m_doubleDecker; }
    int framesCount() const { return int(m_frames.size()); }
    bool loaded() const { return m_loaded; }
    int lastAccessedIndex() const { return m_lastAccessedIndex; }
    bool deletionConfirmed() const { return m_deletionConfirmed; }
    bool goingToDeleteCurrentFrame() const { return m_goingToDeleteCurrentFrame; }
    bool addInsteadOfReplace() const { return !m_frames.empty() && m_addInsteadOfReplace; }
    int shootMultipleFrames() const { return m_shootMultipleFrames; }
    int shotsTaken() const { return m_shotsTaken; }
    int captureMode() const { return m_captureMode; }
    int undoCount() const { return m_history.count(); }
    int undoCurrent() const { return m_history.current(); }
    int selectedCount() const { return int(m_selection.size()); }
    bool allSelected() const { return m_allSelected; }
    int currentAction() const { return m_currentAction; }
    bool threading() const { return m_currentAction != 0; }
    QString progressAction() const { return m_progressAction; }
    int progressTotal() const { return m_progressTotal; }
    int progressCurrent() const { return m_progressCurrent; }
    bool copyModeOn() const { return m_copyModeOn; }
    bool cutModeOn() const { return m_cutModeOn; }
    int duplicateQuantity() const { return m_duplicateQuantity; }
    qreal timelineFps() const { return m_timelineFps; }
    qreal interval() const { return m_interval; }
    qreal duration() const { return m_duration; }
    int timelineRangeStart() const { return m_timelineRangeStart; }
    int timelineRangeEnd() const { return m_timelineRangeEnd; }
    int timelineRangeSize() const { return m_timelineRangeSize; }
    bool playing() const { return m_playing; }
    int shortPlayFrames() const { return m_shortPlayFrames; }
    void setShortPlayFrames(int frames);
    bool shortPlayLoop() const { return m_shortPlayLoop; }
    void setShortPlayLoop(bool on);
    bool shortPlaying() const { return m_shortPlaying; }
    bool shortPlayShowsFrame() const { return m_shortPlayFrame >= 0; }
    bool paused() const { return m_paused; }
    int playDirection() const { return m_playDirection; }
    bool loop() const { return m_loop; }
    bool pendulum() const { return m_pendulum; }
    bool autoMaximizeRange() const { return m_autoMaximizeRange; }
    bool playingCaptured() const { return m_playingCaptured; }
    bool flipFlopRunning() const { return m_flipFlopRunning; }
    int actualFps() const { return m_actualFps; }

    // Property writes
    void setStartIndex(int value);
    void setCurrentIndex(int value);
    void setPointedGuid(int value);
    void setDoubleDecker(bool value);
    void setDeletionConfirmed(bool value);
    void setGoingToDeleteCurrentFrame(bool value);
    void setAddInsteadOfReplace(bool value);
    void setShootMultipleFrames(int value);
    void setCaptureMode(int value);
    void setCopyModeOn(bool value);
    void setCutModeOn(bool value);
    void setDuplicateQuantity(int value);
    void setTimelineFps(qreal value);
    void setTimelineRangeStart(int value);
    void setTimelineRangeEnd(int value);
    void setPlayDirection(int value);
    void setLoop(bool value);
    void setPendulum(bool value);
    void setAutoMaximizeRange(bool value);
    void setPlayingCaptured(bool value);
    void setFlipFlopRunning(bool value);

public slots:
    void calcLastUndoIndex() {}
    void dismissUndos(const QModelIndex &parent = QModelIndex(), int first = 0, int last = 0);
    void cleanSelectedList(const QModelIndex &parent = QModelIndex(), int first = 0, int last = 0);
    void rewind();
    void calcTimelineRangeSize();
    void updateDuration();
    void setActualFps();
    void moveIndex();
    void calculateRange(const QModelIndex &parent = QModelIndex(), int first = 0, int last = 0);
    void emitChanged(int action);
    void setCurrentImages();
    void selectLastFrame();

signals:
    void startIndexChanged();
    void currentIndexChanged();
    void currentGuidChanged();
    void currentCapturedThumbChanged();
    void currentCapturedChanged();
    void currentReferenceThumbChanged();
    void currentReferenceChanged();
    void currentMirroredChanged();
    void hasCapturedChanged();
    void hasReferenceChanged();
    void doubleDeckerChanged();
    void countChanged(const QModelIndex &parent, int first, int last);
    void loadedChanged(const QModelIndex &parent, int first, int last);
    void lastAccessedIndexChanged();
    void deletionConfirmedChanged();
    void goingToDeleteCurrentFrameChanged();
    void addInstaedOfReplaceChanged();
    void shootMultipleFramesChanged();
    void shotsTakenChanged();
    void captureModeChanged();
    void changed();
    void timelineChanged(int action);
    void addedJustCapturedFrame(int currIndex);
    void aboutToGoToNetFrame();
    void lastImageInserted(int indx);
    void currentShouldBeUpdated();
    void nextShotChanged();

    void undoCountChanged();
    void undoCurrentChanged();

    void selectedCountChanged();
    void allSelectedChanged();
    void currentActionChanged();
    void threadingChanged();
    void progressTotalChanged(int total);
    void progressCurrentChanged(int current);
    void progressActionChanged(QString action);
    void duplicateQuantityChanged();
    void copyModeOnChanged();
    void shortPlayFramesChanged();
    void shortPlayLoopChanged();
    void shortPlayingChanged();
    void shortPlayShowsFrameChanged();
    void cutModeOnChanged();
    void disconnectModel();
    void connectModel();
    void dublicateAndMoveFrames();

    void timelineFpsChanged();
    void intervalChanged();
    void durationChanged();
    void timelineRangeStartChanged();
    void timelineRangeEndChanged();
    void timelineRangeSizeChanged();
    void playingChanged();
    void pausedChanged();
    void playDirectionChanged();
    void loopChanged();
    void pendulumChanged();
    void autoMaximizeRangeChanged();
    void playingCapturedChanged();
    void flipFlopRunningChanged();
    void actualFpsChanged();

private:
    // --- list primitives: the only places that change the frame list -----------------------
    int insertRecord(int position, std::unique_ptr<FrameRecord> record);
    void removeRecord(int row);
    void moveRecord(int from, int to);
    void touch(int row, const QList<int> &roles = {});
    void touchRange(int first, int last, const QList<int> &roles = {});
    void invalidateRowsFrom(int row) const;
    bool isRow(int row) const { return row >= 0 && row < int(m_frames.size()); }
    bool busy() const { return m_currentAction != 0; }
    int takeNextGuid();
    // The frame map of a row, loaded or not (get() gives the blank map while nothing is loaded).
    QVariantMap frameMap(int row, bool compact) const;

    // --- single-frame internals (no refusal while an action runs) ---------------------------
    bool removeAt(int row, bool storeForUndo);
    void duplicateFrame(int from, int captureMode, int insAfterIndex, int amount);
    void toggleHidden(int i, bool announce);
    void clearContents(int i, int selector);
    void setLastAccessedIndex(int value);
    void updateNextShot();

    // --- history ----------------------------------------------------------------------------
    QVariantMap snapshot(int index, int type, int destination) const;
    void storeUndo(int stage, int type, int index);
    void storeMoveUndo(int stage, int type, int from, int to);
    bool applyHalfStep(int k, bool undoSection);
    void emitHistoryCount();

    // --- actions ----------------------------------------------------------------------------
    bool ready() const;
    void beginAction(int action, int total, bool withProgress);
    void endAction();
    void startPass(int action, int mode, int from, int to);
    void runSlice();
    bool stepPerFrame();
    void stepPass();
    void finishAction();
    void emptySelection();
    int selectedGuidAt(int position) const;
    void startStaticnessSearch(int from, int to, bool checkOnly);
    void applyStaticness();

    // --- playback ---------------------------------------------------------------------------
    void startPlaybackFromJumps();
    bool startFollowingSound();
    void stopFollowingSound();
    void followSound();
    void coverInsertedRows(const QModelIndex &parent, int first, int last);

    // Frame list and guid index
    std::vector<std::unique_ptr<FrameRecord>> m_frames;
    QHash<int, FrameRecord *> m_byGuid;
    mutable int m_rowsValidBelow = 0;
    int m_guidCounter = FrameRecord::GuidMin;
    quint64 m_editSerial = 0;
    QVariantMap m_frameDirs;
    QSet<QString> m_picturesInFlight;

    // Current frame and general state
    int m_lastAccessedIndex = -1;
    int m_currentIndex = 0;
    int m_pointedGuid = -1;
    QString m_currentCapturedThumb, m_currentCaptured, m_currentReferenceThumb, m_currentReference;
    bool m_hasCaptured = false, m_hasReference = false, m_currentMirrored = false;
    bool m_loaded = false;
    int m_startIndex = 0;
    bool m_doubleDecker = false;
    int m_captureMode = 1;
    int m_shootMultipleFrames = 1;
    int m_shotsTaken = 0;
    bool m_addInsteadOfReplace = false;
    bool m_deletionConfirmed = false, m_goingToDeleteCurrentFrame = false;
    int m_nextShotRow = -1;
    QString m_nextShotReference;
    // Coalesces the many edits of one turn (an import places hundreds) into one look-up.
    QTimer m_nextShotTimer;

    // Undo
    UndoHistory m_history;
    bool m_applyingHistory = false;
    quint64 m_undoGroup = 0;     // the open group, 0 when none
    quint64 m_lastUndoGroup = 0; // groups are never reused, so two imports never merge
    std::function<void(const QVariantMap &)> m_foreignApply;

    // Selection and actions
    QList<int> m_selection;
    bool m_allSelected = false;
    int m_currentAction = 0;
    bool m_keepGoing = true;
    QString m_progressAction;
    int m_progressTotal = 0, m_progressCurrent = 0;
    int m_clipboardGuid = -1;
    bool m_copyModeOn = false, m_cutModeOn = false;
    int m_duplicateQuantity = 1;
    // What a bulk action walks through (the values are startPass()'s `mode`).
    enum PassMode { PerFramePass = -1, SelectionPass = 0, RangePass = 2 };
    struct Pass {
        int mode = PerFramePass;
        QList<int> guids;    // the selection as it stood when the action began
        int position = 0;    // next item of the pass
        int lo = 0, hi = -1; // range passes
        QList<int> jumps;    // the hidden-frame pass collects here
    } m_pass;
    QTimer m_sliceTimer;
    int m_sliceBudgetMs = 6;

    // Staticness search
    QFutureWatcher<StaticnessSearch::Result> m_staticWatcher;
    std::shared_ptr<std::atomic<bool>> m_staticCancel;
    int m_staticFrom = -1, m_staticTo = -1;
    bool m_staticCheckOnly = false;
    bool m_staticRerun = false;
    bool m_staticPending = false;
    bool m_staticAborted = false; // abortAction() ended the running search: drop its result

    // Playback
    qreal m_timelineFps = 25.0;
    int m_interval = 0;
    qreal m_duration = 0;
    int m_timelineRangeStart = 0, m_timelineRangeEnd = 0, m_timelineRangeSize = 0;
    bool m_playing = false, m_paused = false;
    bool m_playPending = false;
    int m_playDirection = 0;
    bool m_loop = true, m_pendulum = false, m_autoMaximizeRange = true;
    bool m_playingCaptured = true, m_flipFlopRunning = false;
    int m_actualFps = 0, m_framesShown = 0;
    PlaybackClock m_clock;
    PlaybackSound m_sound;
    bool m_followingSound = false;
    QTimer m_moveTimer;
    QTimer m_rateTimer;

    // Short play
    void shortPlayTick();
    void showShortPlayFrame(int frame);
    ShortPlaySequencer m_shortPlay;
    QElapsedTimer m_shortPlayClock;
    QTimer m_shortPlayTimer;
    int m_shortPlayFrames = ShortPlaySequencer::kDefaultFrames;
    bool m_shortPlayLoop = false;
    bool m_shortPlaying = false;
    int m_shortPlayFrame = -1;       // the frame shown; -1: the live picture
    int m_shortPlayReturnIndex = -1; // the current frame before the play
};
