#include "Render/Text/StyledTextPainter.h"
#include "Render/Text/TextBoxLayout.h"
#include "Support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velotrine {
namespace {

QImage canvas(int width, int height, QColor fill = Qt::black)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage render(const TextClipStyle& style, const QRectF& box, QSize size, std::optional<double> time = std::nullopt,
    QColor fill = Qt::black, double canvasHeight = 0)
{
    QImage image = canvas(size.width(), size.height(), fill);
    QPainter painter(&image);
    StyledTextPainter::draw(style, painter, box, canvasHeight > 0 ? canvasHeight : size.height(), {}, time, 0, 2);
    return image;
}

TextClipStyle dejaVu(TextClipStyle style)
{
    style.fontName = test::testFontFamily();
    return style;
}

// Bounding box of pixels that differ from `background` by more than `threshold` in any channel.
QRect changedBounds(const QImage& image, QColor background, int threshold = 40)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            if (std::abs(qRed(p) - background.red()) > threshold || std::abs(qGreen(p) - background.green()) > threshold
                || std::abs(qBlue(p) - background.blue()) > threshold)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(StyledTextPainter, highlightCoversOnlyTheActiveWordDrawnDark)
{
    TextClipStyle style = dejaVu(TextClipStyle::subtitleDefault(QStringLiteral("Hello world")));
    style.backgroundHex.reset();
    style.shadow = false;
    style.wordTimings = { { 0, 1 }, { 1, 2 } };
    const QImage image = render(style, QRectF(0, 0, 800, 200), QSize(800, 200), 1.5, Qt::black, 1080);
    int goldMinX = image.width();
    int goldPixels = 0;
    int whiteMaxX = -1;
    int darkInGold = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 120) {
                goldMinX = std::min(goldMinX, x);
                ++goldPixels;
            } else if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200) {
                whiteMaxX = std::max(whiteMaxX, x);
            }
        }
    }
    EXPECT_GT(goldPixels, 1000);
    ASSERT_GE(whiteMaxX, 0) << "the first word is drawn in white";
    EXPECT_LT(whiteMaxX, goldMinX) << "the highlight box lies only over the second word";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = goldMinX; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - 0x11) < 12 && std::abs(qGreen(p) - 0x11) < 12 && std::abs(qBlue(p) - 0x11) < 12)
                ++darkInGold;
        }
    }
    EXPECT_GT(darkInGold, 100) << "the highlighted word is drawn #111111";
    const QRgb gold = image.pixel(goldMinX + 2, 100);
    EXPECT_GE(qAlpha(gold), 255 * 0.82);
}

TEST(StyledTextPainter, outsideStrokeGrowsTheInkByTheStrokeWidth)
{
    TextClipStyle style = dejaVu(TextClipStyle());
    style.text = QStringLiteral("HI");
    style.shadow = false;
    style.fontSize = 80;
    const QRectF box(0, 0, 400, 200);
    const QRect plain = changedBounds(render(style, box, QSize(400, 200), std::nullopt, Qt::blue), Qt::blue);
    style.strokeWidth = 6;
    style.strokeHex = QStringLiteral("#FF0000");
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
    const QRect stroked = changedBounds(render(style, box, QSize(400, 200), std::nullopt, Qt::blue), Qt::blue);
    // Canvas 200 high: scale 200/1080, so the stroke is about 1.1 px each side.
    const double expected = 6 * 200.0 / 1080;
    EXPECT_NEAR((stroked.width() - plain.width()) / 2.0, expected, 1.0);
    EXPECT_NEAR((stroked.height() - plain.height()) / 2.0, expected, 1.0);
}

TEST(StyledTextPainter, outsideStrokeKeepsTranslucentLineBackgroundsSinglePainted)
{
    TextClipStyle style = dejaVu(TextClipStyle());
    style.text = QStringLiteral("Hello");
    style.shadow = false;
    style.backgroundHex = QStringLiteral("#FFFFFF");
    style.backgroundOpacity = 0.5;
    style.backgroundLayout = TextClipStyle::BackgroundLayout::lines;
    style.strokeWidth = 4;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
    style.strokeHex = QStringLiteral("#FF0000");
    const QImage image = render(style, QRectF(0, 0, 800, 300), QSize(800, 300), std::nullopt, Qt::black, 1080);
    // In the line background's padding, left of the first glyph and its 4 px outside stroke:
    // white at 0.5 over black is about 128 when the background is painted once (192 twice).
    const QRect ink = changedBounds(image, Qt::black, 20);
    const QRgb pad = image.pixel(ink.left() + 5, ink.center().y());
    EXPECT_NEAR(qRed(pad), 128, 12);
    EXPECT_NEAR(qGreen(pad), 128, 12);
}

TEST(StyledTextPainter, glyphBlurThreshold)
{
    TextClipStyle style = dejaVu(TextClipStyle());
    style.text = QStringLiteral("I");
    style.shadow = false;
    style.fontSize = 200;
    auto edgeSoftness = [&](double blur) {
        style.glyphBlur = blur;
        const QImage image = render(style, QRectF(0, 0, 300, 300), QSize(1080, 1080));
        // Count partly covered pixels across the middle row.
        int partial = 0;
        for (int x = 0; x < 300; ++x) {
            const int value = qRed(image.pixel(x, 150));
            if (value > 10 && value < 245)
                ++partial;
        }
        return partial;
    };
    const int sharp = edgeSoftness(0.45);
    const int soft = edgeSoftness(0.46);
    EXPECT_LE(sharp, 4);
    EXPECT_GT(soft, sharp);
}

TEST(StyledTextPainter, hugeBlurDrawsUnblurredInsteadOfAllocating)
{
    TextClipStyle style = dejaVu(TextClipStyle());
    style.text = QStringLiteral("I");
    style.shadow = false;
    style.glyphBlur = 1e9;
    const QImage image = render(style, QRectF(0, 0, 300, 300), QSize(300, 300));
    EXPECT_TRUE(changedBounds(image, Qt::black).isValid());
}

TEST(StyledTextPainter, highlightAcrossALineBreakDrawsTwoBoxes)
{
    AttributedText text;
    text.text = QStringLiteral("alpha beta gamma delta");
    text.font = QFont(test::testFontFamily());
    text.font.setPointSizeF(20);
    text.foreground = QColor(0, 0, 0, 0);
    text.alignment = TextClipStyle::Alignment::left;
    TextPathLayout::BoxOptions options;
    options.highlightRange = WordRange { 6, 10 }; // "beta gamma", broken after "beta"
    options.highlightFill = QColor(Qt::red);
    QImage image = canvas(120, 200);
    QPainter painter(&image);
    StyledTextPainter::drawBoxed(
        text, QRectF(0, 0, 120, 200), TextClipStyle::VerticalAnchor::top, painter, nullptr, options);
    painter.end();
    // Two boxes: one at the end of the first line, one at the start of the second.
    auto redSpan = [&](int y) {
        int minX = image.width();
        int maxX = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) > 200) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        return std::pair(minX, maxX);
    };
    const auto first = redSpan(8);
    const auto second = redSpan(32);
    ASSERT_GE(first.second, 0);
    ASSERT_GE(second.second, 0);
    EXPECT_GT(first.first, 30);
    EXPECT_LT(second.first, 10);
    EXPECT_EQ(redSpan(80).second, -1);
}

// A caption cut to two lines with "…" paints the characters it still shows as the uncut
// caption does: each word in its run's colour, the active word on its highlight box.
TEST(StyledTextPainter, aTruncatedLineKeepsItsRunsAndItsHighlightBox)
{
    struct Case {
        TextClipStyle::WordEmphasis emphasis;
        QRgb active; // what the active word shows most of
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb gold = qRgb(0xF5, 0xC5, 0x42);
    const QRectF box(0, 0, 330, 240);
    for (const Case& c :
        { Case { TextClipStyle::WordEmphasis::karaoke, red }, Case { TextClipStyle::WordEmphasis::highlight, gold } }) {
        SCOPED_TRACE(int(c.emphasis));
        TextClipStyle style = dejaVu(TextClipStyle());
        style.text = QStringLiteral("one two three four five six seven eight nine ten");
        style.fontSize = 40;
        style.padding = 0;
        style.shadow = false;
        style.alignment = TextClipStyle::Alignment::left;
        style.maxLines = 2;
        style.wordEmphasis = c.emphasis;
        style.activeWord.colorHex = QStringLiteral("#FF0000");
        style.spokenWord.colorHex = QStringLiteral("#00FF00");
        style.upcomingWord = { QStringLiteral("#0000FF"), 1, false };
        for (int i = 0; i < 10; ++i)
            style.wordTimings.append({ double(i), i + 1.0 });
        const double time = 4.5; // "five", in the middle of the second line
        auto drawn = [&](TextClipStyle::Truncate truncate) {
            style.truncate = truncate;
            QImage image = canvas(int(box.width()), int(box.height()));
            QPainter painter(&image);
            StyledTextPainter::draw(style, painter, box, 1080, {}, time, 0, 10);
            return image;
        };
        const QImage whole = drawn(TextClipStyle::Truncate::none);
        const QImage cut = drawn(TextClipStyle::Truncate::ellipsis);

        // Where the uncut second line ends: the cut one shows more of the text after it.
        const AttributedText text = StyledText::attributedString(style, 40, 1, StrokePaint::fill(), std::nullopt);
        const auto layout = TextBoxLayout::make(text, box, style.verticalAlign, { 2, false });
        ASSERT_TRUE(layout);
        ASSERT_GT(layout->frame->totalLineCount(), 2);
        const TextFrame::Line& second = layout->frame->lines().at(1);
        ASSERT_EQ(text.text.mid(second.start, second.length), QStringLiteral("four five six "));
        const int secondTop = int(std::floor(layout->origin.y() + second.origin.y() - second.ascent));
        const int secondRight = int(std::ceil(layout->origin.x() + second.origin.x() + second.width)) + 1;

        auto near = [](QRgb p, QRgb q) {
            return std::abs(qRed(p) - qRed(q)) < 40 && std::abs(qGreen(p) - qGreen(q)) < 40
                && std::abs(qBlue(p) - qBlue(q)) < 40;
        };
        int differing = 0;
        int activeInSecond = 0;
        int upcomingInSecond = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                if (y >= secondTop && x >= secondRight)
                    continue;
                const QRgb p = whole.pixel(x, y);
                if (!near(p, cut.pixel(x, y)))
                    ++differing;
                if (y >= secondTop) {
                    activeInSecond += near(p, c.active);
                    upcomingInSecond += near(p, qRgb(0, 0, 255));
                }
            }
        }
        EXPECT_GT(activeInSecond, 200) << "the active word is on the second line";
        EXPECT_GT(upcomingInSecond, 100) << "so is an upcoming word";
        EXPECT_EQ(differing, 0) << "the cut line paints its kept characters as the uncut one";

        // The "…" ends the cut line in the first character's colour (a spoken word's).
        int rightmost = -1;
        for (int x = cut.width() - 1; x >= secondRight && rightmost < 0; --x) {
            for (int y = secondTop; y < cut.height(); ++y) {
                if (qGreen(cut.pixel(x, y)) > 40 || qBlue(cut.pixel(x, y)) > 40 || qRed(cut.pixel(x, y)) > 40)
                    rightmost = x;
            }
        }
        ASSERT_GT(rightmost, secondRight + 40) << "the cut line goes on past the uncut one's end";
        int green = 0;
        int other = 0;
        for (int x = rightmost - 6; x <= rightmost; ++x) {
            for (int y = secondTop; y < cut.height(); ++y) {
                const QRgb p = cut.pixel(x, y);
                if (near(p, qRgb(0, 255, 0)))
                    ++green;
                else if (qRed(p) > 100 || qBlue(p) > 100)
                    ++other;
            }
        }
        EXPECT_GT(green, 5);
        EXPECT_EQ(other, 0);
    }
}

TEST(StyledTextPainter, textAlongAPathFollowsIt)
{
    TextClipStyle style = dejaVu(TextClipStyle());
    style.text = QStringLiteral("WWWW");
    style.shadow = false;
    style.fontSize = 60;
    QImage image = canvas(300, 300);
    QPainter painter(&image);
    StyledTextPainter::draw(
        style, painter, QRectF(0, 0, 300, 300), 1080, { { 150, 0 }, { 150, 300 } }, std::nullopt, 0, 1);
    painter.end();
    const QRect ink = changedBounds(image, Qt::black);
    // A vertical path stands the text on end: taller than wide, centred on x = 150.
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_NEAR(ink.center().x(), 150, 15);
}

// A box's layout is kept per thread and reused for a text drawn again; whatever of the text
// or its box changes lays it out anew. Drawn warm, in turns (each from the layout kept for
// the one before), every case equals its own cold drawing.
TEST(StyledTextPainter, keptLayoutsOfTurnedTextsEqualAFreshLayoutForEveryChange)
{
    TextClipStyle base = dejaVu(TextClipStyle::titleDefault(QStringLiteral("Kept lines of a turned title")));
    base.shadow = false;
    base.fontSize = 48;
    struct Case {
        const char* name;
        std::function<void(TextClipStyle&)> change;
        QRectF box;
    };
    const QRectF box(-200, -80, 400, 160);
    const QList<Case> cases {
        { "as it is", [](TextClipStyle&) {}, box },
        { "other words", [](TextClipStyle& s) { s.text = QStringLiteral("Other lines of a turned title"); }, box },
        { "larger", [](TextClipStyle& s) { s.fontSize = 52; }, box },
        { "left aligned", [](TextClipStyle& s) { s.alignment = TextClipStyle::Alignment::left; }, box },
        { "anchored low", [](TextClipStyle& s) { s.verticalAlign = TextClipStyle::VerticalAnchor::bottom; }, box },
        { "taller lines", [](TextClipStyle& s) { s.lineHeight = 1.4; }, box },
        { "another colour", [](TextClipStyle& s) { s.colorHex = QStringLiteral("#FF4020"); }, box },
        { "stroked", [](TextClipStyle& s) { s.strokeWidth = 3; }, box },
        { "shadowed", [](TextClipStyle& s) { s.shadow = true; }, box },
        { "narrower", [](TextClipStyle&) {}, QRectF(-200, -80, 300, 160) },
        { "lower", [](TextClipStyle&) {}, QRectF(-200, -80, 400, 200) },
        { "moved", [](TextClipStyle&) {}, QRectF(-180.5, -80, 400, 160) },
    };
    const auto drawTurned = [](const TextClipStyle& drawn, const QRectF& into) {
        QImage image = canvas(640, 360, QColor(40, 90, 160));
        QPainter painter(&image);
        painter.translate(320, 180);
        painter.rotate(12);
        StyledTextPainter::draw(drawn, painter, into, 1080, {}, 0.5, 0, 2);
        return image;
    };
    const auto styled = [&](const Case& c) {
        TextClipStyle drawn = base;
        c.change(drawn);
        return drawn;
    };
    QList<QImage> cold;
    for (const Case& c : cases) {
        StyledTextPainter::clearCaches();
        cold.append(drawTurned(styled(c), c.box));
    }
    for (qsizetype i = 1; i < cases.size(); ++i)
        EXPECT_NE(cold[i], cold[0]) << cases[i].name;
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(drawTurned(styled(cases[0]), cases[0].box), cold[0]) << cases[i].name;
            EXPECT_EQ(drawTurned(styled(cases[i]), cases[i].box), cold[i]) << cases[i].name;
        }
    }
    StyledTextPainter::clearCaches();
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

TEST(StyledTextPainter, cachedBoxesFollowTheActiveWordAndThePosition)
{
    TextClipStyle style = dejaVu(TextClipStyle::subtitleDefault(QStringLiteral("Hello world")));
    style.wordTimings = { { 0, 1 }, { 1, 2 } };
    auto drawAt = [&](double time, QPointF shift) {
        QImage image = canvas(800, 200);
        QPainter painter(&image);
        painter.translate(shift);
        StyledTextPainter::draw(style, painter, QRectF(0, 0, 700, 180), 1080, {}, time, 0, 2);
        return image;
    };
    const QImage first = drawAt(0.5, {});
    const QImage second = drawAt(1.5, {});
    EXPECT_NE(first, second);
    EXPECT_EQ(drawAt(0.5, {}), first);
    // Moving by whole pixels moves the same pixels; the cache keeps them aligned.
    const QImage moved = drawAt(0.5, QPointF(40, 10));
    EXPECT_EQ(moved.copy(40, 10, 700, 180), first.copy(0, 0, 700, 180));
    // A fractional position is drawn anew at that position, not taken from the cache.
    EXPECT_NE(drawAt(0.5, QPointF(0.5, 0)), first);
}

// Only the words a box's kept lines show are drawn, and a word's paint goes by its place before,
// at or after the active word: any active word past the drawn ones draws as the first of them,
// whatever the emphasis, its cut, its stroke or the case of its letters. The last drawn word
// still draws as itself.
TEST(StyledTextPainter, anActiveWordPastTheDrawnLinesDrawsAsTheFirstUndrawnWord)
{
    QString words;
    for (int i = 0; i < 200; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const auto subtitle = [&](const std::function<void(TextClipStyle&)>& change) {
        TextClipStyle style = dejaVu(TextClipStyle::subtitleDefault(words.trimmed()));
        change(style);
        return style;
    };
    struct Case {
        const char* name;
        TextClipStyle style;
        bool lastDrawnShows; // the last drawn word active looks unlike the first undrawn one
    };
    const Case cases[] = {
        { "highlight in two lines", subtitle([](TextClipStyle&) {}), true },
        { "karaoke cut with an ellipsis", subtitle([](TextClipStyle& s) {
             s.wordEmphasis = TextClipStyle::WordEmphasis::karaoke;
             s.truncate = TextClipStyle::Truncate::ellipsis;
         }),
            false },
        { "one underlined upper-case word at a time", subtitle([](TextClipStyle& s) {
             s.wordEmphasis = TextClipStyle::WordEmphasis::underline;
             s.textCase = TextClipStyle::TextCase::uppercase;
             s.maxWords = 1;
         }),
            true },
        { "highlight stroked outside on line backgrounds", subtitle([](TextClipStyle& s) {
             s.strokeWidth = 3;
             s.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
             s.backgroundLayout = TextClipStyle::BackgroundLayout::lines;
             s.maxLines = 3;
         }),
            true },
    };
    const QRectF box(0, 0, 700, 180);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<WordRange> ranges = TextClipStyle::wordRanges(c.style.displayText());
        const qsizetype drawn = StyledTextPainter::drawnWordCount(c.style, box, 1080, {}, ranges);
        ASSERT_GT(drawn, 1);
        ASSERT_LT(drawn, ranges.size()) << "the text runs past its lines";
        const auto drawAt = [&](qsizetype word) {
            QImage image = canvas(800, 200);
            QPainter painter(&image);
            StyledTextPainter::drawWithActiveWord(c.style, painter, box, 1080, {}, word);
            return image;
        };
        const QImage firstUndrawn = drawAt(drawn);
        for (qsizetype later : { drawn + 1, drawn + 7, ranges.size() - 1 })
            EXPECT_EQ(drawAt(later), firstUndrawn) << "word " << later;
        if (c.lastDrawnShows) {
            EXPECT_NE(drawAt(drawn - 1), firstUndrawn);
        }
    }
    // Along a path every word may be drawn.
    const TextClipStyle style = subtitle([](TextClipStyle&) {});
    const QList<WordRange> ranges = TextClipStyle::wordRanges(style.displayText());
    EXPECT_EQ(StyledTextPainter::drawnWordCount(style, box, 1080, { QPointF(0, 100), QPointF(700, 100) }, ranges),
        ranges.size());
}

// A text far longer than its box hangs far past the frame: the pictures made to draw it (the
// straight text's sprite, the turned text's shadowed layer) are no larger than the frame.
TEST(StyledTextPainter, aTextFarLongerThanItsBoxMakesNoPictureLargerThanTheFrame)
{
    QString words;
    while (words.size() < 20000)
        words += QStringLiteral("Long words run on and on. ");
    TextClipStyle style = dejaVu(TextClipStyle::titleDefault(words));
    style.shadow = true;
    style.shadowBlur = 6;
    StyledTextPainter::clearCaches();
    const QImage straight = render(style, QRectF(120, 120, 400, 120), QSize(640, 360));
    QImage turned = canvas(640, 360);
    {
        QPainter painter(&turned);
        painter.translate(320, 180);
        painter.rotate(10);
        painter.scale(1.25, 1.25);
        StyledTextPainter::draw(style, painter, QRectF(-200, -60, 400, 120), 360, {}, std::nullopt, 0, 2);
    }
    EXPECT_LE(StyledTextPainter::largestPicturePixels(), 2 * 640 * 360);
    EXPECT_FALSE(changedBounds(straight, Qt::black).isEmpty());
    EXPECT_FALSE(changedBounds(turned, Qt::black).isEmpty());
    StyledTextPainter::clearCaches();
}

// A turned or scaled text misses the box sprites; its shadowed run is kept instead. Drawn from
// the kept pictures it equals its first drawing; a change of the turn, the shadow or the words
// draws anew.
TEST(StyledTextPainter, keptShadowedRunsOfATurnedTextEqualTheirFirstDrawing)
{
    TextClipStyle style = dejaVu(TextClipStyle::titleDefault(QStringLiteral("Turned title")));
    style.shadow = true;
    style.shadowBlur = 6;
    const auto drawTurned = [&](const TextClipStyle& drawn, double degrees, QPointF shift) {
        QImage image = canvas(640, 360, QColor(40, 90, 160));
        QPainter painter(&image);
        painter.translate(QPointF(320, 180) + shift);
        painter.rotate(degrees);
        painter.scale(1.25, 1.25);
        StyledTextPainter::draw(drawn, painter, QRectF(-200, -60, 400, 120), 1080, {}, 0.5, 0, 2);
        return image;
    };
    struct Case {
        const char* name;
        double degrees;
        QPointF shift;
        double shadowOpacity;
        QString text;
    };
    const QList<Case> cases { { "turned", 15, {}, 0.55, QStringLiteral("Turned title") },
        { "other angle", 20, {}, 0.55, QStringLiteral("Turned title") },
        { "fractional shift", 15, QPointF(0.5, 0.25), 0.55, QStringLiteral("Turned title") },
        { "darker shadow", 15, {}, 0.9, QStringLiteral("Turned title") },
        { "other words", 15, {}, 0.55, QStringLiteral("Other words") } };
    QList<QImage> cold;
    for (const Case& c : cases) {
        TextClipStyle drawn = style;
        drawn.shadowOpacity = c.shadowOpacity;
        drawn.text = c.text;
        StyledTextPainter::clearCaches();
        cold.append(drawTurned(drawn, c.degrees, c.shift));
    }
    for (qsizetype i = 1; i < cases.size(); ++i)
        EXPECT_NE(cold[i], cold[0]) << cases[i].name;
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            TextClipStyle drawn = style;
            drawn.shadowOpacity = cases[i].shadowOpacity;
            drawn.text = cases[i].text;
            EXPECT_EQ(drawTurned(drawn, cases[i].degrees, cases[i].shift), cold[i]);
        }
    }
    StyledTextPainter::clearCaches();
}

// Ten long titles, each covering most of a 1080p frame, straight or turned, drawn over two
// frames: the second frame draws every text from its kept picture and makes none.
TEST(StyledTextPainter, titlesThatDoNotChangeAreDrawnOnceAndThenReused)
{
    QString words;
    while (words.size() < 20000)
        words += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QList<TextClipStyle> titles;
    for (int i = 0; i < 10; ++i) {
        TextClipStyle title = dejaVu(TextClipStyle::titleDefault(QString::number(i) + words));
        title.shadow = true;
        title.shadowBlur = 12;
        titles.append(title);
    }
    struct Pose {
        const char* name;
        double degrees;
        double scale;
    };
    for (const Pose& pose : { Pose { "straight", 0, 1 }, Pose { "turned", 10, 1 }, Pose { "scaled", 0, 1.0 / 3 } }) {
        SCOPED_TRACE(pose.name);
        StyledTextPainter::clearCaches();
        const auto drawFrame = [&] {
            QImage frame = canvas(1920, 1080);
            QPainter painter(&frame);
            painter.scale(pose.scale, pose.scale);
            painter.translate(960, 540);
            painter.rotate(pose.degrees);
            for (const TextClipStyle& title : titles)
                StyledTextPainter::draw(title, painter, QRectF(-900, -500, 1800, 1000), 1080, {}, 1, 0, 4);
            return frame;
        };
        const QImage first = drawFrame();
        const std::uint64_t made = StyledTextPainter::picturesMade();
        EXPECT_EQ(drawFrame(), first);
        EXPECT_EQ(StyledTextPainter::picturesMade(), made);
    }
    StyledTextPainter::clearCaches();
}

} // namespace
} // namespace velotrine
