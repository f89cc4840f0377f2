#include "Core/Models/EffectPresets.h"
#include "Core/Text/AttributedText.h"
#include "Core/Text/TextFrame.h"
#include "Features/Editor/Effects/EffectPreviewCityscape.h"
#include "Features/Editor/Effects/TextEffectPreview.h"
#include "Features/Editor/Effects/VideoLookPreview.h"

#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

const QRgb kPreviewGrey = qRgb(82, 82, 82);

TextPreviewRequest textPreviewRequestOf(
    const TextClipStyle& style, QSizeF size, const QString& sample = QStringLiteral("Word"))
{
    return { style, sample, false, 1.0, size, 1 };
}

// A style whose box is a solid plate, so the drawn extent shows the text box.
TextClipStyle previewPlatedStyle()
{
    TextClipStyle style = TextClipStyle::titleDefault(QStringLiteral("Plate"));
    style.backgroundHex = QStringLiteral("#FF0000");
    style.backgroundOpacity = 1;
    style.cornerRadius = 0;
    style.shadow = false;
    return style;
}

// Columns whose middle row is not the preview grey: the drawn extent across.
int previewDrawnWidth(const QImage& image)
{
    const int y = image.height() / 2;
    int left = image.width();
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (qRed(pixel) > 200 && qGreen(pixel) < 60) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right < left ? 0 : right - left + 1;
}

int previewDifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

int previewTextPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) > 160 ? 1 : 0;
    }
    return count;
}

TEST(TextEffectPreview, drawsOnTheGreyPlateAtTheDevicePixelRatio)
{
    for (const qreal ratio : { 1.0, 2.0 }) {
        TextPreviewRequest request
            = textPreviewRequestOf(TextClipStyle::titleDefault(QStringLiteral("x")), { 120, 56 });
        request.devicePixelRatio = ratio;
        const QImage image = TextEffectPreview::render(request);
        ASSERT_EQ(image.size(), QSize(int(120 * ratio), int(56 * ratio)));
        EXPECT_EQ(image.devicePixelRatio(), ratio);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        for (const QPoint corner : { QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                 QPoint(image.width() - 1, image.height() - 1) })
            EXPECT_EQ(image.pixel(corner), kPreviewGrey) << ratio;
        EXPECT_GT(previewTextPixels(image), 20) << "the white text shows";
    }
}

TEST(TextEffectPreview, tooSmallAPreviewIsNotRenderedNorKept)
{
    const std::size_t kept = TextEffectPreview::cache().count();
    EXPECT_TRUE(TextEffectPreview::picture(textPreviewRequestOf(TextClipStyle(), { 1, 44 })).isNull());
    EXPECT_TRUE(TextEffectPreview::render(textPreviewRequestOf(TextClipStyle(), { 44, 1 })).isNull());
    EXPECT_EQ(TextEffectPreview::cache().count(), kept);
}

TEST(TextEffectPreview, theKeyLeavesOutTextAndTimingsAndIgnoresTheLocale)
{
    TextClipStyle a = TextClipStyle::titleDefault(QStringLiteral("First words"));
    TextClipStyle b = a;
    b.text = QStringLiteral("Other words entirely");
    b.wordTimings = TextClipStyle::evenWordTimings(b.text, 3);
    TextPreviewRequest request = textPreviewRequestOf(a, { 73.4, 56 });
    request.widthFraction = 0.8214;
    TextPreviewRequest other = request;
    other.style = b;
    EXPECT_EQ(TextEffectPreview::key(request), TextEffectPreview::key(other));
    const std::size_t kept = TextEffectPreview::cache().count();
    const QImage first = TextEffectPreview::picture(request);
    const QImage second = TextEffectPreview::picture(other);
    EXPECT_EQ(TextEffectPreview::cache().count(), kept + 1);
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "one kept picture";

    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString key = TextEffectPreview::key(request);
    QLocale::setDefault(before);
    const QStringList fields = key.split(u'|');
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0], QStringLiteral("v2"));
    EXPECT_EQ(fields[2], QStringLiteral("Word"));
    EXPECT_EQ(fields[3], QStringLiteral("m0"));
    EXPECT_EQ(fields[4], QStringLiteral("0.82"));
    EXPECT_EQ(fields[5], QStringLiteral("73x56@1"));
    EXPECT_FALSE(QByteArray::fromBase64(fields[1].toLatin1()).contains("First")) << "no text in the key";
    request.style.colorHex = QStringLiteral("#FF0000");
    EXPECT_NE(TextEffectPreview::key(request), key) << "the look is in the key";
}

TEST(TextEffectPreview, theWidthFractionIsLimited)
{
    struct Case {
        double fraction;
        double expectedWidth; // of W - 20 = 200
    };
    const Case cases[] = { { 0.1, 0.28 * 200 }, { 0.5, 100 }, { 1.3, 200 }, { std::nan(""), 0.28 * 200 } };
    for (const Case& c : cases) {
        EXPECT_NEAR(TextEffectPreview::textBox({ 220, 56 }, c.fraction).width(), c.expectedWidth, 1e-9) << c.fraction;
        TextPreviewRequest request = textPreviewRequestOf(previewPlatedStyle(), { 220, 56 });
        request.widthFraction = c.fraction;
        EXPECT_NEAR(previewDrawnWidth(TextEffectPreview::render(request)), c.expectedWidth, 2) << c.fraction;
    }
}

TEST(TextEffectPreview, thePreviewStyleShowsTheSampleStraightAndStill)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("x"));
    style.entrance = TextClipStyle::Motion::pop;
    style.pathClipID = QUuid::createUuid();
    style.shadowBlur = 20;
    style.alignment = TextClipStyle::Alignment::left;
    EXPECT_EQ(TextEffectPreview::previewStyle(style, QString(), false).text, QStringLiteral("Word look here now"));
    const TextClipStyle preview = TextEffectPreview::previewStyle(style, QStringLiteral("A b"), false);
    EXPECT_EQ(preview.entrance, TextClipStyle::Motion::none);
    EXPECT_FALSE(preview.pathClipID);
    EXPECT_EQ(preview.shadowBlur, 8);
    EXPECT_EQ(preview.alignment, TextClipStyle::Alignment::center);
    EXPECT_EQ(preview.boxSizing, TextClipStyle::BoxSizing::fixed);
    EXPECT_EQ(preview.maxLines, 1);
    EXPECT_EQ(preview.padding, 2);

    struct Lines {
        qint64 maxLines;
        qint64 shown;
    };
    for (const Lines c : { Lines { 5, 3 }, Lines { 0, 2 }, Lines { 3, 3 }, Lines { 2, 2 }, Lines { 1, 2 } }) {
        style.maxLines = c.maxLines;
        EXPECT_EQ(TextEffectPreview::previewStyle(style, QStringLiteral("a"), true).maxLines, c.shown) << c.maxLines;
    }
    // An empty sample draws the placeholder words: the same picture as asking for them.
    const TextClipStyle title = TextClipStyle::titleDefault(QStringLiteral("x"));
    EXPECT_EQ(TextEffectPreview::render(textPreviewRequestOf(title, { 160, 56 }, QString())),
        TextEffectPreview::render(textPreviewRequestOf(title, { 160, 56 }, QStringLiteral("Word look here now"))));
}

TEST(TextEffectPreview, theMiddleWordIsActiveAndWhiteUpcomingWordsAreSoftened)
{
    TextClipStyle style = TextClipStyle::subtitleDefault(QStringLiteral("x"));
    style.wordEmphasis = TextClipStyle::WordEmphasis::highlight;
    style.upcomingWord.colorHex = QStringLiteral("#ffffff");
    style.upcomingWord.opacity = 0.1;
    style.spokenWord.opacity = 0.2;
    const TextClipStyle preview = TextEffectPreview::previewStyle(style, QStringLiteral("One two three four"), false);
    EXPECT_DOUBLE_EQ(TextEffectPreview::sampleTime(preview), 1.25);
    EXPECT_EQ(preview.upcomingWord.colorHex, QStringLiteral("#E8E8ED"));
    EXPECT_DOUBLE_EQ(preview.upcomingWord.opacity, 0.72);
    EXPECT_DOUBLE_EQ(preview.spokenWord.opacity, 0.9);

    style.upcomingWord.colorHex = QStringLiteral("#FF0000");
    EXPECT_EQ(TextEffectPreview::previewStyle(style, QStringLiteral("a"), false).upcomingWord.colorHex,
        QStringLiteral("#FF0000"));
    style.wordEmphasis = TextClipStyle::WordEmphasis::none;
    EXPECT_EQ(TextEffectPreview::sampleTime(TextEffectPreview::previewStyle(style, QStringLiteral("a b"), false)), 0);
    TextClipStyle mismatched = preview;
    mismatched.wordTimings.removeLast();
    EXPECT_DOUBLE_EQ(TextEffectPreview::sampleTime(mismatched), 1.15);
}

TEST(TextEffectPreview, theFittedFontGrowsWithTheBoxAndStaysInIt)
{
    const TextClipStyle style = TextEffectPreview::previewStyle(TextClipStyle(), QStringLiteral("Bold"), false);
    const double small = TextEffectPreview::fontPixelsFitting(style, { 100, 30 }, false);
    const double large = TextEffectPreview::fontPixelsFitting(style, { 200, 60 }, false);
    EXPECT_GE(small, 10);
    EXPECT_LE(small, 30 * 0.62);
    EXPECT_GT(large, small * 1.4);
    EXPECT_LE(large, 60 * 0.62);
    EXPECT_GE(TextEffectPreview::fontPixelsFitting(style, { 12, 4 }, true), 8) << "never below the low bound";

    // A one-line preview of two words keeps both on its line rather than a bigger first word.
    TextClipStyle words = TextEffectPreview::previewStyle(TextClipStyle(), QStringLiteral("Ch 1"), false);
    const double px = TextEffectPreview::fontPixelsFitting(words, { 52, 40 }, false);
    words.fontSize = 48;
    const AttributedText laid = StyledText::attributedString(words, px, px / 48, StrokePaint::fill(), std::nullopt);
    EXPECT_EQ(TextFrame::make(laid, 50)->lines().size(), 1);
}

TEST(VideoLookPreview, neutralLooksLeaveTheSampleAndOthersGradeIt)
{
    const QImage& sample = effectPreviewCityscape();
    ASSERT_EQ(sample.size(), QSize(480, 320));
    const QImage plain = VideoLookPreview::render(ClipLook(), sample, { 120, 48 }, 1);
    ClipLook faint;
    faint.vignette = 0.005;
    EXPECT_TRUE(VideoLookPreview::isNeutral(faint));
    EXPECT_EQ(VideoLookPreview::render(faint, sample, { 120, 48 }, 1), plain);
    EXPECT_EQ(VideoLookPreview::graded(faint, sample).cacheKey(), sample.cacheKey()) << "no grading at all";
    ClipLook cooler;
    cooler.warmth = -0.01;
    EXPECT_FALSE(VideoLookPreview::isNeutral(cooler));
    // The filter chain runs; a shift of 24 K rounds away in 8 bits, a stronger one shows.
    EXPECT_NE(VideoLookPreview::graded(cooler, sample).cacheKey(), sample.cacheKey());
    ClipLook cold;
    cold.warmth = -0.2;
    EXPECT_GT(previewDifferingPixels(VideoLookPreview::render(cold, sample, { 120, 48 }, 1), plain), 1000);
    EXPECT_TRUE(VideoLookPreview::render(cooler, QImage(), { 120, 48 }, 1).isNull()) << "no sample: the plate";
}

TEST(VideoLookPreview, thePictureCoversTheTileCentred)
{
    EXPECT_EQ(VideoLookPreview::coverRect({ 200, 200 }, { 120, 48 }), QRectF(0, -36, 120, 120));
    EXPECT_EQ(VideoLookPreview::coverRect({ 480, 320 }, { 60, 48 }), QRectF(-6, 0, 72, 48));
    EXPECT_TRUE(VideoLookPreview::coverRect({ 1, 200 }, { 120, 48 }).isEmpty());

    QImage square(200, 200, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::blue);
    QPainter painter(&square);
    painter.fillRect(QRect(0, 0, 200, 59), Qt::red); // cropped away: 59 of 200 is under the 36 of 120 cut
    painter.end();
    const QImage tile = VideoLookPreview::render(ClipLook(), square, { 120, 48 }, 1);
    EXPECT_EQ(tile.pixelColor(60, 1), QColor(Qt::blue)) << "the top is cropped";
}

} // namespace
} // namespace velotrine::test
