#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/ExportStillRenderer.h"
#include "Features/Export/Sheet/ExportGraphicsPreview.h"
#include "Features/Export/Sheet/ExportGraphicsPreviewFactory.h"
#include "Features/Export/Sheet/ExportResultCard.h"
#include "Features/Export/Sheet/ExportResultView.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/LottiePreviewFiles.h"
#include "Features/Export/Sheet/PreviewRequestInterceptor.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"
#include "Support/VectorExportFixture.h"
#include "Support/VectorFrameProbes.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

namespace velotrine {
namespace {

// The preview at half the export's size, so the page fits the test screen.
constexpr double kPreviewScale = 0.5;

QVariant evaluate(QWebEngineView& view, const QString& script)
{
    std::optional<QVariant> result;
    view.page()->runJavaScript(script, [&](const QVariant& value) { result = value; });
    test::waitUntil([&] { return result.has_value(); }, 30000);
    return result.value_or(QVariant());
}

QString plainText(QWebEngineView& view)
{
    std::optional<QString> text;
    view.page()->toPlainText([&](const QString& value) { text = value; });
    test::waitUntil([&] { return text.has_value(); }, 30000);
    return text.value_or(QString());
}

void savePicture(const QImage& picture, const QString& name)
{
    if (!qEnvironmentVariableIsEmpty("VELOTRINE_TEST_PNGS"))
        picture.save(qEnvironmentVariable("VELOTRINE_TEST_PNGS") + u'/' + name);
}

class LottiePreviewPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_package = m_dir.filePath(QStringLiteral("Fixture.zephyrcut"));
        ASSERT_TRUE(test::writeVectorFixturePackage(m_package, m_project));
    }

    QString exportLottie(const QString& name, bool loop = true)
    {
        const QString path = m_dir.filePath(name);
        LottieExportService::exportLottie(m_project, m_package, path, 30, loop, std::nullopt);
        return path;
    }

    ExportGraphicsPreview& show(const QString& path)
    {
        m_preview = std::make_unique<ExportGraphicsPreview>();
        m_preview->resize(960, 540);
        m_preview->show();
        std::optional<bool> loaded;
        QObject::connect(m_preview.get(), &ExportGraphicsPreview::pageLoaded, [&](bool ok) { loaded = ok; });
        m_preview->setPath(path);
        test::waitUntil([&] { return loaded.has_value(); }, 60000);
        EXPECT_TRUE(loaded.value_or(false)) << "the page did not load";
        return *m_preview;
    }

    bool waitForAnimation(ExportGraphicsPreview& preview)
    {
        return test::waitUntil(
            [&] {
                return evaluate(*preview.view(), QStringLiteral("document.documentElement.getAttribute('data-ready')"))
                    == QVariant(QStringLiteral("1"));
            },
            60000);
    }

    // Where the renderer draws the rectangle at `seconds`, at the preview's scale.
    std::optional<QPointF> renderedAt(double seconds)
    {
        const QImage frame = ExportStillRenderer::render(
            m_project, m_package, seconds, QSize(1920, 1080), ExportSettings::QualityProfile::high);
        const std::optional<QPointF> centre = test::colourCentroid(frame, QColor(test::kVectorFixtureOrange));
        return centre ? std::optional<QPointF>(*centre * kPreviewScale) : std::nullopt;
    }

    // Waits until the page shows the rectangle within 2 px of `expected`; the last place seen.
    std::optional<QPointF> rectangleNear(ExportGraphicsPreview& preview, QPointF expected, QImage* picture)
    {
        std::optional<QPointF> last;
        test::waitUntil(
            [&] {
                *picture = preview.view()->grab().toImage();
                last = test::colourCentroid(*picture, QColor(test::kVectorFixtureOrange));
                return last && std::abs(last->x() - expected.x()) <= 2 && std::abs(last->y() - expected.y()) <= 2;
            },
            30000);
        return last;
    }

    QTemporaryDir m_dir;
    QString m_package;
    VelotrineProject m_project = test::vectorFixtureProject();
    std::unique_ptr<ExportGraphicsPreview> m_preview;
};

TEST_F(LottiePreviewPlayback, lottieWebShowsTheRectangleWhereTheRendererDrawsIt)
{
    ExportGraphicsPreview& preview = show(exportLottie(QStringLiteral("Fixture.json")));
    ASSERT_TRUE(waitForAnimation(preview)) << plainText(*preview.view()).toStdString();
    evaluate(*preview.view(), QStringLiteral("window.zephyrcutAnimation.goToAndStop(15, true); 1"));
    const std::optional<QPointF> expected = renderedAt(0.5);
    ASSERT_TRUE(expected.has_value());
    EXPECT_NEAR(expected->x(), 0.5 * 1920 * kPreviewScale, 3); // halfway from 0.3 to 0.7
    QImage picture;
    const std::optional<QPointF> seen = rectangleNear(preview, *expected, &picture);
    savePicture(picture, QStringLiteral("lottie-page.png"));
    ASSERT_TRUE(seen.has_value()) << "no rectangle on the page";
    EXPECT_NEAR(seen->x(), expected->x(), 2);
    EXPECT_NEAR(seen->y(), expected->y(), 2);
    // The gradient's ends are the export's colours.
    const QImage frame
        = ExportStillRenderer::render(m_project, m_package, 0.5, QSize(960, 540), ExportSettings::QualityProfile::high)
              .convertToFormat(QImage::Format_ARGB32);
    const QImage page = picture.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint p : { QPoint(20, 520), QPoint(940, 520) })
        EXPECT_LE(test::colourDistance(page.pixel(p), frame.pixel(p)), 24) << p.x();
    EXPECT_TRUE(evaluate(*preview.view(), QStringLiteral("window.zephyrcutAnimation.loop")).toBool());
}

TEST_F(LottiePreviewPlayback, aTitleThatClosesTheScriptStaysText)
{
    m_project.metadata.title = QStringLiteral("</script><script>document.title='x'</script>");
    ExportGraphicsPreview& preview = show(exportLottie(QStringLiteral("Hostile.LOTTIE"), false));
    ASSERT_TRUE(waitForAnimation(preview)) << plainText(*preview.view()).toStdString();
    EXPECT_NE(evaluate(*preview.view(), QStringLiteral("document.title")).toString(), QStringLiteral("x"));
    EXPECT_EQ(evaluate(*preview.view(), QStringLiteral("window.zephyrcutAnimation.animationData.nm")).toString(),
        m_project.metadata.title);
    // Loop off plays once.
    EXPECT_FALSE(evaluate(*preview.view(), QStringLiteral("window.zephyrcutAnimation.loop")).toBool());
}

TEST_F(LottiePreviewPlayback, aDocumentWithoutSizeIsLaidOutAtFullHD)
{
    const QString path = m_dir.filePath(QStringLiteral("Sizeless.json"));
    test::writeFileBytes(path, R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"ddd":0,"assets":[],"layers":[]})");
    ExportGraphicsPreview& preview = show(path);
    ASSERT_TRUE(waitForAnimation(preview)) << plainText(*preview.view()).toStdString();
    const QStringList box = evaluate(
        *preview.view(), QStringLiteral("var c=document.getElementById('c'); c.style.width+' '+c.style.height"))
                                .toString()
                                .split(u' ');
    EXPECT_EQ(box, (QStringList { "960px", "540px" }));
}

TEST_F(LottiePreviewPlayback, aCorruptFileShowsItsErrorLiterally)
{
    const QString path = m_dir.filePath(QStringLiteral("Corrupt.json"));
    test::writeFileBytes(path, "{\"nm\": \"<b>&\", ");
    ExportGraphicsPreview& preview = show(path);
    const QString text = plainText(*preview.view());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Load failed: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lottie JSON could not be read"))) << text.toStdString();
}

TEST_F(LottiePreviewPlayback, anSVGShowsOnTheImagePage)
{
    const QString svg = m_dir.filePath(QStringLiteral("say \"hi\" #1.Svg"));
    SVGExportService::exportSVG(m_project, m_package, svg, true, std::nullopt);
    ExportGraphicsPreview& preview = show(svg);
    EXPECT_EQ(QFileInfo(preview.view()->url().toLocalFile()).fileName(),
        QString::fromLatin1(LottiePreviewFiles::kStillPageName));
    QImage picture;
    std::optional<QPointF> seen;
    test::waitUntil(
        [&] {
            picture = preview.view()->grab().toImage();
            seen = test::colourCentroid(picture, QColor(test::kVectorFixtureOrange));
            return seen.has_value();
        },
        30000);
    savePicture(picture, QStringLiteral("svg-image-page.png"));
    EXPECT_TRUE(seen.has_value()) << "the picture never showed";
}

// The export sheet's result view, made once the sheet is already on screen as the sheet makes
// it, plays the export: read from the screen, not from a grab of the widgets.
TEST_F(LottiePreviewPlayback, theResultViewPlaysTheExportOnScreen)
{
    const QString path = exportLottie(QStringLiteral("Result.json"));
    UserDefaults defaults(m_dir.filePath(QStringLiteral("prefs.json")));
    ExportSheetModel::Inputs inputs;
    inputs.defaults = &defaults;
    ExportSheetModel model(std::move(inputs));
    model.setSucceeded(path);
    QWidget sheet;
    sheet.setWindowFlag(Qt::FramelessWindowHint);
    sheet.setGeometry(0, 0, 760, 560);
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    sheet.show();
    ASSERT_TRUE(test::waitUntil([&] { return sheet.isVisible() && sheet.windowHandle()->isExposed(); }));
    auto* view = new ExportResultView(model, {}, [](const QString& file) -> QWidget* {
        auto* preview = new ExportGraphicsPreview;
        preview->setPath(file);
        return preview;
    });
    layout->addWidget(view);
    auto* preview = view->findChild<ExportGraphicsPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitForAnimation(*preview)) << plainText(*preview->view()).toStdString();
    evaluate(*preview->view(), QStringLiteral("window.zephyrcutAnimation.goToAndStop(15, true); 1"));
    const QRect area(view->previewArea()->mapTo(&sheet, QPoint()), view->previewArea()->size());
    std::optional<QPointF> seen;
    QImage shown;
    test::waitUntil(
        [&] {
            shown = sheet.screen()->grabWindow(sheet.winId()).toImage();
            seen = test::colourCentroid(shown, QColor(test::kVectorFixtureOrange));
            const QRgb left = shown.pixel(area.left() + 30, area.center().y());
            return seen && std::abs(seen->x() - area.center().x()) < area.width() * 0.03
                && qBlue(left) > qGreen(left) + 40;
        },
        30000);
    savePicture(shown, QStringLiteral("result-view-lottie.png"));
    ASSERT_TRUE(seen.has_value()) << "the screen shows no rectangle";
    EXPECT_NEAR(seen->x(), area.center().x(), area.width() * 0.03); // halfway across at 0.5 s
    // The gradient behind it, blue on the left.
    const QRgb left = shown.pixel(area.left() + 30, area.center().y());
    EXPECT_GT(qBlue(left), qGreen(left) + 40);
}

// Chromium aborts the program when it starts as root with its sandbox on: the result view then
// gets no web preview (and shows its card) instead.
TEST(ExportGraphicsPreviewEngine, asRootItStartsOnlyWithoutTheSandbox)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root";
    const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    EXPECT_FALSE(ExportGraphicsPreview::engineCanStart());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    EXPECT_TRUE(ExportGraphicsPreview::engineCanStart());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
    EXPECT_TRUE(ExportGraphicsPreview::engineCanStart());
}

// As root with the sandbox on, the result view's card says why there is no preview and how to
// turn the sandbox off.
TEST(ExportGraphicsPreviewEngine, asRootWithTheSandboxOn_theCardsTooltipNamesTheReasonAndTheSwitch)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root";
    const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    const GraphicsPreviewFactory before = ExportGraphicsPreviews::installed();
    ExportGraphicsPreview::install();
    const std::unique_ptr<QWidget> preview(ExportGraphicsPreviews::installed()(QStringLiteral("/tmp/Motion.svg")));
    ExportGraphicsPreviews::install(before);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
    const auto* card = qobject_cast<const ExportResultCard*>(preview.get());
    ASSERT_TRUE(card) << "no engine started";
    EXPECT_EQ(card->title(), QStringLiteral("Preview unavailable"));
    EXPECT_EQ(card->detail(), QStringLiteral("Motion.svg"));
    EXPECT_TRUE(card->toolTip().contains(QStringLiteral("root"))) << card->toolTip().toStdString();
    EXPECT_TRUE(card->toolTip().contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")))
        << card->toolTip().toStdString();
}

TEST(PreviewRequestInterceptor, onlyFilesOfTheExportsFolderAndDataUrls)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Exports"));
    QDir().mkpath(root + QStringLiteral("/.zephyrcut-lottie-assets"));
    const QString outside = dir.filePath(QStringLiteral("secret.txt"));
    test::writeFileBytes(outside, "secret");
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/link.txt")));
    struct Case {
        QUrl url;
        bool allowed;
    };
    for (const Case& c :
        { Case { QUrl::fromLocalFile(root + QStringLiteral("/.zephyrcut-lottie-assets/image_1.png")), true },
            Case { QUrl::fromLocalFile(root + QStringLiteral("/Motion.json")), true },
            Case { QUrl(QStringLiteral("data:image/png;base64,AAAA")), true },
            Case { QUrl::fromLocalFile(outside), false },
            Case { QUrl::fromLocalFile(root + QStringLiteral("/../secret.txt")), false },
            Case { QUrl::fromLocalFile(root + QStringLiteral("/link.txt")), false },
            Case { QUrl::fromLocalFile(QStringLiteral("/etc/passwd")), false },
            Case { QUrl(QStringLiteral("http://127.0.0.1/x.js")), false },
            Case { QUrl(QStringLiteral("qrc:/lottie/lottie.min.js")), false },
            Case { QUrl::fromLocalFile(root), false } })
        EXPECT_EQ(PreviewRequestInterceptor::allows(c.url, root), c.allowed) << c.url.toString().toStdString();
}

} // namespace
} // namespace velotrine
