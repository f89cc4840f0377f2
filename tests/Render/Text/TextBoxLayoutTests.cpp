#include "Render/Text/TextBoxLayout.h"

#include "Core/Text/ShownTextLimit.h"
#include "Render/Text/StyledTextPainter.h"
#include "Support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

AttributedText boxLayoutText(const QString& text)
{
    TextClipStyle style;
    style.fontName = test::testFontFamily();
    AttributedText attributed = StyledText::attributedString(style, 24, 1, StrokePaint::fill(), std::nullopt);
    attributed.text = text;
    attributed.foreground = Qt::white;
    return attributed;
}

QRect inkRows(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 60)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A pasted book is laid out only as far as its box can show it: the stored text is the
// caller's and stays whole. An ordinary text is laid out whole.
TEST(TextBoxLayout, aTextFarLongerThanItsBoxIsLaidOutOnlyAsFarAsTheBoxShows)
{
    QString book;
    while (book.size() < 100000)
        book += QStringLiteral("Words that run on past the box. ");
    const QRectF box(0, 0, 400, 100);
    const qsizetype shown = ShownTextLimit::charactersShownIn(box.size(), 24);
    ASSERT_LT(shown, book.size());
    const std::optional<TextBoxLayout> layout
        = TextBoxLayout::make(boxLayoutText(book), box, TextClipStyle::VerticalAnchor::top, {});
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->frame->text().text.size(), shown);
    EXPECT_TRUE(book.startsWith(layout->frame->text().text));
    EXPECT_LT(layout->frame->lines().size(), 400);
    const QString title = book.left(1500);
    const std::optional<TextBoxLayout> whole
        = TextBoxLayout::make(boxLayoutText(title), box, TextClipStyle::VerticalAnchor::top, {});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->frame->text().text, title);
}

// The block sits at the top, in the middle or at the bottom of the box; the renderer draws
// its glyphs inside that block.
TEST(TextBoxLayout, anchorsTheBlockInTheBoxAndTheRendererDrawsThere)
{
    const AttributedText text = boxLayoutText(QStringLiteral("Two\nlines"));
    const QRectF box(0, 0, 300, 200);
    struct Case {
        TextClipStyle::VerticalAnchor anchor;
        double expectedTopOfFree; // the block's top over the free height
    };
    for (const Case& c : { Case { TextClipStyle::VerticalAnchor::top, 0 },
             Case { TextClipStyle::VerticalAnchor::middle, 0.5 }, Case { TextClipStyle::VerticalAnchor::bottom, 1 } }) {
        const std::optional<TextBoxLayout> layout = TextBoxLayout::make(text, box, c.anchor, {});
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->frame->lines().size(), 2);
        EXPECT_GT(layout->blockHeight, 30);
        EXPECT_NEAR(layout->blockTop, (box.height() - layout->blockHeight) * c.expectedTopOfFree, 1e-9);
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StyledTextPainter::drawBoxed(text, box, c.anchor, painter, nullptr, {});
        painter.end();
        const QRect ink = inkRows(image);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.top(), layout->blockTop - 1);
        EXPECT_LE(ink.bottom(), layout->blockTop + layout->blockHeight + 1);
    }
}

TEST(TextBoxLayout, aBlockTallerThanTheBoxHangsByItsAnchorOrStartsAtTheTop)
{
    const AttributedText text = boxLayoutText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    const QRectF box(0, 0, 300, 40);
    TextBoxLayout::Options fromTop;
    fromTop.overflow = TextBoxLayout::Overflow::fromTop;
    for (const auto anchor : { TextClipStyle::VerticalAnchor::top, TextClipStyle::VerticalAnchor::middle,
             TextClipStyle::VerticalAnchor::bottom }) {
        const auto top = TextBoxLayout::make(text, box, anchor, fromTop);
        ASSERT_TRUE(top);
        EXPECT_DOUBLE_EQ(top->blockTop, 0);
    }
    const auto hanging = TextBoxLayout::make(text, box, TextClipStyle::VerticalAnchor::middle, {});
    ASSERT_TRUE(hanging);
    EXPECT_NEAR(hanging->blockTop, (40 - hanging->blockHeight) / 2, 1e-9);
    EXPECT_LT(hanging->blockTop, 0);

    // A line limit keeps that many lines; the editor's empty text still has its line.
    TextBoxLayout::Options two;
    two.maxLines = 2;
    EXPECT_EQ(TextBoxLayout::make(text, box, TextClipStyle::VerticalAnchor::top, two)->frame->lines().size(), 2);
    EXPECT_FALSE(TextBoxLayout::make(boxLayoutText({}), box, TextClipStyle::VerticalAnchor::top, {}));
    const auto empty = TextBoxLayout::make(boxLayoutText({}), box, TextClipStyle::VerticalAnchor::top, {}, true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frame->lines().size(), 1);
}

// The caret queries of the frame: every position is found again at its own caret, and up
// and down keep to the same x.
TEST(TextBoxLayout, theFramesCaretsRoundTripAndMoveBetweenLines)
{
    const AttributedText text = boxLayoutText(QStringLiteral("alpha beta\nalpha beta"));
    const auto layout = TextBoxLayout::make(text, QRectF(0, 0, 400, 200), TextClipStyle::VerticalAnchor::top, {});
    ASSERT_TRUE(layout);
    const TextFrame& frame = *layout->frame;
    for (qsizetype position = 0; position <= text.text.size(); ++position) {
        const QRectF caret = frame.caretRect(position);
        EXPECT_EQ(frame.positionAt(caret.center()), position) << position;
    }
    const qsizetype below = frame.positionBelow(2, frame.caretRect(2).left());
    EXPECT_EQ(below, 11 + 2);
    EXPECT_EQ(frame.positionAbove(below, frame.caretRect(below).left()), 2);
    EXPECT_EQ(frame.positionAbove(3, 0), 0);
    EXPECT_EQ(frame.positionBelow(13, 0), text.text.size());
    EXPECT_EQ(frame.lineStart(15), 11);
    EXPECT_EQ(frame.lineEnd(2), 10);
}

} // namespace
} // namespace velotrine
