#include "Services/AssetLibraryStore.h"

#include "Core/Media/AssetLibraryCatalog.h"
#include "Core/Utilities/VelotrineError.h"
#include "Services/FakeDesktopActions.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace velotrine {
namespace {

using Category = AssetLibraryCategory;
using Kind = MediaImportService::Kind;

template <typename Future> void await(Future& future)
{
    QElapsedTimer clock;
    clock.start();
    while (!future.isFinished() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(future.isFinished());
}

template <typename Future> QString failureOf(Future future)
{
    await(future);
    try {
        future.waitForFinished();
        if constexpr (!std::is_same_v<Future, QFuture<void>>)
            future.result();
    } catch (const VelotrineError& error) {
        return error.payload();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Measures nothing but counts its calls; audio gets a duration unless told otherwise, and
// `hold` keeps every probe waiting until released.
struct FakeProbe {
    std::atomic<int> calls { 0 };
    std::atomic<bool> hold { false };
    QSemaphore released;
    bool audioDuration = true;

    AssetLibraryStore::Probe function()
    {
        return [this](const QString&, Kind kind) {
            ++calls;
            if (hold)
                released.acquire();
            MediaImportService::MediaMeasurement measured;
            if (kind == Kind::audio && audioDuration)
                measured.duration = 1.5;
            if (kind == Kind::image) {
                measured.width = 64;
                measured.height = 32;
            }
            return measured;
        };
    }
};

class AssetLibraryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { m_desktop = &test::FakeDesktopActions::install(); }
    void TearDown() override { DesktopActions::install(nullptr); }

    QString root() const { return m_home.filePath(QStringLiteral("Library")); }
    QString sourceDir() const { return m_home.filePath(QStringLiteral("Sources")); }
    QString file(const QString& relative) const { return root() + u'/' + relative; }
    QString source(const QString& name, const QByteArray& bytes = "data")
    {
        const QString path = sourceDir() + u'/' + name;
        test::writeFileBytes(path, bytes);
        return path;
    }
    std::unique_ptr<AssetLibraryStore> makeStore()
    {
        return std::make_unique<AssetLibraryStore>(root(), m_probe.function());
    }
    static const AssetLibraryItem* named(const AssetLibraryStore& store, const QString& name)
    {
        for (const auto& item : store.items()) {
            if (item.displayName == name)
                return &item;
        }
        return nullptr;
    }

    QTemporaryDir m_home;
    FakeProbe m_probe;
    test::FakeDesktopActions::State* m_desktop = nullptr;
};

TEST_F(AssetLibraryStoreTest, withoutACatalogue_theLibraryIsEmptyAndNothingIsWrittenUntilItChanges)
{
    auto store = makeStore();
    EXPECT_TRUE(store->items().isEmpty());
    for (const char* folder : { "Video", "Music", "SFX", "Images", "Graphics" })
        EXPECT_TRUE(QFileInfo(file(QStringLiteral("Files/") + folder)).isDir()) << folder;
    store->refresh();
    EXPECT_FALSE(QFile::exists(file("catalog.json")));
    auto future = store->importFiles({ source("kick.wav") }, Category::sfx);
    await(future);
    EXPECT_TRUE(QFile::exists(file("catalog.json")));
}

TEST_F(AssetLibraryStoreTest, aRejectedCatalogue_givesAnEmptyLibrary_andSurvivesAsBakWhenTheNextSaveReplacesIt)
{
    const QByteArray rejected = R"([{"id":"0B1C2D3E-0000-4000-8000-000000000001","displayName":"Old name",
        "category":"audio","relativePath":"Files/Music/a.wav","byteCount":4,"createdAt":"2026-01-31T09:05:00Z"}])";
    test::writeFileBytes(file("Files/Music/a.wav"), "data");
    test::writeFileBytes(file("catalog.json"), rejected);
    auto store = makeStore();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(test::readFileBytes(file("catalog.json")), rejected);

    auto sync = store->syncFromDisk();
    await(sync);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(test::readFileBytes(file("catalog.json.bak")), rejected);
    EXPECT_NE(test::readFileBytes(file("catalog.json")), rejected);
}

TEST_F(AssetLibraryStoreTest, sync_cataloguesFilesByFolderAndKind_andDropsDeletedOnes)
{
    test::writeFileBytes(file("Files/SFX/boom.wav"), "a");
    test::writeFileBytes(file("Files/sfx/rain.wav"), "b");
    test::writeFileBytes(file("Files/x.SVG"), "<svg/>");
    test::writeFileBytes(file("Files/photo.png"), "png");
    test::writeFileBytes(file("Files/Music/Loops/bed.mp3"), "c");
    test::writeFileBytes(file("Files/.hidden.wav"), "d");
    test::writeFileBytes(file("Files/notes.txt"), "e");
    test::writeFileBytes(file("Files/Bundle.zephyrcut/inside.wav"), "f");
    m_probe.audioDuration = false;
    auto store = makeStore();
    const quint64 before = store->revision();
    auto sync = store->syncFromDisk();
    await(sync);
    EXPECT_EQ(store->revision(), before + 1);

    const struct {
        const char* name;
        Category category;
        const char* path;
    } expected[] = {
        { "boom", Category::sfx, "Files/SFX/boom.wav" },
        { "rain", Category::music, "Files/sfx/rain.wav" },
        { "x", Category::graphics, "Files/x.SVG" },
        { "photo", Category::image, "Files/photo.png" },
        { "bed", Category::music, "Files/Music/Loops/bed.mp3" },
    };
    ASSERT_EQ(store->items().size(), std::size(expected));
    for (const auto& entry : expected) {
        const AssetLibraryItem* item = named(*store, entry.name);
        ASSERT_TRUE(item) << entry.name;
        EXPECT_EQ(item->category, entry.category) << entry.name;
        EXPECT_EQ(item->relativePath, entry.path);
    }
    EXPECT_EQ(named(*store, "photo")->duration, MediaTime(3));
    EXPECT_FALSE(named(*store, "boom")->duration);
    const QByteArray catalogue = test::readFileBytes(file("catalog.json"));
    EXPECT_EQ(catalogue.count("\"duration\""), 2) << "only the two pictures have one";

    ASSERT_TRUE(QFile::remove(file("Files/SFX/boom.wav")));
    const quint64 afterFirst = store->revision();
    sync = store->syncFromDisk();
    await(sync);
    EXPECT_FALSE(named(*store, "boom"));
    EXPECT_EQ(store->revision(), afterFirst + 1);
    EXPECT_FALSE(test::readFileBytes(file("catalog.json")).contains("boom"));

    sync = store->syncFromDisk();
    await(sync);
    EXPECT_EQ(store->revision(), afterFirst + 1) << "a sync that finds nothing new leaves the revision";
}

TEST_F(AssetLibraryStoreTest, refreshTwice_startsOneWatcherAndRaisesTheRevisionByTwo_andTheWatcherSyncs)
{
    auto store = makeStore();
    EXPECT_FALSE(store->isWatching());
    store->refresh();
    store->refresh();
    EXPECT_TRUE(store->isWatching());
    EXPECT_EQ(store->revision(), 2u);

    test::writeFileBytes(file("Files/SFX/new.wav"), "x");
    QElapsedTimer clock;
    clock.start();
    while (store->items().isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].category, Category::sfx);
}

TEST_F(AssetLibraryStoreTest, aSyncDuringAnImport_changesNothing_andTheImportCataloguesItsCopiesOnce)
{
    auto store = makeStore();
    m_probe.hold = true;
    auto import = store->importFiles({ source("one.wav"), source("two.wav") }, std::nullopt);
    EXPECT_TRUE(store->isImporting());
    // A copy made by hand meanwhile, and a sync while the import runs.
    test::writeFileBytes(file("Files/Music/by-hand.wav"), "x");
    const quint64 revision = store->revision();
    auto sync = store->syncFromDisk();
    await(sync);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(store->revision(), revision);

    m_probe.hold = false;
    m_probe.released.release(2);
    await(import);
    EXPECT_FALSE(store->isImporting());
    // The skipped sync runs once the import is over and finds the hand-made copy only.
    QElapsedTimer clock;
    clock.start();
    while (store->items().size() < 3 && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QStringList paths;
    for (const auto& item : store->items())
        paths << item.relativePath;
    EXPECT_EQ(paths.size(), 3);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 3);
}

TEST_F(AssetLibraryStoreTest, twoOverlappingImports_neverCatalogueOnePathTwice_andStayImportingUntilBothEnd)
{
    auto store = makeStore();
    m_probe.hold = true;
    auto first = store->importFiles({ source("a.wav") }, std::nullopt);
    auto second = store->importFiles({ source("b.wav") }, Category::sfx);
    int importingChanges = 0;
    QObject::connect(store.get(), &AssetLibraryStore::isImportingChanged, [&] { ++importingChanges; });
    m_probe.released.release(1);
    QElapsedTimer clock;
    clock.start();
    while (!first.isFinished() && !second.isFinished() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(store->isImporting()) << "one import still runs";
    m_probe.hold = false;
    m_probe.released.release(1);
    await(first);
    await(second);
    EXPECT_FALSE(store->isImporting());
    EXPECT_EQ(importingChanges, 1) << "true to false once, when the last import ends";
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_EQ(store->revision(), 2u);
}

TEST_F(AssetLibraryStoreTest, refusals_readExactly_andLeaveTheRevision)
{
    auto store = makeStore();
    test::writeFileBytes(sourceDir() + "/Texts/readme.txt", "x");
    EXPECT_EQ(
        failureOf(store->importFiles({ sourceDir() + "/Texts" }, std::nullopt)), "No supported media files found");
    EXPECT_FALSE(store->isImporting());
    EXPECT_EQ(failureOf(store->importGeneratedAudio({}, "x", Category::video, "mp3")),
        "Generated audio belongs in Music or SFX.");
    EXPECT_EQ(failureOf(store->importGeneratedAudio({}, "x", Category::sfx, "mp3")), "Generated audio was empty.");
    EXPECT_FALSE(store->isImporting());

    auto import = store->importFiles({ source("song.wav") }, std::nullopt);
    await(import);
    const QUuid id = store->items()[0].id;
    const quint64 revision = store->revision();
    try {
        store->setCategory(id, Category::image);
        ADD_FAILURE() << "moved audio into Image";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), QStringLiteral("That file type doesn\u2019t belong in Image"));
        EXPECT_EQ(error.kind(), VelotrineError::Kind::commandValidation);
    }
    store->rename(id, "   ");
    store->setCategory(id, Category::music);
    store->rename(QUuid::createUuid(), "Other");
    EXPECT_EQ(store->revision(), revision);
    EXPECT_EQ(store->items()[0].displayName, "song");
}

TEST_F(AssetLibraryStoreTest, importFiles_filesByKindAndPreference_withTaggedCopies)
{
    auto store = makeStore();
    const struct {
        const char* name;
        std::optional<Category> preferred;
        Category category;
        const char* folder;
    } cases[] = {
        { "hit.wav", Category::sfx, Category::sfx, "SFX" },
        { "bed.wav", Category::video, Category::music, "Music" },
        { "logo.svg", std::nullopt, Category::graphics, "Graphics" },
        { "shot.png", std::nullopt, Category::image, "Images" },
    };
    for (const auto& test : cases) {
        const quint64 revision = store->revision();
        auto import = store->importFiles({ source(test.name) }, test.preferred);
        await(import);
        EXPECT_EQ(store->revision(), revision + 1);
        const QString stem = QFileInfo(test.name).completeBaseName();
        const AssetLibraryItem* item = named(*store, stem);
        ASSERT_TRUE(item) << test.name;
        EXPECT_EQ(item->category, test.category) << test.name;
        const QRegularExpression path(
            QStringLiteral("^Files/%1/%2-[0-9A-F]{8}\\.%3$").arg(test.folder, stem, QFileInfo(test.name).suffix()));
        EXPECT_TRUE(path.match(item->relativePath).hasMatch()) << item->relativePath.toStdString();
        EXPECT_EQ(item->byteCount, 4);
        EXPECT_TRUE(QFile::exists(sourceDir() + u'/' + test.name)) << "the source stays";
    }
    EXPECT_EQ(named(*store, "shot")->duration, MediaTime(3));
    EXPECT_EQ(named(*store, "shot")->width, 64);
    EXPECT_EQ(store->items().size(), 4);
}

TEST_F(AssetLibraryStoreTest, generatedAudio_isNamedFromItsDisplayName_andPutFirst)
{
    auto store = makeStore();
    auto older = store->importFiles({ source("later-sorted.wav") }, std::nullopt);
    await(older);
    const struct {
        QString displayName;
        QString file;
        QString listed;
    } cases[] = {
        { " Big Boom!! ", "Files/SFX/Big-Boom-.mp3", "Big Boom!!" },
        { " Big Boom!! ", "Files/SFX/Big-Boom--2.mp3", "Big Boom!!" },
        { "!!!", "Files/SFX/--.mp3", "!!!" },
    };
    for (const auto& test : cases) {
        auto made = store->importGeneratedAudio("ID3data", test.displayName, Category::sfx, "mp3");
        await(made);
        const AssetLibraryItem item = made.result();
        EXPECT_EQ(item.relativePath, test.file);
        EXPECT_EQ(item.displayName, test.listed);
        EXPECT_EQ(store->items().first(), item);
        EXPECT_EQ(item.byteCount, 7);
    }
    auto blank = store->importGeneratedAudio("ID3data", "  ", Category::music, "mp3");
    await(blank);
    EXPECT_TRUE(
        QRegularExpression("^Files/Music/generated-[0-9A-F]{8}\\.mp3$").match(blank.result().relativePath).hasMatch());
    EXPECT_EQ(blank.result().displayName, QFileInfo(blank.result().relativePath).completeBaseName());
}

TEST_F(AssetLibraryStoreTest, renameMoveAndRemove_eachRaiseTheRevisionByOne)
{
    auto store = makeStore();
    auto import = store->importFiles({ source("song.wav") }, std::nullopt);
    await(import);
    const QUuid id = store->items()[0].id;
    const QString oldPath = store->items()[0].relativePath;

    quint64 revision = store->revision();
    store->rename(id, "  Theme  ");
    EXPECT_EQ(store->item(id)->displayName, "Theme");
    EXPECT_EQ(store->revision(), ++revision);

    store->setCategory(id, Category::sfx);
    const QString moved = store->item(id)->relativePath;
    EXPECT_TRUE(QRegularExpression("^Files/SFX/song-[0-9A-F]{8}-[0-9A-F]{8}\\.wav$").match(moved).hasMatch())
        << moved.toStdString();
    EXPECT_TRUE(QFile::exists(file(moved)));
    EXPECT_FALSE(QFile::exists(file(oldPath)));
    EXPECT_EQ(store->revision(), ++revision);

    store->reveal(id);
    EXPECT_EQ(m_desktop->revealedItems, QStringList { QFileInfo(file(moved)).canonicalFilePath() });
    EXPECT_EQ(store->revision(), revision);

    ASSERT_TRUE(QFile::remove(file(moved)));
    store->deleteItem(id);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(store->revision(), ++revision);
    EXPECT_EQ(AssetLibraryCatalog::decode(test::readFileBytes(file("catalog.json"))).size(), 0);
}

TEST_F(AssetLibraryStoreTest, cataloguePathsOutsideFiles_countAsMissing_andNoOutsideFileIsTouched)
{
    auto store = makeStore();
    test::writeFileBytes(m_home.filePath("outside.wav"), "secret");
    test::writeFileBytes(file("catalog.json"), "x");
    for (const QString& path : { QStringLiteral("Files/../../outside.wav"), m_home.filePath("outside.wav"),
             QStringLiteral("catalog.json"), QStringLiteral("Files/SFX/../../../outside.wav") })
        EXPECT_FALSE(store->resolvedFile(path)) << path.toStdString();

    // Writes a catalogue that names the outside file and loads it.
    AssetLibraryItem outside;
    outside.id = QUuid::createUuid();
    outside.displayName = "Outside";
    outside.category = Category::music;
    outside.relativePath = "Files/../../outside.wav";
    outside.createdAt = QDateTime::currentDateTimeUtc();
    test::writeFileBytes(file("catalog.json"), AssetLibraryCatalog::encode({ outside }));
    store->refresh();
    EXPECT_TRUE(store->items().isEmpty()) << "a refused path is a missing file";

    // A link inside Files/ that leads out is neither catalogued nor followed by a removal.
    ASSERT_TRUE(QFile::link(m_home.filePath("outside.wav"), file("Files/SFX/link.wav")));
    test::writeFileBytes(file("Files/SFX/inside.wav"), "x");
    auto sync = store->syncFromDisk();
    await(sync);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].relativePath, "Files/SFX/inside.wav");
    outside.relativePath = "Files/SFX/link.wav";
    EXPECT_FALSE(store->resolvedFile(outside));
    EXPECT_EQ(test::readFileBytes(m_home.filePath("outside.wav")), "secret");
}

} // namespace
} // namespace velotrine
