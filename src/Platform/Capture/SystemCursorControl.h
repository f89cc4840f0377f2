#pragma once

namespace velotrine {

// Hides and shows the system pointer for the whole desktop while a recording runs. The
// caller keeps hides and shows balanced. Main thread.
class SystemCursorControl {
public:
    virtual ~SystemCursorControl() = default;

    // False when the pointer cannot be hidden (it stays visible).
    virtual bool hideCursor() = 0;
    virtual void showCursor() = 0;
};

} // namespace velotrine
