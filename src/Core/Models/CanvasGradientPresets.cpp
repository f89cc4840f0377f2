#include "Core/Models/CanvasGradientPresets.h"

#include <QStringList>

#include <algorithm>

namespace velotrine {

namespace {

// The presets as short text rows: blobs are "colour x/y/radius/intensity" joined by "; ",
// stops "colour at location" joined by ", ". Kept as text so the table reads like the
// design sheet it comes from.
struct MeshRow {
    const char* id;
    const char* base;
    double grain;
    const char* blobs;
};

struct LinearRow {
    const char* id;
    double angle;
    const char* stops;
};

struct RadialRow {
    const char* id;
    const char* stops;
};

constexpr MeshRow kMeshRows[] = {
    { "peachCream", "#F5E6D3", 0.48,
        "#E8C39E 0.45/0.08/0.95/0.85; #FFF8F0 0.55/0.42/0.7/0.95; #FF6B9D 0.82/0.72/0.95/0.95; #FF8A4C "
        "0.12/0.88/0.85/0.9; #F4A261 0.35/0.55/0.55/0.7" },
    { "candySky", "#E8F4FF", 0.22,
        "#FF2D95 0.18/0.18/0.95/1; #C084FC 0.45/0.42/0.75/0.85; #38BDF8 0.48/0.88/0.9/0.95; #F0F9FF 0.88/0.45/1/0.95; "
        "#A78BFA 0.7/0.2/0.55/0.7" },
    { "coralMist", "#F3E8FF", 0.52,
        "#C4B5FD 0.35/0.12/0.9/0.9; #FB7185 0.88/0.55/1/0.95; #FDA4AF 0.15/0.75/0.85/0.88; #FFF7ED 0.62/0.78/0.7/0.95; "
        "#E9D5FF 0.5/0.4/0.55/0.65" },
    { "liquidPrism", "#1E1B4B", 0.38,
        "#FB923C 0.12/0.15/0.85/1; #F472B6 0.28/0.45/0.75/0.95; #DB2777 0.2/0.78/0.7/0.9; #2563EB 0.72/0.55/0.95/1; "
        "#A78BFA 0.88/0.18/0.7/0.9; #FBBF24 0.92/0.32/0.4/0.75" },
    { "auroraBloom", "#0B1026", 0.28,
        "#22D3EE 0.2/0.7/0.9/0.95; #A78BFA 0.55/0.35/0.85/0.9; #F472B6 0.8/0.65/0.8/0.9; #34D399 0.35/0.25/0.65/0.75; "
        "#1E1B4B 0.5/0.5/0.5/0.5" },
    { "sunsetSilk", "#1C0A00", 0.42,
        "#F97316 0.2/0.25/0.9/1; #FB7185 0.55/0.4/0.8/0.95; #FDE68A 0.75/0.2/0.7/0.9; #7C2D12 0.3/0.8/0.85/0.85; "
        "#FEF3C7 0.85/0.75/0.55/0.7" },
    { "iceCandy", "#EEF2FF", 0.18,
        "#818CF8 0.2/0.3/0.85/0.9; #F472B6 0.75/0.25/0.75/0.9; #67E8F9 0.55/0.8/0.9/0.95; #FFFFFF 0.5/0.5/0.45/0.8" },
    { "neonMist", "#050505", 0.32,
        "#FF006E 0.22/0.35/0.85/1; #8338EC 0.55/0.55/0.9/0.95; #3A86FF 0.8/0.7/0.85/0.95; #06FFA5 0.35/0.8/0.55/0.7" },
    { "roseQuartz", "#FFF1F2", 0.45,
        "#FDA4AF 0.25/0.3/0.9/0.9; #FECDD3 0.55/0.55/0.75/0.85; #E9D5FF 0.8/0.25/0.8/0.85; #FFFFFF 0.65/0.8/0.6/0.9; "
        "#FB7185 0.15/0.75/0.55/0.7" },
    { "deepLagoon", "#021024", 0.3,
        "#0077B6 0.3/0.4/0.95/0.95; #00B4D8 0.6/0.65/0.8/0.9; #90E0EF 0.8/0.3/0.65/0.8; #CAF0F8 0.4/0.85/0.55/0.7; "
        "#023E8A 0.15/0.7/0.7/0.75" },
    { "emberGlow", "#1A0500", 0.4,
        "#9A031E 0.25/0.4/0.85/0.95; #FB8500 0.6/0.55/0.9/1; #FFB703 0.8/0.25/0.7/0.9; #370617 0.35/0.8/0.75/0.8" },
    { "violetHaze", "#1A0A2E", 0.35,
        "#7B2CBF 0.3/0.35/0.9/0.95; #C77DFF 0.65/0.45/0.8/0.9; #E0AAFF 0.8/0.75/0.65/0.8; #5A189A 0.2/0.75/0.75/0.85; "
        "#FF99C8 0.55/0.2/0.5/0.7" },
    { "mintCream", "#ECFDF5", 0.25,
        "#6EE7B7 0.3/0.4/0.9/0.9; #A7F3D0 0.65/0.3/0.7/0.85; #FDE68A 0.8/0.7/0.65/0.75; #FFFFFF 0.45/0.75/0.55/0.85; "
        "#34D399 0.15/0.7/0.6/0.7" },
    { "electricBloom", "#0F172A", 0.28,
        "#F72585 0.25/0.3/0.85/1; #7209B7 0.55/0.5/0.9/0.95; #4CC9F0 0.8/0.7/0.85/0.95; #4361EE 0.35/0.8/0.7/0.8" },
    { "warmSand", "#FFFBEB", 0.5,
        "#FCD34D 0.35/0.25/0.85/0.9; #FBBF24 0.7/0.45/0.75/0.85; #FDBA74 0.25/0.7/0.8/0.85; #FEF3C7 0.6/0.8/0.6/0.9; "
        "#D97706 0.15/0.4/0.5/0.65" },
    { "noirGlow", "#09090B", 0.33,
        "#27272A 0.4/0.4/0.9/0.8; #6366F1 0.7/0.55/0.7/0.85; #EC4899 0.25/0.7/0.65/0.8; #F8FAFC 0.8/0.25/0.45/0.7" },
};

constexpr LinearRow kLinearRows[] = {
    { "sunsetFlare", 35, "#7C2D12 at 0, #F97316 at 0.35, #FB7185 at 0.68, #C084FC at 1" },
    { "oceanDepth", 160, "#021024 at 0, #0077B6 at 0.45, #00B4D8 at 0.72, #CAF0F8 at 1" },
    { "forestMist", 125, "#052E16 at 0, #15803D at 0.4, #6EE7B7 at 0.75, #ECFDF5 at 1" },
    { "midnightFade", 145, "#020617 at 0, #312E81 at 0.5, #6366F1 at 0.78, #E0E7FF at 1" },
    { "cherryBlossom", 90, "#831843 at 0, #F472B6 at 0.42, #FBCFE8 at 0.78, #FFF1F2 at 1" },
    { "goldenHour", 45, "#78350F at 0, #FBBF24 at 0.38, #FB923C at 0.68, #FECDD3 at 1" },
    { "auroraLine", 110, "#0F172A at 0, #0891B2 at 0.3, #A78BFA at 0.62, #F472B6 at 1" },
    { "slateFade", 180, "#09090B at 0, #27272A at 0.35, #71717A at 0.7, #E4E4E7 at 1" },
    { "citrusPop", 60, "#854D0E at 0, #FACC15 at 0.35, #FB923C at 0.65, #EF4444 at 1" },
    { "neonStripe", 0, "#FF006E at 0, #8338EC at 0.35, #3A86FF at 0.68, #06FFA5 at 1" },
    { "earthTone", 135, "#3F2E1E at 0, #A16207 at 0.4, #D97706 at 0.68, #FEF3C7 at 1" },
    { "coolSteel", 155, "#0F172A at 0, #334155 at 0.42, #64748B at 0.72, #CBD5E1 at 1" },
    { "lavenderDream", 75, "#4C1D95 at 0, #8B5CF6 at 0.38, #C4B5FD at 0.72, #EDE9FE at 1" },
    { "fireIce", 90, "#991B1B at 0, #F97316 at 0.28, #38BDF8 at 0.72, #1E3A8A at 1" },
    { "monoFade", 180, "#18181B at 0, #52525B at 0.5, #A1A1AA at 0.78, #FAFAFA at 1" },
    { "tropical", 40, "#14532D at 0, #22C55E at 0.32, #FACC15 at 0.68, #EA580C at 1" },
};

constexpr RadialRow kRadialRows[] = {
    { "spotlight", "#09090B at 0, #27272A at 0.55, #71717A at 0.82, #FAFAFA at 1" },
    { "vignetteWarm", "#1C0A00 at 0, #7C2D12 at 0.45, #FB923C at 0.72, #FEF3C7 at 1" },
    { "vignetteCool", "#020617 at 0, #1E3A8A at 0.42, #38BDF8 at 0.72, #E0F2FE at 1" },
    { "orbPink", "#500724 at 0, #BE185D at 0.42, #F472B6 at 0.72, #FCE7F3 at 1" },
    { "orbBlue", "#172554 at 0, #1D4ED8 at 0.4, #60A5FA at 0.72, #DBEAFE at 1" },
    { "orbGreen", "#052E16 at 0, #15803D at 0.42, #4ADE80 at 0.72, #DCFCE7 at 1" },
    { "sunburst", "#713F12 at 0, #CA8A04 at 0.38, #FDE047 at 0.68, #FFFBEB at 1" },
    { "eclipse", "#000000 at 0, #18181B at 0.35, #52525B at 0.62, #F4F4F5 at 1" },
    { "bubbleGum", "#831843 at 0, #DB2777 at 0.35, #F9A8D4 at 0.68, #FFF1F2 at 1" },
    { "deepSpace", "#000000 at 0, #1E1B4B at 0.38, #6366F1 at 0.68, #C7D2FE at 1" },
    { "haloGold", "#422006 at 0, #A16207 at 0.4, #FBBF24 at 0.72, #FEF9C3 at 1" },
    { "frost", "#0C4A6E at 0, #0284C7 at 0.38, #BAE6FD at 0.72, #F0F9FF at 1" },
    { "plasma", "#312E81 at 0, #7C3AED at 0.32, #EC4899 at 0.62, #FDE68A at 1" },
    { "roseLens", "#4A044E at 0, #A21CAF at 0.38, #F0ABFC at 0.72, #FAE8FF at 1" },
    { "lagoonSpot", "#042F2E at 0, #0F766E at 0.4, #2DD4BF at 0.72, #CCFBF1 at 1" },
    { "noirPulse", "#000000 at 0, #18181B at 0.45, #6366F1 at 0.72, #E0E7FF at 1" },
};

QList<CanvasGradientStop> parseStops(const char* text)
{
    QList<CanvasGradientStop> stops;
    for (const QString& item : QString::fromLatin1(text).split(QStringLiteral(", "))) {
        const QStringList parts = item.split(QStringLiteral(" at "));
        Q_ASSERT(parts.size() == 2);
        stops.append(CanvasGradientStop(parts[0], parts[1].toDouble()));
    }
    return stops;
}

QList<CanvasMeshPoint> parseBlobs(const char* text)
{
    QList<CanvasMeshPoint> blobs;
    for (const QString& item : QString::fromLatin1(text).split(QStringLiteral("; "))) {
        const QStringList parts = item.split(u' ');
        Q_ASSERT(parts.size() == 2);
        const QStringList numbers = parts[1].split(u'/');
        Q_ASSERT(numbers.size() == 4);
        blobs.append(CanvasMeshPoint(
            parts[0], numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble()));
    }
    return blobs;
}

CanvasGradientPreset makePreset(const char* id, CanvasGradientSpec spec)
{
    const QString name = QString::fromLatin1(id);
    spec.presetID = name;
    return { name, name, std::move(spec) };
}

CanvasGradientPreset meshPreset(const MeshRow& row)
{
    CanvasGradientSpec spec;
    spec.kind = CanvasGradientSpec::Kind::mesh;
    spec.angle = 135;
    spec.meshPoints = parseBlobs(row.blobs);
    const QString base = QString::fromLatin1(row.base);
    // The stops stand for the mesh when it is turned into a linear or radial gradient.
    const QString first = spec.meshPoints.isEmpty() ? base : spec.meshPoints.front().colorHex;
    const QString last = spec.meshPoints.isEmpty() ? base : spec.meshPoints.back().colorHex;
    spec.stops = { CanvasGradientStop(first, 0), CanvasGradientStop(last, 1) };
    spec.meshBaseHex = base;
    spec.grain = std::clamp(row.grain, 0.0, 1.0);
    return makePreset(row.id, std::move(spec));
}

CanvasGradientPreset axisPreset(const char* id, CanvasGradientSpec::Kind kind, double angle, const char* stops)
{
    CanvasGradientSpec spec;
    spec.kind = kind;
    spec.angle = angle;
    spec.stops = parseStops(stops);
    spec.meshBaseHex = QStringLiteral("#1A1410");
    spec.grain = 0.35;
    return makePreset(id, std::move(spec));
}

} // namespace

namespace CanvasGradientPresets {

const QList<CanvasGradientPreset>& mesh()
{
    static const QList<CanvasGradientPreset> presets = [] {
        QList<CanvasGradientPreset> list;
        for (const MeshRow& row : kMeshRows)
            list.append(meshPreset(row));
        return list;
    }();
    return presets;
}

const QList<CanvasGradientPreset>& linear()
{
    static const QList<CanvasGradientPreset> presets = [] {
        QList<CanvasGradientPreset> list;
        for (const LinearRow& row : kLinearRows)
            list.append(axisPreset(row.id, CanvasGradientSpec::Kind::linear, row.angle, row.stops));
        return list;
    }();
    return presets;
}

const QList<CanvasGradientPreset>& radial()
{
    static const QList<CanvasGradientPreset> presets = [] {
        QList<CanvasGradientPreset> list;
        for (const RadialRow& row : kRadialRows)
            list.append(axisPreset(row.id, CanvasGradientSpec::Kind::radial, 135, row.stops));
        return list;
    }();
    return presets;
}

} // namespace CanvasGradientPresets

} // namespace velotrine
