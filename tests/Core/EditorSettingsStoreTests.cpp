#include "Core/EditorSettingsStore.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/Uuid.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Store = EditorSettingsStore;

class EditorSettingsStoreTest : public ::testing::Test {
protected:
    QString key(const char* name) const { return QString::fromLatin1(name); }
    QByteArray json(const char* text) const { return QByteArray(text); }
    QJsonArray storedArray(const char* name) const
    {
        return QJsonDocument::fromJson(m_defaults.dataValue(key(name)).value_or(QByteArray())).array();
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
};

TEST_F(EditorSettingsStoreTest, absentKeys_giveTheDefaults)
{
    Store store(m_defaults);
    EXPECT_EQ(store.appearanceMode(), AppearanceMode::dark);
    EXPECT_TRUE(store.rippleEditsEnabled());
    EXPECT_TRUE(store.snapEnabled());
    EXPECT_TRUE(store.mainLinkageEnabled()); // a take's own picture and sound stay together from the first trim
    EXPECT_EQ(store.mainLinkageTracks().size(), 11u);
    EXPECT_FALSE(store.mainLinkageTracks().count(TrackKind::screen));
    EXPECT_EQ(store.defaultSmartZoomPreset(), SmartZoomPreset::balanced);
    EXPECT_EQ(store.defaultCanvasStyle(), CanvasStyleDefault::polished);
    EXPECT_EQ(store.proxyMaxEdge(), 720);
    EXPECT_EQ(store.keyframeGhostCount(), 1);
    EXPECT_EQ(store.transcriptLanguageID(), QStringLiteral("auto"));
    EXPECT_EQ(store.captionApplyMode(), CaptionApplyMode::replaceExisting);
    EXPECT_TRUE(store.hiddenTimelineToolbarSections().empty());
    EXPECT_TRUE(store.savedCaptionStyles().isEmpty());
    EXPECT_FALSE(store.lastExportSettings());
    EXPECT_EQ(store.defaultCursorScale(), 1.02);
    EXPECT_EQ(store.defaultCursorLook(), CursorLook::system);
    EXPECT_EQ(store.exportFolderDisplayPath(), QStringLiteral("Ask every time"));
}

TEST_F(EditorSettingsStoreTest, storedValues_loadWithClampsAndRemaps)
{
    struct NumberCase {
        QVariant stored;
        int proxyEdge;
    };
    for (const NumberCase& c : { NumberCase { 640, 720 }, { 2000, 1080 }, { 300, 540 }, { -5, 540 }, { 601, 720 },
             { 900, 720 }, { 901, 1080 }, { QStringLiteral("2000"), 720 } }) {
        m_defaults.setValue(key(Store::proxyMaxEdgeKey), c.stored);
        EXPECT_EQ(Store(m_defaults).proxyMaxEdge(), c.proxyEdge) << c.stored.toString().toStdString();
    }
    for (const auto& [stored, scale] : { std::pair { 0.0, 1.02 }, { 5.0, 2.5 }, { 0.1, 0.6 }, { 1.3, 1.3 } }) {
        m_defaults.setValue(key(Store::defaultCursorScaleKey), stored);
        EXPECT_EQ(Store(m_defaults).defaultCursorScale(), scale) << stored;
    }
    for (const auto& [stored, look] : { std::pair { "custom", CursorLook::system }, { "dragDark", CursorLook::system },
             { "nonsense", CursorLook::system }, { "hand", CursorLook::handPointer },
             { "triangle", CursorLook::pointer }, { "white", CursorLook::macCursor },
             { "pixel", CursorLook::handPixel }, { "zephyrcut", CursorLook::zephyrcut } }) {
        m_defaults.setValue(key(Store::defaultCursorLookKey), QString::fromLatin1(stored));
        EXPECT_EQ(Store(m_defaults).defaultCursorLook(), look) << stored;
    }
    m_defaults.setValue(key(Store::keyframeGhostCountKey), 40);
    m_defaults.setValue(key(Store::transcriptLanguageKey), QString());
    m_defaults.setValue(key(Store::appearanceKey), QStringLiteral("Light"));
    m_defaults.setValue(key(Store::snapKey), false);
    m_defaults.setValue(key(Store::rippleKey), 0);
    m_defaults.setValue(key(Store::smartZoomKey), QStringLiteral("cursorFocus"));
    m_defaults.setValue(key(Store::canvasStyleKey), QStringLiteral("raw"));
    m_defaults.setValue(key(Store::captionApplyModeKey), QStringLiteral("addAbove"));
    Store store(m_defaults);
    EXPECT_EQ(store.keyframeGhostCount(), 10);
    EXPECT_EQ(store.transcriptLanguageID(), QStringLiteral("auto"));
    EXPECT_EQ(store.appearanceMode(), AppearanceMode::dark);
    EXPECT_FALSE(store.snapEnabled());
    EXPECT_FALSE(store.rippleEditsEnabled());
    EXPECT_EQ(store.defaultSmartZoomPreset(), SmartZoomPreset::cursorFocus);
    EXPECT_EQ(store.defaultCanvasStyle(), CanvasStyleDefault::raw);
    EXPECT_EQ(store.captionApplyMode(), CaptionApplyMode::addAbove);
    // Loading writes nothing back.
    EXPECT_EQ(m_defaults.integerValue(key(Store::keyframeGhostCountKey)), 40);
}

TEST_F(EditorSettingsStoreTest, mainLinkage_isOnWithoutAStoredChoice_andAStoredChoiceIsKept)
{
    for (const bool stored : { false, true }) {
        m_defaults.setValue(key(Store::linkageKey), stored);
        EXPECT_EQ(Store(m_defaults).mainLinkageEnabled(), stored);
    }
    m_defaults.remove(key(Store::linkageKey));
    EXPECT_TRUE(Store(m_defaults).mainLinkageEnabled());
    EXPECT_FALSE(m_defaults.contains(key(Store::linkageKey))) << "loading stores nothing";
}

TEST_F(EditorSettingsStoreTest, trackSets_needArraysOfStrings)
{
    m_defaults.setValue(key(Store::linkageTracksKey), QStringList { QStringLiteral("nope"), QStringLiteral("other") });
    EXPECT_TRUE(Store(m_defaults).mainLinkageTracks().empty());
    m_defaults.setValue(key(Store::linkageTracksKey), QVariantList { QStringLiteral("camera"), 4 });
    EXPECT_EQ(Store(m_defaults).mainLinkageTracks(), Store::defaultMainLinkageTracks());
    m_defaults.setValue(key(Store::linkageTracksKey), QStringList { QStringLiteral("music"), QStringLiteral("x") });
    EXPECT_EQ(Store(m_defaults).mainLinkageTracks(), std::set<TrackKind> { TrackKind::music });
    m_defaults.setValue(key(Store::hiddenTimelineToolbarKey), QStringLiteral("voiceover"));
    EXPECT_TRUE(Store(m_defaults).hiddenTimelineToolbarSections().empty());
}

TEST_F(EditorSettingsStoreTest, assignments_writeEveryTime_butSignalOnlyChanges)
{
    Store store(m_defaults);
    int snapSignals = 0;
    QObject::connect(&store, &Store::snapEnabledChanged, [&] { ++snapSignals; });
    store.setSnapEnabled(true);
    EXPECT_EQ(snapSignals, 0);
    EXPECT_TRUE(m_defaults.contains(key(Store::snapKey)));
    store.setSnapEnabled(false);
    EXPECT_EQ(snapSignals, 1);
    EXPECT_FALSE(Store(m_defaults).snapEnabled());

    store.setKeyframeGhostCount(0);
    EXPECT_EQ(store.keyframeGhostCount(), 1);
    EXPECT_EQ(m_defaults.integerValue(key(Store::keyframeGhostCountKey)), 1);
    store.setKeyframeGhostCount(15);
    EXPECT_EQ(m_defaults.integerValue(key(Store::keyframeGhostCountKey)), 10);

    store.setDefaultCursorScale(4);
    EXPECT_EQ(m_defaults.doubleValue(key(Store::defaultCursorScaleKey)), 4.0);
    EXPECT_EQ(Store(m_defaults).defaultCursorScale(), 2.5);
    store.setProxyMaxEdge(640);
    EXPECT_EQ(m_defaults.integerValue(key(Store::proxyMaxEdgeKey)), 640);
    store.setTranscriptLanguageID(QString());
    EXPECT_EQ(m_defaults.stringValue(key(Store::transcriptLanguageKey)), QString());
    store.setDefaultCursorLook(CursorLook::hand);
    EXPECT_EQ(m_defaults.stringValue(key(Store::defaultCursorLookKey)), QStringLiteral("hand"));

    store.setTimelineToolbarSectionVisible(TimelineToolbarSection::voiceover, false);
    store.setTimelineToolbarSectionVisible(TimelineToolbarSection::addZoom, false);
    EXPECT_EQ(m_defaults.stringArrayValue(key(Store::hiddenTimelineToolbarKey)),
        (QStringList { QStringLiteral("addZoom"), QStringLiteral("voiceover") }));
    store.setTimelineToolbarSectionVisible(TimelineToolbarSection::addZoom, true);
    EXPECT_EQ(Store(m_defaults).hiddenTimelineToolbarSections(),
        std::set<TimelineToolbarSection> { TimelineToolbarSection::voiceover });
}

TEST_F(EditorSettingsStoreTest, appearance_syncsAtLoadAndOnEveryAssignment)
{
    QList<AppearanceMode> synced;
    Store::Hooks hooks;
    hooks.syncAppearance = [&](AppearanceMode mode) { synced.append(mode); };
    m_defaults.setValue(key(Store::appearanceKey), QStringLiteral("system"));
    Store store(m_defaults, hooks);
    store.setAppearanceMode(AppearanceMode::system);
    store.setAppearanceMode(AppearanceMode::light);
    EXPECT_EQ(
        synced, (QList<AppearanceMode> { AppearanceMode::system, AppearanceMode::system, AppearanceMode::light }));
    EXPECT_EQ(m_defaults.stringValue(key(Store::appearanceKey)), QStringLiteral("light"));
}

TEST_F(EditorSettingsStoreTest, lastExportSettings_noneRemovesTheKey)
{
    Store store(m_defaults);
    ExportSettings hevc;
    hevc.codec = ExportSettings::Codec::hevc;
    hevc.exportRange = MediaRange { MediaTime(1), MediaTime(2.5) };
    store.setLastExportSettings(hevc);
    EXPECT_EQ(Store(m_defaults).lastExportSettings(), hevc);
    store.setLastExportSettings(std::nullopt);
    EXPECT_FALSE(m_defaults.contains(key(Store::lastExportSettingsKey)));
    EXPECT_FALSE(Store(m_defaults).lastExportSettings());
    m_defaults.setValue(key(Store::lastExportSettingsKey), QByteArray("[1,2]"));
    EXPECT_FALSE(Store(m_defaults).lastExportSettings());
    // Settings that do not decode (an unknown container) read as none; an unknown codec
    // reads as h264.
    m_defaults.setValue(key(Store::lastExportSettingsKey), QByteArray(R"({"container":"avi"})"));
    EXPECT_FALSE(Store(m_defaults).lastExportSettings());
    m_defaults.setValue(key(Store::lastExportSettingsKey), QByteArray(R"({"codec":"av1","width":640})"));
    const auto lenient = Store(m_defaults).lastExportSettings();
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->codec, ExportSettings::Codec::h264);
    EXPECT_EQ(lenient->width, 640);
}

TEST_F(EditorSettingsStoreTest, exportPresets_trimNamesDropRangesAndKeepThe24Newest)
{
    Store store(m_defaults);
    ExportSettings settings;
    settings.codec = ExportSettings::Codec::h264;
    settings.exportRange = MediaRange {};
    store.saveExportPreset(QStringLiteral("   \n"), settings);
    EXPECT_TRUE(store.savedExportPresets().isEmpty());
    EXPECT_FALSE(m_defaults.contains(key(Store::exportPresetsKey)));
    for (int i = 1; i <= 25; ++i)
        store.saveExportPreset(QStringLiteral("  preset %1 ").arg(i), settings);
    ASSERT_EQ(store.savedExportPresets().size(), 24);
    EXPECT_EQ(store.savedExportPresets().first().name, QStringLiteral("preset 25"));
    EXPECT_EQ(store.savedExportPresets().last().name, QStringLiteral("preset 2"));
    EXPECT_FALSE(store.savedExportPresets().first().settings.exportRange);
    EXPECT_FALSE(storedArray(Store::exportPresetsKey)[0]
                     .toObject()
                     .value(QStringLiteral("settings"))
                     .toObject()
                     .contains(QStringLiteral("exportRange")));
    EXPECT_EQ(Store(m_defaults).savedExportPresets(), store.savedExportPresets());

    const QUuid doomed = store.savedExportPresets()[3].id;
    store.deleteSavedExportPreset(doomed);
    EXPECT_EQ(store.savedExportPresets().size(), 23);
    EXPECT_EQ(storedArray(Store::exportPresetsKey).size(), 23);
}

TEST_F(EditorSettingsStoreTest, exportPreset_whoseSettingsDoNotDecode_isKeptAsStored)
{
    Store first(m_defaults);
    first.saveExportPreset(QStringLiteral("A"), ExportSettings {});
    first.saveExportPreset(QStringLiteral("B"), ExportSettings {});
    QJsonArray stored = storedArray(Store::exportPresetsKey);
    QJsonObject newer = stored[0].toObject();
    QJsonObject settings = newer.value(QStringLiteral("settings")).toObject();
    settings.insert(QStringLiteral("container"), QStringLiteral("mkv")); // a container this version lacks
    newer.insert(QStringLiteral("settings"), settings);
    stored[0] = newer;
    m_defaults.setValue(key(Store::exportPresetsKey), QJsonDocument(stored).toJson(QJsonDocument::Compact));

    Store store(m_defaults);
    ASSERT_EQ(store.savedExportPresets().size(), 1);
    EXPECT_EQ(store.savedExportPresets().first().name, QStringLiteral("A"));
    ASSERT_EQ(store.undecodedExportPresets().size(), 1);
    store.saveExportPreset(QStringLiteral("C"), ExportSettings {});
    const QJsonArray written = storedArray(Store::exportPresetsKey);
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[2].toObject(), newer);
}

TEST_F(EditorSettingsStoreTest, savedCaptionStyle_isASubtitleTemplateWithoutTimings)
{
    Store store(m_defaults);
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("Hello there"));
    style.pathClipID = makeUuid();
    style.pathOffset = 0.4;
    style.wordTimings = TextClipStyle::evenWordTimings(style.text, 2.0);
    ASSERT_FALSE(style.wordTimings.isEmpty());
    store.saveCaptionStyle(QStringLiteral(" Bold "), style);
    ASSERT_EQ(store.savedCaptionStyles().size(), 1);
    const SavedCaptionStyle& saved = store.savedCaptionStyles().first();
    EXPECT_EQ(saved.name, QStringLiteral("Bold"));
    EXPECT_EQ(saved.style.text, QStringLiteral("Subtitle"));
    EXPECT_FALSE(saved.style.pathClipID);
    EXPECT_EQ(saved.style.pathOffset, 0);
    EXPECT_TRUE(saved.style.wordTimings.isEmpty());
    EXPECT_EQ(Store(m_defaults).savedCaptionStyles(), store.savedCaptionStyles());
    // The date is stored as seconds since 2001.
    const double stored
        = storedArray(Store::savedCaptionStylesKey)[0].toObject().value(QStringLiteral("createdAt")).toDouble();
    EXPECT_NEAR(stored, referenceDateSeconds(QDateTime::currentDateTimeUtc()), 60);
    EXPECT_GT(stored, 7e8);
}

TEST_F(EditorSettingsStoreTest, oneBadEntry_isKeptAndNeverCostsTheRestOfTheList)
{
    Store first(m_defaults);
    first.saveCaptionStyle(QStringLiteral("A"), TextClipStyle::subtitleDefault(QStringLiteral("x")));
    first.saveCaptionStyle(QStringLiteral("B"), TextClipStyle::subtitleDefault(QStringLiteral("y")));
    QJsonArray stored = storedArray(Store::savedCaptionStylesKey);
    QJsonObject broken = stored[1].toObject();
    broken.remove(QStringLiteral("createdAt")); // lacks a required key
    stored[1] = broken;
    stored.append(QStringLiteral("not an object"));
    m_defaults.setValue(key(Store::savedCaptionStylesKey), QJsonDocument(stored).toJson(QJsonDocument::Compact));

    Store store(m_defaults);
    ASSERT_EQ(store.savedCaptionStyles().size(), 1);
    EXPECT_EQ(store.savedCaptionStyles().first().name, QStringLiteral("B"));
    EXPECT_EQ(store.undecodedCaptionStyles().size(), 2);

    store.saveCaptionStyle(QStringLiteral("C"), TextClipStyle::subtitleDefault(QStringLiteral("z")));
    const QJsonArray written = storedArray(Store::savedCaptionStylesKey);
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("name")), QStringLiteral("C"));
    EXPECT_EQ(written[2].toObject(), broken);
    EXPECT_EQ(written[3], QJsonValue(QStringLiteral("not an object")));

    // Deleting by id also removes a kept entry with that id.
    store.deleteSavedCaptionStyle(*uuidFromString(broken.value(QStringLiteral("id")).toString()));
    EXPECT_EQ(storedArray(Store::savedCaptionStylesKey).size(), 3);
}

TEST_F(EditorSettingsStoreTest, exportFolder_bookmarkDecides_andAnUnresolvableOneAsksEveryTime)
{
    QString chosen = m_dir.filePath(QStringLiteral("exports"));
    QStringList revealed;
    Store::Hooks hooks;
    std::optional<QString> answer;
    hooks.chooseFolder = [&](const QString& prompt, const QString& message) {
        EXPECT_EQ(prompt, QStringLiteral("Choose"));
        EXPECT_EQ(message, QStringLiteral("Default folder for exports (Export can still ask each time)"));
        return answer;
    };
    hooks.revealFolder = [&](const QString& path) { revealed.append(path); };
    Store store(m_defaults, hooks);
    store.chooseExportFolder(); // cancelled
    EXPECT_FALSE(m_defaults.contains(key(Store::exportPathKey)));
    answer = chosen;
    store.chooseExportFolder();
    EXPECT_EQ(m_defaults.dataValue(key(Store::exportBookmarkKey)), chosen.toUtf8());
    EXPECT_EQ(store.exportFolderDisplayPath(), chosen);
    EXPECT_EQ(store.resolvedExportDirectory(), chosen); // a gone folder is stale, not refused
    store.revealExportFolder();
    EXPECT_EQ(revealed, QStringList { chosen });

    m_defaults.setValue(key(Store::exportBookmarkKey), QByteArray("relative"));
    Store broken(m_defaults, hooks);
    EXPECT_FALSE(broken.resolvedExportDirectory());
    EXPECT_EQ(broken.exportFolderDisplayPath(), QStringLiteral("Ask every time"));
    broken.revealExportFolder();
    EXPECT_EQ(revealed.size(), 1);

    broken.resetExportFolder();
    EXPECT_FALSE(m_defaults.contains(key(Store::exportBookmarkKey)));
    EXPECT_FALSE(m_defaults.contains(key(Store::exportPathKey)));
    m_defaults.setValue(key(Store::exportPathKey), chosen);
    EXPECT_EQ(Store(m_defaults).resolvedExportDirectory(), chosen);
}

TEST_F(EditorSettingsStoreTest, rememberedExportFolder_isWhatTheSettingsShowWithOrWithoutABookmark)
{
    const QString chosen = m_dir.filePath(QStringLiteral("exports"));
    const QString last = m_dir.filePath(QStringLiteral("last"));
    Store::Hooks hooks;
    hooks.chooseFolder = [&](const QString&, const QString&) { return std::optional<QString>(chosen); };
    Store store(m_defaults, hooks);
    store.rememberExportFolder(last); // no bookmark yet: only the path
    EXPECT_EQ(m_defaults.stringValue(key(Store::exportPathKey)), last);
    EXPECT_FALSE(m_defaults.contains(key(Store::exportBookmarkKey)));
    EXPECT_EQ(store.exportFolderDisplayPath(), last);

    store.chooseExportFolder();
    store.rememberExportFolder(last);
    EXPECT_EQ(m_defaults.stringValue(key(Store::exportPathKey)), last);
    EXPECT_EQ(store.exportFolderDisplayPath(), last); // the bookmark moved along
    EXPECT_EQ(Store(m_defaults).resolvedExportDirectory(), last);
}

} // namespace
} // namespace velotrine
