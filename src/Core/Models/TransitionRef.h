#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Utilities/EnumNames.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace velotrine {

class JsonReader;
class JsonWriter;

// A transition across the cut between two clips, centred on the cut. Every key is
// required when read. A `none` style is kept but plays nothing.
struct TransitionRef {
    enum class Style {
        none,
        dissolve,
        fade,
        slide,
        blur,
        zoom,
        swipeLeft,
        swipeRight,
        swipeUp,
        swipeDown,
        zoomIn,
        zoomOut,
        spin,
        twist,
    };

    QUuid id;
    QUuid betweenClipA; // the outgoing clip, whose end is the cut
    QUuid betweenClipB; // the incoming clip
    Style style = Style::dissolve;
    MediaTime duration;

    static TransitionRef fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const TransitionRef&) const = default;
};

template <> struct EnumNames<TransitionRef::Style> {
    using Style = TransitionRef::Style;
    static constexpr std::string_view typeName = "Style";
    static constexpr EnumCase<Style> cases[] = {
        { Style::none, "none" },
        { Style::dissolve, "dissolve" },
        { Style::fade, "fade" },
        { Style::slide, "slide" },
        { Style::blur, "blur" },
        { Style::zoom, "zoom" },
        { Style::swipeLeft, "swipeLeft" },
        { Style::swipeRight, "swipeRight" },
        { Style::swipeUp, "swipeUp" },
        { Style::swipeDown, "swipeDown" },
        { Style::zoomIn, "zoomIn" },
        { Style::zoomOut, "zoomOut" },
        { Style::spin, "spin" },
        { Style::twist, "twist" },
    };
};

// The word the transition menus and inspector show ("Punch" for zoom).
QString displayName(TransitionRef::Style style);
// The menu group a style is listed under ("Blend", "Swipe", "Lens"); empty for none.
QString menuGroup(TransitionRef::Style style);

} // namespace velotrine
