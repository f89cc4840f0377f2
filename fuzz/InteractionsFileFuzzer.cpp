// The recorded track as interactions.json and as the project's "interactions" hold it.
#include "Core/Models/InteractionTrack.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/ParsedJson.h"
#include "Features/Recording/RecordingInteractionsFile.h"
#include "FuzzSupport.h"

using namespace velotrine;

namespace {

InteractionTrack readTrack(const QByteArray& text)
{
    return InteractionTrack::fromJson(JsonReader::rootOf(ParsedJson::parse(text)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InteractionTrack track;
    try {
        track = readTrack(fuzz::bytes(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    const QByteArray file = interactionsFileData(track);
    const QByteArray stored = jsonDocumentText(track);
    fuzz::checkSame(stored, jsonDocumentText(readTrack(file)), "interactions.json does not read back as the track");
    fuzz::checkSame(
        stored, jsonDocumentText(readTrack(stored)), "the stored track does not read back to the same text");
    return 0;
}
