#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/UserDefaults.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

const QString kKey = QString::fromLatin1(RecordingSettingsStore::defaultsKey);

TEST(RecordingSettingsStore, aFirstStartRecordsAWholeDisplay)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
    RecordingSettingsStore store(defaults);
    EXPECT_EQ(store.configuration().mode, RecordingMode::display);
    EXPECT_FALSE(defaults.contains(kKey));
}

TEST(RecordingSettingsStore, anUnreadableStoredPlanGivesTheNewPlanAndStaysStored)
{
    const QVariant stored[] = {
        QVariant(QByteArray(R"({"mode":"display","captureMicrophone":"yes"})")), QVariant(QByteArray("not json")),
        QVariant(QByteArray("[1,2]")),
        QVariant(QStringLiteral(R"({"mode":"display"})")), // text, not data
    };
    for (const QVariant& value : stored) {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
        defaults.setValue(kKey, value);
        RecordingSettingsStore store(defaults);
        EXPECT_EQ(store.configuration(), RecordingConfiguration {});
        EXPECT_EQ(store.configuration().mode, RecordingMode::window);
        EXPECT_EQ(defaults.value(kKey), value);
    }
}

TEST(RecordingSettingsStore, persistWritesCompactDataThatTheNextStoreReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.json"));
    RecordingConfiguration plan;
    {
        UserDefaults defaults(path);
        RecordingSettingsStore store(defaults);
        int changed = 0;
        QObject::connect(&store, &RecordingSettingsStore::configurationChanged, [&] { ++changed; });
        plan = store.configuration();
        plan.setRecordingMode(RecordingMode::customArea);
        plan.region = CGRectCodable { 12, 34, 560, 780 };
        plan.captureQuality = CaptureQuality::compact;
        store.setConfiguration(plan);
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(defaults.contains(kKey)); // setting alone writes nothing
        store.persist();
        const std::optional<QByteArray> data = defaults.dataValue(kKey);
        ASSERT_TRUE(data);
        EXPECT_FALSE(data->contains('\n'));
        EXPECT_TRUE(QJsonDocument::fromJson(*data).isObject());
    }
    UserDefaults reopened(path);
    RecordingSettingsStore next(reopened);
    EXPECT_EQ(next.configuration(), plan);
}

} // namespace
} // namespace velotrine
