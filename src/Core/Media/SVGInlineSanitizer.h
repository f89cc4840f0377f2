#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velotrine {

// An imported SVG file made safe to draw or to nest in an export, which a browser opens with
// file access: re-serialised through an allow-list of drawing elements and attributes.
// Scripts, foreignObject, animation, links, event handlers and the DTD are dropped; an href
// may only be "#..." or a data:image/png, jpeg, gif or webp URL (no path, file: or web
// address, so nothing is read from the disk or the network), and every other value is
// cleaned as CSS (SVGStyleSanitizer: no @import, url() only of an id or such a picture), as is
// a style element's sheet, read whole as a browser reads it and written as one text.
// Nothing when the text is not well-formed XML with an svg root. Pure; any thread.
namespace SVGInlineSanitizer {

// The root's children, to nest in an export's own svg element. Every id (and every reference
// to one) gets `idPrefix` in front, so two clips of one file never collide.
std::optional<QString> sanitizedContent(const QString& fileText, const QString& idPrefix);

// The whole file as a document of its own (UTF-8), for drawing: the root with its cleaned
// attributes (size, view box) around sanitizedContent's children, ids as they were.
std::optional<QByteArray> sanitizedDocument(const QString& fileText);

} // namespace SVGInlineSanitizer

} // namespace velotrine
