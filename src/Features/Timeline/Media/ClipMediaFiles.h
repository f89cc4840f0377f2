#pragma once

#include "Core/Media/MediaImportService.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"

#include <QFileInfo>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace velotrine {

// MediaImportService::classify, kept per path: the lanes ask it for every block of every
// paint. Main thread.
std::optional<MediaImportService::Kind> clipMediaKind(const QString& path);

struct TimelineClip;
struct VelotrineProject;

// The files behind a clip: its stored media file, the file its pictures are drawn from (a
// small edit proxy where one exists), and the sound extracted from a video, on the timeline
// or in the media list. Every path comes from resolvePackagePath, so a refused path answers
// none. One pass (a paint, a prefetch) reads each file's attributes at most once; the media
// by id are built once per project value. Main thread.
class ClipMediaFiles {
public:
    // The project and package a pass reads; neither is owned. A new value rebuilds the id map.
    void setProject(const VelotrineProject* project, std::optional<QString> packageURL, std::uint64_t revision);
    // Starts a pass: the files read before are read again (one stat each), resolutions are
    // made again.
    void beginPass();

    const VelotrineProject* project() const { return m_project; }
    const std::optional<QString>& packageURL() const { return m_packageURL; }
    const MediaReference* media(const QUuid& id) const { return m_byID.value(id, nullptr); }

    // The stored file of the clip's media (no existence test).
    std::optional<QString> mediaPath(const TimelineClip& clip);
    // The file to draw the clip's pictures from.
    std::optional<QString> visualPath(const TimelineClip& clip);
    // For a video clip: the stored file of the audio clip that lies in step with it.
    std::optional<QString> alignedExtractedAudioPath(const TimelineClip& clip);
    // For a video clip: its extracted sound in the media list.
    std::optional<QString> libraryExtractedAudioPath(const TimelineClip& clip);

    // One stat per path per pass.
    const QFileInfo& info(const QString& path);
    bool exists(const QString& path) { return info(path).exists(); }
    // False for folders, FIFOs, sockets and devices: the loaders would wait on them for good.
    bool isRegularFile(const QString& path) { return info(path).isFile(); }
    // MediaPreviewKeys::modificationSeconds from the pass's stat.
    double modificationSeconds(const QString& path);

    // Attribute reads since construction (benchmarks and tests).
    int attributeReads() const { return m_attributeReads; }
    // Advances whenever the project value changes: results derived from the project alone
    // may be kept while it stands.
    std::uint64_t projectStamp() const { return m_projectStamp; }
    // Advances when a pass finds a file read before changed (appeared, went, was rewritten).
    std::uint64_t filesEpoch() const { return m_filesEpoch; }

    static constexpr int kProxyEdge = 540;

private:
    std::optional<QString> resolved(const QString& relativePath);
    struct Facts {
        QFileInfo info;
        std::optional<double> modifiedSeconds;
    };
    Facts& facts(const QString& path);
    // The relative path each video's sound is found under, per project value.
    QHash<QUuid, std::optional<QString>> m_alignedAudio;
    QHash<QUuid, std::optional<QString>> m_libraryAudio;
    std::optional<QString> findAlignedAudio(const TimelineClip& clip) const;
    std::optional<QString> findLibraryAudio(const TimelineClip& clip) const;

    const VelotrineProject* m_project = nullptr;
    std::optional<QString> m_packageURL;
    std::uint64_t m_revision = 0;
    TimelineMediaByID m_byID;
    QHash<QString, Facts> m_facts;
    std::uint64_t m_projectStamp = 0;
    std::uint64_t m_filesEpoch = 0;
    QHash<QString, std::optional<QString>> m_resolved;
    std::optional<QString> m_screenProxy;
    int m_attributeReads = 0;
};

} // namespace velotrine
