#include "Features/Editor/Preview/CanvasDropTarget.h"

#include "Features/Editor/Preview/PreviewPlayerInputs.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

const QRectF kCanvas(100, 50, 400, 200);

TEST(CanvasDropTarget, mediaBinIdsWinOverFilesAndMalformedTextHasNoEffect)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    QMimeData both;
    both.setText(QStringLiteral("velotrine-media:") + a.toString(QUuid::WithoutBraces).toUpper() + u','
        + b.toString(QUuid::WithoutBraces));
    both.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mov")) });
    const std::optional<CanvasDropTarget::Drop> ids = CanvasDropTarget::read(both, kCanvas.center(), kCanvas);
    ASSERT_TRUE(ids.has_value());
    EXPECT_EQ(ids->mediaIDs, (QList<QUuid> { a, b }));
    EXPECT_TRUE(ids->filePaths.isEmpty());
    EXPECT_DOUBLE_EQ(ids->x, 0.5);
    EXPECT_DOUBLE_EQ(ids->y, 0.5);

    struct Case {
        QString text;
        QList<QUrl> urls;
        bool taken;
    };
    for (const Case& c :
        { Case { QStringLiteral("velotrine-media:not-a-uuid"), {}, false }, Case { QStringLiteral("hello"), {}, false },
            Case { QString(), { QUrl(QStringLiteral("https://example.invalid/a.mov")) }, false },
            Case {
                QStringLiteral("velotrine-media:x"), { QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")) }, true } }) {
        QMimeData data;
        if (!c.text.isEmpty())
            data.setText(c.text);
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        const std::optional<CanvasDropTarget::Drop> drop = CanvasDropTarget::read(data, kCanvas.center(), kCanvas);
        EXPECT_EQ(drop.has_value(), c.taken) << c.text.toStdString();
        if (drop) {
            EXPECT_EQ(drop->filePaths, QStringList { QStringLiteral("/tmp/a.png") });
        }
    }
}

TEST(CanvasDropTarget, thePointIsAFractionOfTheCanvasClampedToItsEdges)
{
    QMimeData data;
    data.setText(QStringLiteral("velotrine-media:") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    struct Case {
        QPointF at;
        double x;
        double y;
    };
    for (const Case& c : { Case { QPointF(60, 150), 0, 0.5 }, Case { QPointF(200, 100), 0.25, 0.25 },
             Case { QPointF(900, 900), 1, 1 } }) {
        const std::optional<CanvasDropTarget::Drop> drop = CanvasDropTarget::read(data, c.at, kCanvas);
        ASSERT_TRUE(drop.has_value());
        EXPECT_DOUBLE_EQ(drop->x, c.x);
        EXPECT_DOUBLE_EQ(drop->y, c.y);
    }
}

TEST(CanvasDropTarget, isRefusedWithThePenWhilePlacingAZoomInPresentationOrWithoutCallbacks)
{
    PreviewPlayerInputs inputs;
    EXPECT_FALSE(CanvasDropTarget::isEnabled(inputs, false)) << "no callbacks";
    inputs.onDropFilesAtCanvas = [](const QStringList&, double, double) {};
    EXPECT_TRUE(CanvasDropTarget::isEnabled(inputs, false));
    EXPECT_FALSE(CanvasDropTarget::isEnabled(inputs, true));
    inputs.canvasTool = CanvasEditTool::pen;
    EXPECT_FALSE(CanvasDropTarget::isEnabled(inputs, false));
    inputs.canvasTool = CanvasEditTool::rotate;
    inputs.presentationPreview = true;
    EXPECT_FALSE(CanvasDropTarget::isEnabled(inputs, false));
}

} // namespace
} // namespace velotrine
