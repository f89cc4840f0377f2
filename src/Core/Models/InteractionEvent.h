#pragma once

// One recorded input event of a screen recording (mouse move, click, drag, scroll, key press),
// as the interaction monitor builds it and as it is stored in a project's interaction track.
// See InteractionTrack.h for the track and its rules on order and positions.

#include "Core/Models/MediaTime.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// Stored by case name. Readers compare kinds by this order (everything up to `dragEnd` is
// one of the six pointer kinds), so cases are never reordered.
enum class InteractionEventKind {
    move, // the pointer moved (also the 60 Hz pointer samples)
    click, // left button went down
    doubleClick, // a second or later click of a multiple click, recorded after its `click`
    dragStart, // first movement with the left button held
    drag, // a later position while the button is held
    dragEnd, // release after a drag that moved
    scroll, // scroll wheel or touchpad; amounts in deltaX / deltaY
    keyActivity, // a key press; the label, if any, in keyLabel
    cursorShow,
    cursorHide,
};

template <> struct EnumNames<InteractionEventKind> {
    static constexpr std::string_view typeName = "InteractionEventKind";
    static constexpr EnumCase<InteractionEventKind> cases[] = {
        { InteractionEventKind::move, "move" },
        { InteractionEventKind::click, "click" },
        { InteractionEventKind::doubleClick, "doubleClick" },
        { InteractionEventKind::dragStart, "dragStart" },
        { InteractionEventKind::drag, "drag" },
        { InteractionEventKind::dragEnd, "dragEnd" },
        { InteractionEventKind::scroll, "scroll" },
        { InteractionEventKind::keyActivity, "keyActivity" },
        { InteractionEventKind::cursorShow, "cursorShow" },
        { InteractionEventKind::cursorHide, "cursorHide" },
    };
};

// The shape of the system pointer at an event, stored by case name.
enum class CursorKind {
    arrow,
    pointingHand,
    iBeam,
    crosshair,
    openHand,
    closedHand,
    resizeLeftRight,
    resizeUpDown,
    operationNotAllowed,
    disappearingItem,
};

template <> struct EnumNames<CursorKind> {
    static constexpr std::string_view typeName = "CursorKind";
    static constexpr EnumCase<CursorKind> cases[] = {
        { CursorKind::arrow, "arrow" },
        { CursorKind::pointingHand, "pointingHand" },
        { CursorKind::iBeam, "iBeam" },
        { CursorKind::crosshair, "crosshair" },
        { CursorKind::openHand, "openHand" },
        { CursorKind::closedHand, "closedHand" },
        { CursorKind::resizeLeftRight, "resizeLeftRight" },
        { CursorKind::resizeUpDown, "resizeUpDown" },
        { CursorKind::operationNotAllowed, "operationNotAllowed" },
        { CursorKind::disappearingItem, "disappearingItem" },
    };
};

// JSON: every key is written except `keyLabel` and `cursorSpriteID` when absent. Reading:
// `time`, `kind`, `x`, `y` are required; a missing `id` gets a new random id (so it differs
// between two loads of the same file); deltas default to 0, `isVisible` to true, `cursorKind`
// to arrow. An unknown kind name fails.
struct InteractionEvent {
    QUuid id;
    MediaTime time; // recording (source) seconds from the first frame
    InteractionEventKind kind = InteractionEventKind::move;
    double x = 0; // normalised 0…1 across the capture, or pixels
    double y = 0; // normalised 0…1 down the capture, or pixels
    double deltaX = 0; // scroll amounts; 0 for other kinds
    double deltaY = 0;
    bool isVisible = true;
    CursorKind cursorKind = CursorKind::arrow;
    std::optional<QString> keyLabel; // key-cap text of a labelled key press ("⌃C")
    std::optional<QString> cursorSpriteID; // id of a CapturedCursor of the track

    static InteractionEvent fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const InteractionEvent&) const = default;
};

size_t qHash(const InteractionEvent& event, size_t seed = 0);

} // namespace velotrine
