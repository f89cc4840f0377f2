#pragma once

#include <QImage>

namespace velotrine::OpaquePictures {

// Pictures whose maker knows every pixel has alpha 255 (a decoder whose source has no alpha),
// so that no drawing has to scan them to find out. They keep their premultiplied format, so
// every drawing of them stays as it is. A picture is known by its cache key, which changes as
// soon as its pixels are written to: a marked picture painted on is no longer marked. The
// last kRemembered pictures marked are remembered. Thread-safe.
inline constexpr int kRemembered = 256;

void mark(const QImage& picture);
bool isMarked(const QImage& picture);

// Whether every pixel of the picture is known to have alpha 255 without looking at them: a
// format without alpha, or a marked picture.
bool isOpaque(const QImage& picture);

} // namespace velotrine::OpaquePictures
