#include "Core/Models/TransitionRef.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

namespace velotrine {

TransitionRef TransitionRef::fromJson(const JsonReader& reader)
{
    TransitionRef transition;
    transition.id = reader.requireUuid("id");
    transition.betweenClipA = reader.requireUuid("betweenClipA");
    transition.betweenClipB = reader.requireUuid("betweenClipB");
    transition.style = reader.requireEnum<Style>("style");
    transition.duration = reader.require<MediaTime>("duration");
    return transition;
}

void TransitionRef::writeJson(JsonWriter& writer) const
{
    writer.set("betweenClipA", betweenClipA);
    writer.set("betweenClipB", betweenClipB);
    writer.set("duration", duration);
    writer.set("id", id);
    writer.set("style", style);
}

QJsonObject TransitionRef::toJson() const { return jsonObjectOf(*this); }

QString displayName(TransitionRef::Style style)
{
    using Style = TransitionRef::Style;
    switch (style) {
    case Style::none:
        return QStringLiteral("None");
    case Style::dissolve:
        return QStringLiteral("Dissolve");
    case Style::fade:
        return QStringLiteral("Fade");
    case Style::slide:
        return QStringLiteral("Slide");
    case Style::blur:
        return QStringLiteral("Blur");
    case Style::zoom:
        return QStringLiteral("Punch");
    case Style::swipeLeft:
        return QStringLiteral("Swipe Left");
    case Style::swipeRight:
        return QStringLiteral("Swipe Right");
    case Style::swipeUp:
        return QStringLiteral("Swipe Up");
    case Style::swipeDown:
        return QStringLiteral("Swipe Down");
    case Style::zoomIn:
        return QStringLiteral("Zoom In");
    case Style::zoomOut:
        return QStringLiteral("Zoom Out");
    case Style::spin:
        return QStringLiteral("Spin");
    case Style::twist:
        return QStringLiteral("Twist");
    }
    return {};
}

QString menuGroup(TransitionRef::Style style)
{
    using Style = TransitionRef::Style;
    switch (style) {
    case Style::none:
        return {};
    case Style::dissolve:
    case Style::fade:
    case Style::blur:
        return QStringLiteral("Blend");
    case Style::slide:
    case Style::swipeLeft:
    case Style::swipeRight:
    case Style::swipeUp:
    case Style::swipeDown:
        return QStringLiteral("Swipe");
    case Style::zoom:
    case Style::zoomIn:
    case Style::zoomOut:
    case Style::spin:
    case Style::twist:
        return QStringLiteral("Lens");
    }
    return {};
}

} // namespace velotrine
