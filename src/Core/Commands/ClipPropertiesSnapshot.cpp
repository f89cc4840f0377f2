#include "Core/Commands/ClipPropertiesSnapshot.h"

#include "Core/Models/TimelineClip.h"
#include "Core/Utilities/JsonReader.h"

namespace velotrine {

ClipPropertiesSnapshot ClipPropertiesSnapshot::of(const TimelineClip& clip)
{
    return { clip.transform, clip.volume, clip.speed, clip.isMuted, clip.textStyle, clip.kind, clip.track };
}

ClipPropertiesSnapshot ClipPropertiesSnapshot::fromJson(const JsonReader& reader)
{
    ClipPropertiesSnapshot snapshot;
    snapshot.transform = reader.require<LayerTransform>("transform");
    snapshot.volume = reader.requireDouble("volume");
    snapshot.speed = reader.requireDouble("speed");
    snapshot.isMuted = reader.requireBool("isMuted");
    snapshot.textStyle = reader.optional<TextClipStyle>("textStyle");
    snapshot.kind = reader.requireEnum<ClipKind>("kind");
    snapshot.track = reader.requireEnum<TrackKind>("track");
    return snapshot;
}

QJsonObject ClipPropertiesSnapshot::toJson() const
{
    QJsonObject object { { QStringLiteral("transform"), transform.toJson() }, { QStringLiteral("volume"), volume },
        { QStringLiteral("speed"), speed }, { QStringLiteral("isMuted"), isMuted },
        { QStringLiteral("kind"), enumName(kind) }, { QStringLiteral("track"), enumName(track) } };
    if (textStyle)
        object.insert(QStringLiteral("textStyle"), textStyle->toJson());
    return object;
}

} // namespace velotrine
