#pragma once

#include "Core/Models/TimelineClip.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// The one-shot timer behind a delayed commit: a QTimer in the application, a timer the test
// fires by hand. Main thread.
class InspectorCommitTimer {
public:
    virtual ~InspectorCommitTimer() = default;
    // (Re)starts the countdown; `fire` runs once when it ends, unless stopped first.
    virtual void start(int milliseconds, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// One layer inspector's bursts of edits: each edit shows at once through onLive and the
// burst is committed once, kStyleCommitDebounceMs after its last edit, through
// onCommit(clip before the burst, last clip), or at once when an edit asks for it. While a
// burst is open the live copy is what the inspector shows and edits, whatever the host
// passes in. flush() commits a waiting burst now: connect it to
// AppState::pendingEditsFlushRequested, so that an undo, a split or a drag made meanwhile
// is never overwritten by a late commit; a flush while the session is calling out is
// ignored. The destructor never calls back. Main thread.
class LiveClipEditSession : public QObject {
    Q_OBJECT

public:
    enum class CommitMode { debounced, immediately };

    struct Callbacks {
        std::function<void(const TimelineClip& clip)> onLive;
        std::function<void(const TimelineClip& before, const TimelineClip& after)> onCommit;
    };

    static constexpr int kStyleCommitDebounceMs = 200;

    // None gives a QTimer.
    explicit LiveClipEditSession(std::unique_ptr<InspectorCommitTimer> timer = {}, QObject* parent = nullptr);
    ~LiveClipEditSession() override;

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    // The clip the inspector shows and edits: the live copy (the host's clip between bursts).
    const std::optional<TimelineClip>& liveCopy() const { return m_live; }
    bool hasPendingCommit() const { return m_baseline.has_value(); }

    // One edit of the burst: shown at once, committed later or now.
    void emitEdit(const TimelineClip& edited, CommitMode mode);
    // Commits a waiting burst now (nothing without one).
    void commitNow();
    // One whole change outside any burst: a waiting burst first, then this one.
    void commitDirect(const TimelineClip& before, const TimelineClip& after);
    // The host's clip of the same id changed: taken as the live copy unless a burst is open.
    void hostClipChanged(const TimelineClip& host);
    // Another clip is shown: a waiting burst of the old one is committed first.
    void clipIdentityChanged(const TimelineClip& host);

public slots:
    // A waiting burst goes out now; ignored while the session itself is calling out.
    void flush();

private:
    std::unique_ptr<InspectorCommitTimer> m_timer;
    Callbacks m_callbacks;
    std::optional<TimelineClip> m_live;
    std::optional<TimelineClip> m_baseline;
    bool m_callingOut = false;
};

} // namespace velotrine
