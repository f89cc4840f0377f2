#include "Core/Timeline/CanvasSnapEngine.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kMinimumThreshold = 0.002;
constexpr double kCentreBonus = 0.004; // centre-to-centre wins over a nearly equal edge snap
constexpr double kSameLine = 0.001;
constexpr double kMinimumResizedSize = 0.05;

double clampOrSelf(double value, double low, double high) { return std::min(std::max(value, low), high); }

struct Snap {
    double delta = 0; // to add to the position
    std::optional<double> line;
};

// One axis of a move: the edges low, centre, high of a layer at `centre` against `lines`.
Snap snapAxisForMove(double centre, double size, const QList<double>& lines, double threshold)
{
    const double edges[] = { centre - size / 2, centre, centre + size / 2 };
    Snap best;
    double bestDistance = threshold;
    for (const double line : lines) {
        for (const double edge : edges) {
            double distance = std::abs(edge - line);
            if (std::abs(line - 0.5) < kSameLine && std::abs(edge - centre) < kSameLine)
                distance = std::max(distance - kCentreBonus, 0.0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = { line - edge, line };
            }
        }
    }
    return best;
}

// The nearest line to `edge` closer than the threshold; the first wins a tie.
std::optional<double> nearestLine(double edge, const QList<double>& lines, double threshold)
{
    std::optional<double> best;
    double bestDistance = threshold;
    for (const double line : lines) {
        const double distance = std::abs(edge - line);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = line;
        }
    }
    return best;
}

// One axis of a resize: the low edge snaps first; only when it finds no line does the high
// edge try.
std::optional<double> snapEdgesForResize(double& low, double& high, const QList<double>& lines, double threshold)
{
    if (const std::optional<double> line = nearestLine(low, lines, threshold)) {
        low = *line;
        return line;
    }
    if (const std::optional<double> line = nearestLine(high, lines, threshold)) {
        high = *line;
        return line;
    }
    return std::nullopt;
}

QList<double> withoutCanvasEdges(const QList<double>& lines)
{
    QList<double> inner;
    for (const double line : lines) {
        if (std::abs(line) >= kSameLine && std::abs(line - 1) >= kSameLine)
            inner.append(line);
    }
    return inner;
}

} // namespace

CanvasSnapEngine::Lines CanvasSnapEngine::builtInPositions(const QList<CanvasGuide>& guides)
{
    Lines lines { { 0, 0.5, 1 }, { 0, 0.5, 1 } };
    for (const CanvasGuide& guide : guides) {
        if (guide.orientation == CanvasGuide::Orientation::vertical)
            lines.vertical.append(guide.position);
        else
            lines.horizontal.append(guide.position);
    }
    return lines;
}

LayerTransform CanvasSnapEngine::clamped(const LayerTransform& transform)
{
    LayerTransform t = transform;
    t.x = clampOrSelf(t.x, -2, 3);
    t.y = clampOrSelf(t.y, -2, 3);
    t.width = clampOrSelf(t.width, 0.02, 4);
    t.height = clampOrSelf(t.height, 0.02, 4);
    return t;
}

CanvasSnapEngine::Result CanvasSnapEngine::snapMove(
    const LayerTransform& transform, const QList<CanvasGuide>& guides, bool enabled, double threshold)
{
    if (!enabled)
        return { clamped(transform), std::nullopt, std::nullopt };
    const Lines lines = builtInPositions(guides);
    const double limit = std::max(threshold, kMinimumThreshold);
    const Snap across = snapAxisForMove(transform.x, transform.width, lines.vertical, limit);
    const Snap down = snapAxisForMove(transform.y, transform.height, lines.horizontal, limit);
    LayerTransform moved = transform;
    moved.x += across.delta;
    moved.y += down.delta;
    return { clamped(moved), across.line, down.line };
}

CanvasSnapEngine::Result CanvasSnapEngine::snapResize(
    const LayerTransform& transform, const QList<CanvasGuide>& guides, bool enabled, double threshold)
{
    if (!enabled)
        return { clamped(transform), std::nullopt, std::nullopt };
    const Lines lines = builtInPositions(guides);
    const double limit = std::max(threshold, kMinimumThreshold);
    double left = transform.x - transform.width / 2;
    double right = transform.x + transform.width / 2;
    double top = transform.y - transform.height / 2;
    double bottom = transform.y + transform.height / 2;
    const std::optional<double> vertical = snapEdgesForResize(left, right, withoutCanvasEdges(lines.vertical), limit);
    const std::optional<double> horizontal
        = snapEdgesForResize(top, bottom, withoutCanvasEdges(lines.horizontal), limit);
    LayerTransform resized = transform;
    resized.width = std::max(right - left, kMinimumResizedSize);
    resized.height = std::max(bottom - top, kMinimumResizedSize);
    resized.x = left + resized.width / 2;
    resized.y = top + resized.height / 2;
    return { clamped(resized), vertical, horizontal };
}

} // namespace velotrine
