#include "Features/Editor/Inspector/Text/TextInspectorSections.h"

namespace velotrine {

QString textInspectorSectionTitle(TextInspectorSection section, bool isCaption)
{
    switch (section) {
    case TextInspectorSection::content:
        return isCaption ? QStringLiteral("Words on timeline") : QStringLiteral("Content");
    case TextInspectorSection::layout:
        return QStringLiteral("Layout");
    case TextInspectorSection::typography:
        return QStringLiteral("Typography");
    case TextInspectorSection::fill:
        return QStringLiteral("Fill");
    case TextInspectorSection::background:
        return QStringLiteral("Background");
    case TextInspectorSection::stroke:
        return QStringLiteral("Stroke");
    case TextInspectorSection::shadow:
        return QStringLiteral("Shadow");
    case TextInspectorSection::effects:
        return QStringLiteral("Effects");
    case TextInspectorSection::path:
        return QStringLiteral("Path");
    case TextInspectorSection::words:
        return QStringLiteral("Word animation");
    case TextInspectorSection::motion:
        return QStringLiteral("Motion");
    }
    return {};
}

bool textInspectorSectionListed(
    TextInspectorSection section, const TextClipStyle& style, bool isCaption, bool pathsOffered)
{
    switch (section) {
    case TextInspectorSection::background:
        return style.backgroundHex.has_value();
    case TextInspectorSection::stroke:
        return style.strokeWidth > kTextStrokeListedAbove;
    case TextInspectorSection::shadow:
        return style.shadow;
    case TextInspectorSection::path:
        return pathsOffered || style.followsPath();
    case TextInspectorSection::words:
        return isCaption || style.wordEmphasis != TextClipStyle::WordEmphasis::none;
    default:
        return true;
    }
}

} // namespace velotrine
