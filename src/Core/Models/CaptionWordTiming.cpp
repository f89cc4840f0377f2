#include "Core/Models/CaptionWordTiming.h"

#include "Core/Models/TextClipStyle.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kMinimumWord = 0.05;
constexpr double kTolerance = 0.001;

double atLeastMinimum(double value) { return std::isnan(value) ? kMinimumWord : std::max(value, kMinimumWord); }

bool hasLetterOrDigit(QStringView piece)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        char32_t code = piece[i].unicode();
        if (piece[i].isHighSurrogate() && i + 1 < piece.size() && piece[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(piece[i], piece[i + 1]);
            ++i;
        }
        if (QChar::isLetterOrNumber(code))
            return true;
    }
    return false;
}

} // namespace

CaptionWordTiming CaptionWordTiming::fromJson(const JsonReader& reader)
{
    return { reader.requireDouble("start"), reader.requireDouble("end") };
}

void CaptionWordTiming::writeJson(JsonWriter& writer) const
{
    writer.set("end", end);
    writer.set("start", start);
}

QJsonObject CaptionWordTiming::toJson() const { return jsonObjectOf(*this); }

QList<WordRange> TextClipStyle::wordRanges(QStringView text)
{
    QList<WordRange> ranges;
    if (text.isEmpty())
        return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        if (next > start && hasLetterOrDigit(text.mid(start, next - start)))
            ranges.append({ start, next - start });
        start = next;
    }
    return ranges;
}

QList<CaptionWordTiming> TextClipStyle::evenWordTimings(QStringView text, double duration)
{
    const qsizetype n = wordRanges(text).size();
    QList<CaptionWordTiming> timings;
    if (n == 0)
        return timings;
    const double d = atLeastMinimum(duration);
    timings.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        timings.append({ double(i) * d / double(n), double(i + 1) * d / double(n) });
    return timings;
}

QList<CaptionWordTiming> TextClipStyle::bridgeWordTimings(QList<CaptionWordTiming> timings, double span)
{
    if (timings.isEmpty())
        return timings;
    const double s = atLeastMinimum(span);
    for (CaptionWordTiming& timing : timings) {
        timing.end = std::max(timing.end, timing.start + kMinimumWord);
        timing.start = std::min(timing.start, s);
        timing.end = std::min(timing.end, s);
        timing.start = std::max(timing.start, 0.0);
        timing.end = std::max(timing.end, kMinimumWord);
    }
    std::stable_sort(timings.begin(), timings.end(),
        [](const CaptionWordTiming& a, const CaptionWordTiming& b) { return a.start < b.start; });
    for (qsizetype i = 0; i < timings.size(); ++i) {
        const double next = i + 1 < timings.size() ? timings[i + 1].start : s;
        const double target = std::min(std::max(timings[i].start + kMinimumWord, next), s);
        timings[i].end = std::max(timings[i].end, target);
    }
    return timings;
}

QList<CaptionWordTiming> TextClipStyle::alignedWordTimings(
    const QList<CaptionWordTiming>& timings, QStringView text, double duration)
{
    const qsizetype g = wordRanges(text).size();
    if (g == 0)
        return {};
    const double d = atLeastMinimum(duration);
    const QList<CaptionWordTiming> bridged = bridgeWordTimings(timings, d);
    const qsizetype f = bridged.size();
    if (f == g)
        return bridged;
    if (f == 0)
        return evenWordTimings(text, d);
    QList<CaptionWordTiming> resampled;
    resampled.reserve(g);
    for (qsizetype i = 0; i < g; ++i) {
        const double a = double(i) * d / double(g);
        const double b = double(i + 1) * d / double(g);
        const double position = (a + b) * 0.5 / d * double(f);
        const qsizetype k = std::clamp<qsizetype>(qsizetype(std::floor(position)), 0, f - 1);
        const double start = std::max(a, std::min(bridged[k].start, b - kMinimumWord));
        const double end = std::min(std::max(bridged[k].end, start + kMinimumWord), b);
        resampled.append({ start, end });
    }
    return bridgeWordTimings(resampled, d);
}

std::optional<qsizetype> TextClipStyle::activeWordIndex(double time, double clipStart, double clipEnd) const
{
    if (wordEmphasis == WordEmphasis::none)
        return std::nullopt;
    return activeWordIndex(time, clipStart, clipEnd, wordRanges(displayText()).size());
}

std::optional<qsizetype> TextClipStyle::activeWordIndex(
    double time, double clipStart, double clipEnd, qsizetype wordCount) const
{
    const qsizetype n = wordCount;
    if (wordEmphasis == WordEmphasis::none || n == 0)
        return std::nullopt;
    double length = clipEnd - clipStart;
    double local = time - clipStart;
    if (length >= kMinimumWord) {
        local = std::clamp(local, 0.0, length);
    } else {
        length = kMinimumWord;
        local = std::clamp(local, 0.0, kMinimumWord);
    }
    if (wordTimings.size() == n) {
        for (qsizetype i = 0; i < n; ++i) {
            if (wordTimings[i].start <= local + kTolerance && local < wordTimings[i].end + kTolerance)
                return i;
        }
        for (qsizetype i = n - 1; i >= 0; --i) {
            if (wordTimings[i].start <= local + kTolerance)
                return i;
        }
        return 0;
    }
    const double position = std::floor(double(n) * (local / length));
    return std::clamp<qsizetype>(qsizetype(position), 0, n - 1);
}

} // namespace velotrine
