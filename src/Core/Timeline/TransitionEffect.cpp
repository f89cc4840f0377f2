#include "Core/Timeline/TransitionEffect.h"

#include "Core/Utilities/EnumNames.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TransitionEffect {

namespace {

constexpr double kMinimumLength = 0.08;
constexpr double kTransitionEdgeTolerance = 0.001;

const TimelineClip* firstWithID(const QList<TimelineClip>& clips, const QUuid& id)
{
    const auto found
        = std::find_if(clips.begin(), clips.end(), [&id](const TimelineClip& clip) { return clip.id == id; });
    return found == clips.end() ? nullptr : &*found;
}

} // namespace

std::optional<Pair> pair(
    double seconds, const QList<TransitionRef>& transitions, const QList<TimelineClip>& screenClips)
{
    if (screenClips.size() < 2)
        return std::nullopt;
    for (const TransitionRef& transition : transitions) {
        if (transition.style == TransitionRef::Style::none)
            continue;
        const TimelineClip* outgoing = firstWithID(screenClips, transition.betweenClipA);
        const TimelineClip* incoming = firstWithID(screenClips, transition.betweenClipB);
        if (!outgoing || !incoming)
            continue;
        const double cut = outgoing->endSeconds();
        const double length = std::max(transition.duration.seconds, kMinimumLength);
        const double begin = cut - length / 2;
        if (seconds < begin - kTransitionEdgeTolerance || seconds > cut + length / 2 + kTransitionEdgeTolerance)
            continue;
        const double progress = std::clamp((seconds - begin) / length, 0.0, 1.0);
        const Samples samples = applyPair(transition.style, progress);
        return Pair { progress, samples.outgoing, samples.incoming, outgoing->id, incoming->id };
    }
    return std::nullopt;
}

Samples applyPair(TransitionRef::Style style, double progress)
{
    using Style = TransitionRef::Style;
    const double x = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    const double s = x * x * (3 - 2 * x);
    const double peak = 1 - 2 * std::abs(x - 0.5); // 0 at both ends, 1 in the middle
    Sample out;
    Sample in;
    switch (style) {
    case Style::none:
        break;
    case Style::dissolve:
        in.opacity = s;
        break;
    case Style::fade:
        out.opacity = std::max(0.0, 1 - 2 * x);
        in.opacity = std::max(0.0, 2 * x - 1);
        break;
    case Style::slide:
        out.offsetX = -0.55 * s;
        in.offsetX = 0.55 * (1 - s);
        break;
    case Style::blur:
        out.scale = 1 + 0.04 * s;
        out.blur = 10 * peak;
        in.opacity = s;
        in.scale = 1.08 - 0.08 * s;
        in.blur = 8 * peak;
        break;
    case Style::zoom:
        out.opacity = 1 - s;
        out.scale = 1 + 0.42 * s;
        in.opacity = s;
        in.scale = 0.78 + 0.22 * s;
        break;
    case Style::swipeLeft:
        out.offsetX = -s;
        in.offsetX = 1 - s;
        break;
    case Style::swipeRight:
        out.offsetX = s;
        in.offsetX = s - 1;
        break;
    case Style::swipeUp:
        out.offsetY = -s;
        in.offsetY = 1 - s;
        break;
    case Style::swipeDown:
        out.offsetY = s;
        in.offsetY = s - 1;
        break;
    case Style::zoomIn:
        out.opacity = 1 - s;
        out.scale = 1 - 0.12 * s;
        in.opacity = s;
        in.scale = 1.48 - 0.48 * s;
        break;
    case Style::zoomOut:
        out.opacity = 1 - s;
        out.scale = 1 + 0.42 * s;
        in.opacity = s;
        in.scale = 0.62 + 0.38 * s;
        break;
    case Style::spin:
        out.opacity = 1 - s;
        out.scale = 1 - 0.08 * s;
        out.rotation = -80 * s;
        in.opacity = s;
        in.scale = 0.92 + 0.08 * s;
        in.rotation = 80 * (1 - s);
        break;
    case Style::twist:
        out.opacity = 1 - s;
        out.scale = 1 + 0.18 * s;
        out.rotation = -28 * s;
        in.opacity = s;
        in.scale = 0.86 + 0.14 * s;
        in.rotation = 28 * (1 - s);
        break;
    }
    return Samples { out, in };
}

QList<StyleGroup> groupedStyles()
{
    QList<StyleGroup> groups;
    for (const char* name : { "Blend", "Swipe", "Lens" }) {
        StyleGroup group { QString::fromLatin1(name), {} };
        for (const auto& entry : EnumNames<TransitionRef::Style>::cases) {
            if (entry.value != TransitionRef::Style::none && menuGroup(entry.value) == group.group)
                group.styles.append(entry.value);
        }
        if (!group.styles.isEmpty())
            groups.append(group);
    }
    return groups;
}

} // namespace velotrine::TransitionEffect
