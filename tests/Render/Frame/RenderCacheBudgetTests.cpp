#include "Render/Frame/RenderCacheBudget.h"

#include "../../../bench/BenchFrames.h"
#include "Core/Export/ExportMemoryBudget.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"
#include "Support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace velotrine::test {
namespace {

using namespace velotrine::bench;
using ExportFrameRenderer::FrameCacheScope;
using ExportFrameRenderer::FrameCacheSet;
using ExportFrameRenderer::KeptCacheKind;
using ExportFrameRenderer::RenderCacheBudget;

// The process budget set for a test, and the default back at its end.
class TotalBudget {
public:
    explicit TotalBudget(std::int64_t bytes)
        : m_before(RenderCacheBudget::totalBytes())
    {
        RenderCacheBudget::setTotalBytes(bytes);
    }
    ~TotalBudget() { RenderCacheBudget::setTotalBytes(m_before); }

private:
    std::int64_t m_before;
};

// The layered benchmark project (plate under a zoom with its shadow, five rounded pictures,
// two texts, the webcam bubble, key chips, the pointer) with a stroked shape, a feathered one
// and a feathered picture.
std::shared_ptr<const ExportRenderSnapshot> largeSnapshot(const QString& package)
{
    writeLayeredPictures(package);
    VelotrineProject project = layeredProject(true);
    TimelineClip shape = solidShapeClip(ShapeClipStyle::Kind::star, QStringLiteral("#3366FF"), 0.3);
    shape.shapeStyle->strokeOpacity = 1;
    shape.shapeStyle->strokeWidth = 6;
    shape.start = MediaTime { 0 };
    shape.duration = MediaTime { 60 };
    project.timeline.clips.append(shape);
    shape.id = QUuid::createUuid();
    shape.transform.x = 0.7;
    shape.shapeStyle->feather = 8;
    project.timeline.clips.append(shape);
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.kind == ClipKind::image && clip.layerIndex == 2)
            clip.transform.maskFeather = 0.3;
    }
    QHash<QUuid, int> tracks;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.kind == ClipKind::cameraVideo)
            tracks.insert(clip.id, kLayeredCameraTrack);
    }
    return std::make_shared<const ExportRenderSnapshot>(
        ExportRenderSnapshot::make(project, package, QSizeF(kLayeredSize), 1, VideoFrameOrientation::Affine::identity(),
            tracks, {}, ExportSettings::QualityProfile::balanced, 30));
}

FrameRequest requestAt(const std::shared_ptr<const ExportRenderSnapshot>& snapshot, QSize size, double seconds)
{
    FrameRequest request;
    request.snapshot = snapshot;
    request.renderSize = size;
    request.compositionSeconds = seconds;
    const QImage camera = testPatternFrame(QSize(1280, 720), 3).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    request.sourceFrames = { { 1, screenPicture(kLayeredSize), seconds }, { kLayeredCameraTrack, camera, seconds } };
    return request;
}

// The kinds a set keeps anything of.
std::vector<KeptCacheKind> keptKinds(const FrameCacheSet& caches)
{
    std::vector<KeptCacheKind> kinds;
    for (std::size_t kind = 0; kind < ExportFrameRenderer::kKeptCacheKinds; ++kind) {
        if (caches.keptBytes(KeptCacheKind(kind)) > 0)
            kinds.push_back(KeptCacheKind(kind));
    }
    return kinds;
}

// An editor's canvas draws a large project at three sizes, then an export draws it on three
// threads beside it: at no moment do their caches together keep more than the one budget,
// which is far below what they ask, though they keep much of it.
TEST(RenderCacheBudget, everyCacheOfAnEditorAndAnExportTogetherStaysWithinTheOneBudget)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const auto snapshot = largeSnapshot(package.path());
    ExportFrameRenderer::clearFrameCaches();
    FrameCacheScope::caches(); // the application's set, as after any render without a set
    auto editor = FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)));
    const auto exported = FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(kLayeredSize));
    // A quarter of what the sets ask.
    const std::int64_t total = RenderCacheBudget::neededBytes() / 4;
    const TotalBudget budget(total);
    const std::size_t before = RenderCacheBudget::keptBytes();
    std::size_t mostKept = 0;
    std::vector<KeptCacheKind> editorKinds;
    {
        const FrameCacheScope scope(editor.get());
        for (const QSize size : { QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160) }) {
            SCOPED_TRACE(size.width());
            for (const double seconds : { 1.0, 1.0, 1.5, 2.0, 2.0, 2.5 }) {
                ASSERT_FALSE(FrameRenderer::render(requestAt(snapshot, size, seconds)).isNull());
                const std::size_t kept = RenderCacheBudget::keptBytes();
                EXPECT_LE(kept, std::size_t(total)) << seconds << " s";
                mostKept = std::max(mostKept, kept);
            }
            for (const KeptCacheKind kind : keptKinds(*editor)) {
                if (std::find(editorKinds.begin(), editorKinds.end(), kind) == editorKinds.end())
                    editorKinds.push_back(kind);
            }
        }
    }
    EXPECT_LT(editor->grantedBytes(), editor->neededBytes()) << "the budget is tight";
    EXPECT_LE(editor->grantedBytes() + exported->grantedBytes(), total) << "the two share the one budget";
    std::atomic<int> drawing { 3 };
    std::vector<std::future<void>> workers;
    for (int worker = 0; worker < 3; ++worker) {
        workers.push_back(std::async(std::launch::async, [&, worker] {
            const FrameCacheScope scope(exported.get());
            for (int frame = 0; frame < 8; ++frame)
                FrameRenderer::render(requestAt(snapshot, kLayeredSize, 1.0 + (frame * 3 + worker) / 30.0));
            --drawing;
        }));
    }
    while (drawing.load() > 0) {
        const std::size_t kept = RenderCacheBudget::keptBytes();
        EXPECT_LE(kept, std::size_t(total));
        mostKept = std::max(mostKept, kept);
        std::this_thread::yield();
    }
    for (std::future<void>& worker : workers)
        worker.get();
    const std::size_t kept = RenderCacheBudget::keptBytes();
    EXPECT_LE(kept, std::size_t(total));
    mostKept = std::max(mostKept, kept);
    EXPECT_GT(mostKept - before, std::size_t(editor->grantedBytes()) / 4) << "the caches were filled";

    // The caches the project reaches, each under the one budget.
    for (const KeptCacheKind kind :
        { KeptCacheKind::overlayImages, KeptCacheKind::layerShadows, KeptCacheKind::frameUnderlays,
            KeptCacheKind::layerMasks, KeptCacheKind::textSprites, KeptCacheKind::textShadows, KeptCacheKind::strokes,
            KeptCacheKind::cameraBubbles, KeptCacheKind::keptOverlays, KeptCacheKind::cursorGlyphs }) {
        EXPECT_NE(std::find(editorKinds.begin(), editorKinds.end(), kind), editorKinds.end()) << int(kind);
    }
    EXPECT_FALSE(keptKinds(*exported).empty()) << "the export keeps its own";

    // What a set keeps goes with it.
    const std::size_t editorKept = editor->keptBytes();
    const std::size_t withBoth = RenderCacheBudget::keptBytes();
    EXPECT_GT(editorKept, 0u);
    editor.reset();
    EXPECT_EQ(RenderCacheBudget::keptBytes(), withBoth - editorKept);
    ExportFrameRenderer::clearFrameCaches();
}

// While the needs of the sets alive fit, each gets what it asks; past the one budget each gets
// the same fraction of its need, and one going gives the others their share back.
TEST(RenderCacheBudget, theOneBudgetIsSharedOutByNeed)
{
    const auto application = &FrameCacheScope::caches(); // alive from the first render on
    const std::int64_t others = application->neededBytes();
    auto small = FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(QSize(1280, 720)));
    const auto large = FrameCacheSet::make(ExportMemoryBudget::frameCacheBytes(QSize(3840, 2160)));
    const std::int64_t needs = others + small->neededBytes() + large->neededBytes();
    {
        const TotalBudget roomy(needs);
        EXPECT_EQ(small->grantedBytes(), small->neededBytes());
        EXPECT_EQ(large->grantedBytes(), large->neededBytes());
    }
    {
        const TotalBudget half(needs / 2);
        EXPECT_NEAR(double(small->grantedBytes()) / double(small->neededBytes()), 0.5, 0.01);
        EXPECT_NEAR(double(large->grantedBytes()) / double(large->neededBytes()), 0.5, 0.01);
        EXPECT_LE(application->grantedBytes() + small->grantedBytes() + large->grantedBytes(), needs / 2);
        const std::int64_t largeBefore = large->grantedBytes();
        small.reset();
        EXPECT_GT(large->grantedBytes(), largeBefore) << "its share came back";
    }
}

// A static variable declared inside a function (`functions`: a source file's), or a variable at
// namespace scope held by value that may change, whose type names a picture or something that
// keeps pictures: "line: text" of each in `source`.
QStringList staticsKeepingPictures(const QString& source, bool functions = true)
{
    static const QRegularExpression functionStatic(
        QStringLiteral(R"(^\s+static\s+(?!constexpr\b)([^()=;{]+?)\s+\w+\s*[({=;])"));
    static const QRegularExpression namespaceVariable(QStringLiteral(
        R"(^(?:thread_local\s+)?(?!static\b|using\b|return\b|namespace\b|class\b|struct\b|enum\b|template\b|typedef\b|constexpr\b|const\b|inline\b|extern\b)([A-Za-z_][\w:<>, ]*[\w>])\s+\w+\s*(?:[{=;]|\[))"));
    static const QRegularExpression picturesType(QStringLiteral(
        R"(QImage|QPixmap|Picture|Cache|Kept|Newest|Latest|Shadow|Underlay|Drawing|Mask|Sprite|Glyph|Raster|Looked)"));
    // What these hold: the keys of shadows being made, the sizes read of overlay files, the
    // sets' addresses and their numbers, where laid-out texts go.
    static const QStringList holdNoPictures
        = { QStringLiteral("ShadowsInTheMaking"), QStringLiteral("KnownOverlayPictures"),
              QStringLiteral("RenderCacheBudget"), QStringLiteral("RecentlyComputed") };
    QStringList found;
    const QStringList lines = source.split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        for (const QRegularExpression* rule : { &functionStatic, &namespaceVariable }) {
            const QRegularExpressionMatch match = rule->match(lines[number]);
            if (!match.hasMatch() || (rule == &functionStatic && !functions))
                continue;
            const QString type = match.captured(1).trimmed();
            const QString template_ = type.section(u'<', 0, 0);
            if (type.contains(u'*') || holdNoPictures.contains(template_) || !type.contains(picturesType))
                continue;
            found.append(QString::number(number + 1) + QStringLiteral(": ") + lines[number].trimmed());
        }
    }
    return found;
}

// No cache of the renderer is a function static or a global that holds pictures: each is a
// cache of a set its caller owns.
TEST(RenderCacheBudget, noStaticInTheRendererKeepsPictures)
{
    QStringList found;
    QDirIterator files(sourcePath(QStringLiteral("src/Render")), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
        QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        ++scanned;
        // A header's static functions are declared as a function's statics would be.
        const bool source = file.fileName().endsWith(QStringLiteral(".cpp"));
        for (const QString& line : staticsKeepingPictures(QString::fromUtf8(file.readAll()), source))
            found.append(file.fileName() + u':' + line);
    }
    EXPECT_GT(scanned, 50) << "the renderer's sources were read";
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// The rule finds the caches it is for and lets the rest be.
TEST(RenderCacheBudget, theStaticRuleFindsCachesOfPicturesAndNothingElse)
{
    const QString source = QStringLiteral(R"(namespace {
std::mutex s_lookMutex;
std::map<CursorLook, PicturePointer> s_lookPictures; // guarded by s_lookMutex
thread_local FrameCacheSet* t_scopedFrameCaches = nullptr;
LruCache<QString, QImage>& turnedMasks()
{
    static LruCache<QString, QImage> cache(16, std::size_t(96) << 20);
    static constexpr int kCount = 3;
    static QMutex mutex;
    static ShadowsInTheMaking making;
    static KeptPictures pictures(32, std::size_t(64) << 20);
    static RecentlyComputed<SpriteInputs, SpritePlace> places(256);
    return cache;
}
const std::array<CursorGlyph::LookInfo, 23> kLooks { {
})");
    EXPECT_EQ(staticsKeepingPictures(source),
        QStringList(
            { QStringLiteral("3: std::map<CursorLook, PicturePointer> s_lookPictures; // guarded by s_lookMutex"),
                QStringLiteral("7: static LruCache<QString, QImage> cache(16, std::size_t(96) << 20);"),
                QStringLiteral("11: static KeptPictures pictures(32, std::size_t(64) << 20);") }));
}

} // namespace
} // namespace velotrine::test
