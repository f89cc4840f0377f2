#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace velotrine {

// CSS from an imported SVG file (a style element's sheet, a style attribute, a presentation
// attribute's value) made safe for a document a browser opens with file and network access.
// Its escapes and comments are decoded first, so no spelling hides a token; then it is read
// token by token: an @import rule goes, url(#id) becomes url(#<idPrefix>id), a url() of a
// data:image/png, jpeg, gif or webp picture stays, any other url() (quoted, unquoted or
// unterminated) becomes none, and so does an image-set() or src(). The result holds no escape
// and no comment, so a browser reads exactly the tokens written. An id selector (#id before a
// rule's block) gets `idPrefix` too. Nothing when the text cannot be read as tokens (an
// unterminated comment or string, a string broken by a line end): the caller drops it whole.
// Pure; any thread.
namespace SVGStyleSanitizer {

std::optional<QString> cleaned(QStringView css, QStringView idPrefix);

} // namespace SVGStyleSanitizer

} // namespace velotrine
