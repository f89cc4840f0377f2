#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/FrameCaches.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace velotrine {

class MediaProbe;

// Whether a clip's media file carries sound, for the inspectors. The file is found through
// the package (a path that leaves it counts as a missing file), only a regular file is
// opened, and it is read on a worker: the answer is none until it is known, then
// `learned` tells the column to ask again. Answers are kept by package, media id and path,
// with the file's size and modification time: a file deleted or replaced is read again.
// Main thread.
class InspectorMediaFacts : public QObject {
    Q_OBJECT

public:
    // None probes with libavformat.
    explicit InspectorMediaFacts(std::shared_ptr<const MediaProbe> probe = nullptr, QObject* parent = nullptr);

    // None without a project, a package, a media id or a reference with that id; false for
    // a refused path, a missing or irregular file or one that cannot be read.
    std::optional<bool> mediaHasAudio(const std::optional<VelotrineProject>& project,
        const std::optional<QString>& packageURL, const TimelineClip& clip);

    // Probes still running.
    int pendingCount() const { return int(m_pending.size()); }

signals:
    void learned();

private:
    struct Known {
        ExportFrameRenderer::FileState file; // the file as it was when asked about
        bool hasAudio = false;
    };

    std::shared_ptr<const MediaProbe> m_probe;
    QHash<QString, Known> m_known;
    QHash<QString, bool> m_pending;
};

} // namespace velotrine
