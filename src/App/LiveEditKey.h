#pragma once

#include <QList>
#include <QUuid>

namespace velotrine {

// What one live edit changes: a clip (by id), one of the project's settings records, or a
// set of zoom blocks (by id). A step of another key finishes the running edit first.
// The export settings are kept outside the history: their edit ends in one save, no entry.
struct LiveEditKey {
    enum class Kind { clip, canvas, cursor, zooms, keyDisplay, webcamLayout, interactionSounds, exportSettings };

    Kind kind = Kind::canvas;
    QUuid clipID; // clip
    QList<QUuid> zoomIDs; // zooms
    bool applyToCameraClips = false; // webcamLayout: the camera clips take the layout's pose

    static LiveEditKey clip(const QUuid& id) { return { Kind::clip, id, {}, false }; }
    static LiveEditKey canvas() { return { Kind::canvas, {}, {}, false }; }
    static LiveEditKey cursor() { return { Kind::cursor, {}, {}, false }; }
    static LiveEditKey zooms(QList<QUuid> ids) { return { Kind::zooms, {}, std::move(ids), false }; }
    static LiveEditKey keyDisplay() { return { Kind::keyDisplay, {}, {}, false }; }
    static LiveEditKey webcamLayout(bool applyToCameraClips)
    {
        return { Kind::webcamLayout, {}, {}, applyToCameraClips };
    }
    static LiveEditKey interactionSounds() { return { Kind::interactionSounds, {}, {}, false }; }
    static LiveEditKey exportSettings() { return { Kind::exportSettings, {}, {}, false }; }

    bool operator==(const LiveEditKey&) const = default;
};

} // namespace velotrine
