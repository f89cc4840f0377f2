#pragma once

#include <QString>

#include <optional>

namespace velotrine {

// An imported SVG file made safe to nest in an export, which a browser opens with file access:
// the root's children re-serialised through an allow-list of drawing elements and attributes.
// Scripts, foreignObject, animation, links, event handlers and the DTD are dropped; an href
// may only be "#..." or a data:image/png, jpeg, gif or webp URL, a url() only url(#...), and
// CSS loses its @import rules. Every id (and every reference to one) gets `idPrefix` in front,
// so two clips of one file never collide. Nothing when the text is not well-formed XML with an
// svg root. Pure; any thread.
namespace SVGInlineSanitizer {

std::optional<QString> sanitizedContent(const QString& fileText, const QString& idPrefix);

} // namespace SVGInlineSanitizer

} // namespace velotrine
