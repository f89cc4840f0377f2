#pragma once

#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The look of the cursor drawn over the screen plate. `system` is the captured cursor
// image; `custom` is the image at `customCursorPath`; every other look is a drawn glyph.
// white, black, pixel, hand and triangle are older looks: reading replaces them, so a
// decoded value never holds them, but they stay valid cases.
enum class CursorLook {
    pointer,
    macCursor,
    windows,
    handPointer,
    handPixel,
    brandPointer1,
    brandPointer2,
    brandPointer3,
    brandHand,
    zephyrcut,
    ring,
    system,
    dragDark,
    dragLight,
    dragPixel,
    drag3d,
    white,
    black,
    pixel,
    hand,
    hand3d,
    custom,
    triangle,
};

template <> struct EnumNames<CursorLook> {
    static constexpr std::string_view typeName = "CursorLook";
    static constexpr EnumCase<CursorLook> cases[] = {
        { CursorLook::pointer, "pointer" },
        { CursorLook::macCursor, "macCursor" },
        { CursorLook::windows, "windows" },
        { CursorLook::handPointer, "handPointer" },
        { CursorLook::handPixel, "handPixel" },
        { CursorLook::brandPointer1, "brandPointer1" },
        { CursorLook::brandPointer2, "brandPointer2" },
        { CursorLook::brandPointer3, "brandPointer3" },
        { CursorLook::brandHand, "brandHand" },
        { CursorLook::zephyrcut, "zephyrcut" },
        { CursorLook::ring, "ring" },
        { CursorLook::system, "system" },
        { CursorLook::dragDark, "dragDark" },
        { CursorLook::dragLight, "dragLight" },
        { CursorLook::dragPixel, "dragPixel" },
        { CursorLook::drag3d, "drag3d" },
        { CursorLook::white, "white" },
        { CursorLook::black, "black" },
        { CursorLook::pixel, "pixel" },
        { CursorLook::hand, "hand" },
        { CursorLook::hand3d, "hand3d" },
        { CursorLook::custom, "custom" },
        { CursorLook::triangle, "triangle" },
    };
};

// The looks offered for choice, in their order: the cursor inspector's chips and the
// settings' default look (which leaves out `custom`).
const QList<CursorLook>& selectableCursorLooks();
// The name shown on the cursor inspector's look chips.
QString cursorLookDisplayName(CursorLook look);
// The look drawn while a mouse button is held for a drag.
CursorLook lookWhileDragging(CursorLook look);
// The look an older stored look reads as (white -> macCursor, hand -> handPointer, ...);
// every other look is itself.
CursorLook currentCursorLook(CursorLook stored);

// How the recorded cursor is drawn again over the screen plate (the project's `cursor`).
struct CursorEnhancement {
    double scale = 1.32;
    double smoothing = 0.4;
    bool clickRingEnabled = true;
    bool clickHighlightEnabled = true;
    QString clickHighlightColorHex = QStringLiteral("#0A84FF");
    bool hideWhenInactive = true;
    double idleHideAfter = 1.5;
    bool hideOnScroll = true;
    double scrollHideAfter = 0.4;
    bool visible = true;
    // A new value shows the captured cursor; a stored value without a look reads as pointer.
    CursorLook look = CursorLook::system;
    std::optional<QString> customCursorPath;

    static CursorEnhancement fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const CursorEnhancement&) const = default;
};

size_t qHash(const CursorEnhancement& value, size_t seed = 0);

} // namespace velotrine
