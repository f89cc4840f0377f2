#include "Features/Recording/RecordingInteractionsFile.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/VelotrineError.h"

namespace velotrine {

QByteArray interactionsFileData(const InteractionTrack& track)
{
    JsonTextWriter text;
    text.beginObject(JsonTextWriter::KeyOrder::asWritten);
    JsonWriter writer(text);
    writer.set("events", track.events);
    writer.set("captureWidth", track.captureWidth);
    writer.set("captureHeight", track.captureHeight);
    writer.set("cursorSprites", track.cursorSprites);
    text.endObject();
    return text.takeDocument();
}

void writeInteractionsFile(const InteractionTrack& track, const QString& path)
{
    const QByteArray data = interactionsFileData(track);
    if (const std::error_code error = writeFileAtomicallyReportingError(path, data.constData(), data.size())) {
        if (isDiskFullError(error))
            throw VelotrineError::diskFull();
        throw VelotrineError::recordingFailed(fileWriteFailureText(path, error));
    }
}

} // namespace velotrine
