#pragma once

namespace velotrine {

struct TimelineDocument;

// The click and typing soundtrack is rendered for the main picture's span (its sounds lie in
// timeline time through the screen clips), so a clip on the click lane that reaches past that
// span would play the soundtrack's silent tail or, before the fix of the mix, a stretched one.
// Main thread or the package store's worker; pure.
namespace ClickClipSpan {

// Keeps each top-level clip of the click lane inside the span of the primary main pictures
// (first start to last end): its start no earlier, its end no later. A clip wholly outside is
// left as it is. Nothing changes without main pictures. Tells whether any clip changed.
bool fitToMainPicture(TimelineDocument& timeline);

} // namespace ClickClipSpan

} // namespace velotrine
