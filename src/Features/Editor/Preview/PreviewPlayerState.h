#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/Editor/Playback/FramePacer.h"
#include "Platform/Media/PreviewMediaPlayer.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace velotrine {

// The preview stage's own state: it lives as long as the stage and survives every change of
// the inputs. The transport, the loader and the change watcher work on it. Main thread only.
struct PreviewPlayerState {
    TimelineClipIndexCache clipIndexCache;
    // The preview player; made and given its item by the loader, dropped by the teardown.
    std::unique_ptr<PreviewMediaPlayer> player;
    // The player's end-of-item connection, owned by the loader.
    QMetaObject::Connection endObserver;
    bool isSeeking = false;
    // True only while the transport itself writes the playhead binding.
    bool applyingPlayerTime = false;
    std::optional<double> pendingSeekSeconds;
    double lastSeekHostTime = 0;
    double lastPlayheadPublish = 0;
    double lastSamplePublish = 0;
    // The timeline time the canvas layers are drawn at.
    double sampleTime = 0;
    // Chooses the time of the pictures each playing tick presents.
    FramePacer framePacer;
    double wallPlayAnchor = 0;
    double loopGuardUntil = 0;
    bool stoppedAtPlaybackEnd = false;
    std::uint64_t loadGeneration = 0;
    bool isLoadingPlayer = false;
    bool resumePlaybackAfterLoad = false;
    QString loadedPlayerTopology;
    QString loadedPlayerMix;
    // The pending debounced load, by its scheduler token.
    std::optional<std::uint64_t> loadDebounceTask;
    bool spacePanActive = false;
    QSizeF spacePanOrigin { 0, 0 };
    std::optional<double> magnifyBase;
    std::optional<QRectF> marqueeCanvasRect;
    QHash<QUuid, TimelineClip> bridgeMoveBaselines;
    QHash<QUuid, LayerTransform> bridgeMoveStartTransforms;
    std::optional<QUuid> bridgeMovePrimaryID;
    QHash<QUuid, TimelineClip> liveClipOverrides;
    // The members overridden with a live group, by the group's id; dropped with it.
    QHash<QUuid, QList<QUuid>> liveMemberOverrides;
    QString appliedMainScreenLook;
    int zoomTimelineEpoch = 0;
    std::optional<QPointF> penStrokeAnchor;
    bool penStrokeCurved = false;
    // The press being handled began on the first point of a draft of two or more.
    bool penStrokeCloses = false;
};

} // namespace velotrine
