#pragma once

#include <functional>

namespace velotrine {

// What the editor in front offers the menus: 39 actions and 10 flags, built by the editor
// from its own state every time it changes and published through EditorCommandHub. The
// editor is the only publisher; the menus only read it. Main thread.
struct EditorCommandBridge {
    using Action = std::function<void()>;

    Action togglePlayback;
    Action stopPlayback;
    Action stepBackward;
    Action stepForward;
    Action jumpStart;
    Action jumpEnd;
    Action toggleLoop;
    Action split;
    Action deleteSelection;
    Action rippleDelete;
    Action magnetGaps;
    Action deleteBeforePlayhead;
    Action deleteAfterPlayhead;
    Action addZoomAtPlayhead;
    Action beginPlaceZoom;
    Action addMarkerAtPlayhead;
    Action addRangeMarkerFromPlayArea;
    Action jumpToPreviousMarker;
    Action jumpToNextMarker;
    Action freezeFrame;
    Action reverseClips;
    Action flipHorizontal;
    Action flipVertical;
    Action extractAudio;
    Action exportProject; // "export" is a keyword
    Action zoomIn;
    Action zoomOut;
    Action copySelection;
    Action pasteClipboard;
    Action duplicateSelection;
    Action groupSelection;
    Action ungroupSelection;
    Action linkSelection;
    Action unlinkSelection;
    Action nudgeSelectionBackward;
    Action nudgeSelectionForward;
    Action swapSelectionEarlier;
    Action swapSelectionLater;
    Action toggleVoiceoverRecord;

    bool isPlaying = false;
    bool isRecordingVoiceover = false;
    bool shortcutsEnabled = true;
    bool canPaste = false;
    bool hasTimelineSelection = false;
    bool canGroupLayers = false;
    bool canUngroupLayers = false;
    bool canLinkClips = false;
    bool canUnlinkClips = false;
    bool canFlipLayers = false;
};

} // namespace velotrine
