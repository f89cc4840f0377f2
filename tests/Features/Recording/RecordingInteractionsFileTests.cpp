#include "Features/Recording/RecordingInteractionsFile.h"

#include "Core/Utilities/VelotrineError.h"
#include "Support/DocumentFixtures.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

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

TEST(RecordingInteractionsFile, aFullDiskFailsAsDiskFullAndKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("interactions.json"));
    const InteractionTrack track = test::largeFixtureProject(5, 300).interactions;
    ASSERT_GT(interactionsFileData(track).size(), 8 * 1024);
    test::writeFileBytes(path, "previous");
    for (const qint64 freeBytes : { 0, 4 * 1024, 8 * 1024 }) {
        SCOPED_TRACE(freeBytes);
        const test::ScopedDiskFreeBytes disk(freeBytes);
        try {
            writeInteractionsFile(track, path);
            ADD_FAILURE() << "a write on a full disk succeeded";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull);
        }
        EXPECT_EQ(test::readFileBytes(path), "previous");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    writeInteractionsFile(track, path);
    EXPECT_EQ(test::readFileBytes(path), interactionsFileData(track));
}

} // namespace
} // namespace velotrine
