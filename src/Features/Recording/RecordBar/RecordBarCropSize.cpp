#include "Features/Recording/RecordBar/RecordBarCropSize.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace velotrine::RecordBarCropSize {

std::int64_t parse(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == QLatin1Char('+') || text[begin] == QLatin1Char('-'))) {
        negative = text[begin] == QLatin1Char('-');
        ++begin;
    }
    if (begin == end)
        return 0;
    // Accumulated as a negative number, so the 64-bit minimum reads too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10)
            return 0;
        value = value * 10 - digit;
    }
    if (negative)
        return 0;
    if (value == lowest)
        return 0; // one beyond the maximum
    return -value;
}

QString aspectLabel(std::int64_t width, std::int64_t height)
{
    const std::int64_t divisor = std::max<std::int64_t>(1, std::gcd(width, height));
    return QStringLiteral("%1:%2").arg(width / divisor).arg(height / divisor);
}

bool isPlaceable(std::int64_t width, std::int64_t height) { return width >= kMinimumSide && height >= kMinimumSide; }

QString sizeLine(std::int64_t width, std::int64_t height)
{
    if (!isPlaceable(width, height))
        return QStringLiteral("Min 32\u00d732 px");
    return QStringLiteral("%1\u00d7%2 \u00b7 %3").arg(width).arg(height).arg(aspectLabel(width, height));
}

QString previewLabel(std::int64_t width, std::int64_t height)
{
    if (!isPlaceable(width, height))
        return QStringLiteral("\u2014");
    return QStringLiteral("%1\u00d7%2").arg(width).arg(height);
}

PreviewGeometry previewGeometry(std::int64_t width, std::int64_t height, int displayWidth, int displayHeight)
{
    const double dw = std::max(1, displayWidth);
    const double dh = std::max(1, displayHeight);
    const double aspect = dw / dh;
    PreviewGeometry result;
    if (aspect >= kPreviewBox.width() / kPreviewBox.height())
        result.display = { 176, 176 / aspect };
    else
        result.display = { 96 * aspect, 96 };
    const double scale = std::min(result.display.height() / dh, result.display.width() / dw);
    const double w = double(std::max<std::int64_t>(1, width));
    const double h = double(std::max<std::int64_t>(1, height));
    QSizeF crop(scale * w, scale * h);
    const double fit = std::min({ 1.0, result.display.width() / std::max(1.0, crop.width()),
        result.display.height() / std::max(1.0, crop.height()) });
    crop *= fit;
    if (crop.width() < 8 || crop.height() < 8) {
        const double ratio = w / h;
        crop = ratio >= 1 ? QSizeF(22, 22 / ratio) : QSizeF(22 * ratio, 22);
    }
    result.crop = crop;
    return result;
}

} // namespace velotrine::RecordBarCropSize
