#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class PackageFileOperations;

// Registers the audio written out of a video as a media entry with its clips, and folds
// earlier extractions into it: their clips point at the new entry, their entries leave the
// project and their files go to the trash. Undo reverses all of it. The extracted file itself
// is never moved. File errors are SystemError.
class RegisterExtractedAudioCommand final : public EditorCommand {
public:
    RegisterExtractedAudioCommand(
        QString packageURL, MediaReference audio, QList<QUuid> legacyMediaIDs, QList<TimelineClip> clips);
    RegisterExtractedAudioCommand(QString packageURL, MediaReference audio, QList<QUuid> legacyMediaIDs,
        QList<TimelineClip> clips, PackageFileOperations& files);

    QString name() const override { return QStringLiteral("RegisterExtractedAudio"); }
    EditorCommandKind kind() const override { return EditorCommandKind::registerExtractedAudio; }
    // "Missing audio path".
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QString m_packageURL;
    MediaReference m_audio;
    QList<QUuid> m_legacyMediaIDs;
    QList<TimelineClip> m_clips;
    PackageFileOperations& m_files;
    bool m_didInsertAudio = false;
    std::optional<MediaReference> m_previousAudio;
    QHash<QUuid, QUuid> m_remappedClipIDs; // clip id -> former media id
    QList<MediaReference> m_removedLegacy;
    QHash<QUuid, QString> m_trashedLegacy;
    QList<QUuid> m_addedClipIDs;
    QList<QUuid> m_previousMediaOrder; // the media ids before execute, in their order
};

} // namespace velotrine
