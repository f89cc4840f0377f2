#pragma once

#include "Core/Media/MediaImportService.h"
#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionSoundSettings.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TransitionRef.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Models/WebcamLayout.h"
#include "Core/Models/ZoomBlock.h"
#include "Services/DropAssetLibrary.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

class AppState;
class PlayheadClock;

// The inputs the inspector column hands each inspector (see InspectorView for when and how).
// The values every preview-backed inspector reads.
struct InspectorPreviewSettings {
    std::optional<QString> packageURL;
    bool useOriginalPreview = false;
    int proxyMaxEdge = 720;
    // The editor window's playhead clock, which a preview follows while it plays or scrubs; none:
    // the preview shows the time it is given.
    const PlayheadClock* clock = nullptr;
};

struct ZoomPlacementInspectorInputs {
    const VelotrineProject* project = nullptr;
    InspectorPreviewSettings preview;
    double time = 0;
    double targetX = 0.5;
    double targetY = 0.5;
    double strength = 0;
    bool showsChrome = true;
    std::function<void(double x, double y)> onPlace;
};

struct BatchInspectorInputs {
    QList<TimelineClip> clips; // timeline order
    int zoomCount = 0;
    bool canGroup = false;
    std::function<void()> onGroup;
    bool canBoolean = false;
    std::function<void(ShapeBooleanOp op)> onBoolean;
    bool canUseAsMask = false;
    std::function<void()> onUseAsMask;
    std::function<void(double speed)> onSpeed;
    std::function<void(bool changesPitch)> onChangesPitch;
    // One undo step over every selected clip that carries sound.
    std::function<void(double volume)> onVolume;
};

struct TransitionInspectorInputs {
    TransitionRef transition;
    std::function<void(const TransitionRef& edited)> onChange;
    std::function<void()> onRemove;
};

// The live road of one project value: steps show at once, the commit is one undo step
// holding the value from before the first step.
template <typename Value> struct InspectorLiveRoad {
    std::function<void(const Value& value)> onLive;
    std::function<void()> onCommit;
};

struct ZoomInspectorInputs {
    ZoomBlock zoom;
    const VelotrineProject* project = nullptr;
    InspectorPreviewSettings preview;
    double playhead = 0;
    int selectionCount = 1;
    std::function<void(const ZoomBlock& edited)> onChange;
    InspectorLiveRoad<ZoomBlock> live;
};

struct KeyDisplayInspectorInputs {
    KeyDisplaySettings settings;
    std::function<void(const KeyDisplaySettings& settings)> onChange;
    InspectorLiveRoad<KeyDisplaySettings> live;
};

struct CanvasInspectorInputs {
    CanvasSettings canvas;
    const VelotrineProject* project = nullptr;
    std::optional<QString> packageURL;
    std::function<void(const CanvasSettings& canvas)> onChange;
    InspectorLiveRoad<CanvasSettings> live;
    // Optional file work of the host; a missing one makes its entry do nothing.
    std::function<void(CanvasSettings::BackgroundKind kind)> onPickBackgroundMedia; // image or video
    std::function<void()> onUseCurrentWallpaper;
    // The import's expected kind follows the canvas: video for a video background, else image.
    std::function<void(const DropAssetLibrary::Item& item)> onPickLibraryBackground;
    // Told just before the inspector reveals the Backgrounds folder (which it does anyway).
    std::function<void()> onRevealBackgroundLibrary;
};

struct CursorInspectorInputs {
    CursorEnhancement cursor;
    std::optional<QString> packageURL;
    bool cursorInPicture = false; // the take's pointer is in its picture: nothing here applies
    std::function<void(const CursorEnhancement& cursor)> onChange;
    InspectorLiveRoad<CursorEnhancement> live;
};

struct InteractionSoundsInspectorInputs {
    InteractionSoundSettings settings;
    std::function<void(const InteractionSoundSettings& settings)> onChange;
    InspectorLiveRoad<InteractionSoundSettings> live;
};

// What every clip inspector gets: its clip, the live road of that clip, and the keyframes.
struct ClipInspectorCommon {
    TimelineClip clip;
    double playheadSeconds = 0;
    QSet<QUuid> selectedKeyframeIDs;
    std::function<void(const QSet<QUuid>& ids)> setSelectedKeyframeIDs;
    std::function<void(const TimelineClip& clip)> onLive;
    std::function<void(const TimelineClip& before, const TimelineClip& after)> onCommit;
    std::function<void()> onAddKeyframe;
    std::function<void(const LayerKeyframe& keyframe)> onJumpToKeyframe;
};

struct TextInspectorInputs {
    ClipInspectorCommon common;
    double canvasWidth = 1920;
    double canvasHeight = 1080;
    QList<std::pair<QUuid, QString>> pathClips;
    bool contentFocused = false;
    std::function<void(bool focused)> setContentFocused;
    bool captionStyleAppliesToAll = false;
    std::function<void(bool appliesToAll)> setCaptionStyleAppliesToAll;
    std::function<void(const QString& name, const TextClipStyle& style)> onSaveCaptionStyle;
    // Asks for a waiting burst before any other change of the project (none: nothing asks).
    AppState* pendingEdits = nullptr;
};

struct GroupInspectorInputs {
    TimelineClip clip;
    QList<TimelineClip> children; // timeline order
    std::function<void(const TimelineClip& clip)> onChange;
    std::function<void(const TimelineClip& child, const QString& text)> onChangeChildText;
    // Typing: each keystroke shows at once, and the end of the typing (Return or leaving
    // the field) is one undo step from the value before the first keystroke.
    std::function<void(const TimelineClip& clip)> onChangeLive;
    std::function<void(const TimelineClip& before, const TimelineClip& after)> onCommit;
    std::function<void(const TimelineClip& child, const QString& text)> onChildTextLive;
    std::function<void(const TimelineClip& childBefore, const QString& text)> onChildTextCommit;
    std::function<void()> onOpen;
    std::function<void()> onUngroup;
};

struct ShapeInspectorInputs {
    ClipInspectorCommon common;
    int canvasWidth = 1920;
    int canvasHeight = 1080;
    std::optional<int> selectedPathPointIndex;
    std::function<void(std::optional<int> index)> setSelectedPathPointIndex;
    // Its pendingEditsFlushRequested commits a waiting burst before any other edit, so an
    // undo or a command made meanwhile is never overwritten by the late commit.
    AppState* pendingEdits = nullptr;
};

struct InspectorSpeedPreset {
    QString label;
    double factor = 1;
};

struct InspectorFramePreset {
    QString label;
    int width = 1;
    int height = 1;
};

// The presets every overlay and clip inspector offers.
QList<InspectorSpeedPreset> inspectorSpeedPresets();
QList<InspectorFramePreset> inspectorFramePresets();

struct OverlayInspectorInputs {
    ClipInspectorCommon common;
    bool mainForm = false;
    int canvasWidth = 1920;
    int canvasHeight = 1080;
    double mediaAspect = 16.0 / 9.0;
    std::optional<bool> mediaHasAudio; // none in the main form, and until it is known
    std::function<void(const TimelineClip& clip)> onChange;
    std::function<void()> onCrop;
    bool showPlayback = false;
    // Main form only (empty in the layer form).
    std::function<void(double speed)> onSpeed;
    std::function<void(bool changesPitch)> onChangesPitch;
    std::function<void()> onReverse;
    std::function<void()> onFreeze;
    QList<InspectorSpeedPreset> speedPresets;
    QList<InspectorFramePreset> framePresets;
};

struct WebcamInspectorInputs {
    WebcamLayout layout;
    TimelineClip clip;
    double canvasAspect = 1920.0 / 1080.0;
    // The layout, then the clip when given: two undo steps, one preview refresh.
    std::function<void(const WebcamLayout& layout, const std::optional<TimelineClip>& clip)> onChange;
    InspectorLiveRoad<WebcamLayout> live;
};

struct ClipInspectorInputs {
    TimelineClip clip;
    std::function<void(double speed)> onSpeed;
    std::function<void(bool changesPitch)> onChangesPitch;
    std::function<void(double volume)> onVolume;
    std::function<void(const TimelineClip& clip)> onVolumeLive;
    std::function<void(const TimelineClip& before, const TimelineClip& after)> onVolumeCommit;
    std::function<void()> onReverse;
    std::function<void()> onFreeze;
    QList<InspectorSpeedPreset> speedPresets;
};

} // namespace velotrine
