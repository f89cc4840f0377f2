#include "Features/Editor/Effects/TextEffectPreview.h"

#include "Core/Text/AttributedText.h"
#include "Core/Text/TextBoxFitting.h"
#include "Core/Utilities/NumberText.h"
#include "Render/Text/StyledTextPainter.h"

#include <QJsonDocument>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine::TextEffectPreview {

namespace {

constexpr int kFittingSteps = 14;
constexpr double kPreviewSeconds = 2;
const QColor kPlateGrey(82, 82, 82); // white level 0.32

bool isDrawable(const QSizeF& size) { return size.width() > 1 && size.height() > 1; }

} // namespace

QString keyPrefix(const TextPreviewRequest& request)
{
    TextClipStyle keyed = request.style;
    keyed.text.clear();
    keyed.wordTimings.clear();
    const QByteArray json = QJsonDocument(keyed.toJson()).toJson(QJsonDocument::Compact);
    return QStringList { QStringLiteral("v2"), QString::fromLatin1(json.toBase64()), request.sample,
        request.multiLine ? QStringLiteral("m1") : QStringLiteral("m0"), fixedQText(request.widthFraction, 2) }
        .join(u'|');
}

QString sizeField(const QSizeF& size, qreal devicePixelRatio)
{
    return fixedQText(size.width(), 0) + u'x' + fixedQText(size.height(), 0) + u'@' + shortestQText(devicePixelRatio);
}

QString key(const TextPreviewRequest& request)
{
    return keyPrefix(request) + u'|' + sizeField(request.size, request.devicePixelRatio);
}

QRectF textBox(const QSizeF& size, double widthFraction)
{
    const double fraction = !(widthFraction >= 0.28) ? 0.28 : std::min(widthFraction, 1.0);
    const double width = std::max((size.width() - 20) * fraction, 8.0);
    const double height = std::max(size.height() - 16, 8.0);
    return { (size.width() - width) / 2, 8, width, height };
}

TextClipStyle previewStyle(const TextClipStyle& style, const QString& sample, bool multiLine)
{
    TextClipStyle preview = style;
    preview.text = sample.isEmpty() ? QStringLiteral("Word look here now") : sample;
    preview.entrance = TextClipStyle::Motion::none;
    preview.exit = TextClipStyle::Motion::none;
    preview.pathClipID.reset();
    preview.maxLines = !multiLine ? 1 : (style.maxLines >= 3 ? 3 : 2);
    preview.padding = multiLine ? 3 : 2;
    preview.truncate = TextClipStyle::Truncate::none;
    preview.alignment = TextClipStyle::Alignment::center;
    preview.verticalAlign = TextClipStyle::VerticalAnchor::middle;
    preview.boxSizing = TextClipStyle::BoxSizing::fixed;
    preview.shadowBlur = std::min(style.shadowBlur, 8.0);
    if (style.wordEmphasis != TextClipStyle::WordEmphasis::none) {
        const std::optional<QString>& upcoming = style.upcomingWord.colorHex;
        if (!upcoming || upcoming->compare(QStringLiteral("#FFFFFF"), Qt::CaseInsensitive) == 0)
            preview.upcomingWord.colorHex = QStringLiteral("#E8E8ED");
        preview.upcomingWord.opacity = std::max(preview.upcomingWord.opacity, 0.72);
        preview.spokenWord.opacity = std::max(preview.spokenWord.opacity, 0.9);
    }
    preview.wordTimings = TextClipStyle::evenWordTimings(preview.text, kPreviewSeconds);
    return preview;
}

double sampleTime(const TextClipStyle& previewStyle)
{
    if (previewStyle.wordEmphasis == TextClipStyle::WordEmphasis::none)
        return 0;
    const QString shown = previewStyle.displayText();
    const QList<WordRange> words = TextClipStyle::wordRanges(shown);
    if (words.isEmpty())
        return 0;
    if (words.size() != previewStyle.wordTimings.size())
        return 1.15;
    const CaptionWordTiming& middle = previewStyle.wordTimings[words.size() / 2];
    return (middle.start + middle.end) / 2;
}

double fontPixelsFitting(const TextClipStyle& style, const QSizeF& box, bool multiLine)
{
    const double w = box.width();
    const double h = box.height();
    double low = multiLine ? 8 : 10;
    double high = std::max(10.0, h * (multiLine ? 0.42 : 0.62));
    const double heightLimit = (multiLine ? 2.2 : 1.2) * h;
    TextClipStyle measured = style;
    measured.fontSize = 48;
    for (int step = 0; step < kFittingSteps; ++step) {
        const double mid = (low + high) / 2;
        const AttributedText text
            = StyledText::attributedString(measured, std::max(mid, 8.0), mid / 48, StrokePaint::fill(), std::nullopt);
        const TextBoxFitting::SuggestedFrame suggested = TextBoxFitting::suggestedFrame(text, w - 2, heightLimit);
        // A one-line preview must show all its words: a wrapped line past the limit would be lost.
        const bool whole = multiLine || suggested.holdsWholeText;
        if (whole && suggested.size.width() <= w - 1 && suggested.size.height() <= h - 1)
            low = mid;
        else
            high = mid;
    }
    return low;
}

QImage render(const TextPreviewRequest& request)
{
    const QSizeF size = request.size;
    if (!isDrawable(size))
        return {};
    const qreal ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1;
    QImage image(std::max(1, int(std::ceil(size.width() * ratio))), std::max(1, int(std::ceil(size.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(ratio);
    image.fill(kPlateGrey);
    const QRectF box = textBox(size, request.widthFraction);
    TextClipStyle style = previewStyle(request.style, request.sample, request.multiLine);
    const double px = fontPixelsFitting(style, box.size(), request.multiLine);
    const double time = sampleTime(style);
    style.fontSize = 48;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    StyledTextPainter::draw(style, painter, box, px / 48 * 1080, {}, time, 0, kPreviewSeconds);
    painter.end();
    return image;
}

PictureCache& cache()
{
    static PictureCache pictures(kCacheCount, kCacheBytes);
    return pictures;
}

QImage picture(const TextPreviewRequest& request)
{
    if (!isDrawable(request.size))
        return {};
    const QString pictureKey = key(request);
    if (std::optional<QImage> kept = cache().get(pictureKey))
        return *kept;
    QImage rendered = render(request);
    if (!rendered.isNull())
        cache().insert(pictureKey, rendered, std::size_t(rendered.sizeInBytes()));
    return rendered;
}

} // namespace velotrine::TextEffectPreview
