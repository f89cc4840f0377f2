#include "Features/Recording/RecordingInteractionsFile.h"

#include "Support/DocumentFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// The file as it has always been laid out: the track's tree, top-level keys in declaration
// order, each value indented one level in Qt's form.
QByteArray layoutOfTheTree(const InteractionTrack& track)
{
    const QJsonObject object = track.toJson();
    QByteArray data = "{\n";
    bool first = true;
    for (const char* key : { "events", "captureWidth", "captureHeight", "cursorSprites" }) {
        const QJsonValue value = object.value(QLatin1String(key));
        QByteArray text;
        if (value.isArray())
            text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented).trimmed();
        else if (value.isObject())
            text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented).trimmed();
        else
            text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        text.replace("\n", "\n    ");
        if (!first)
            data += ",\n";
        first = false;
        data += "    \"" + QByteArray(key) + "\": " + text;
    }
    return data + "\n}\n";
}

TEST(RecordingInteractionsFile, keepsItsLayoutByteForByte)
{
    const InteractionTrack tracks[] = { InteractionTrack {}, test::fullFixtureProject().interactions,
        test::largeFixtureProject(5, 300).interactions };
    for (const InteractionTrack& track : tracks) {
        SCOPED_TRACE(track.events.size());
        EXPECT_EQ(interactionsFileData(track), layoutOfTheTree(track));
    }
}

} // namespace
} // namespace velotrine
