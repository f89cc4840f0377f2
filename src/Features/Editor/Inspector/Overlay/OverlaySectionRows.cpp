#include "Features/Editor/Inspector/Overlay/OverlaySectionRows.h"

#include <QVBoxLayout>

namespace velotrine::OverlaySectionRows {

InspectorBoundSlider* slider(OverlayClipInspectorModel& model, InspectorSlider::Options options,
    std::function<double()> read, std::function<void(double)> write)
{
    auto* bound = new InspectorBoundSlider(
        std::move(options), std::move(read), { [&model] { model.beginDrag(); }, write, {}, write });
    // Connected to the release itself, so a press that moved nothing ends the drag too.
    QObject::connect(bound->slider(), &InspectorSlider::dragFinished, bound, [&model] { model.finishDrag(); });
    return bound;
}

InspectorSlider::Options options(
    const QString& title, double lower, double upper, int decimals, const QString& suffix, double displayScale)
{
    InspectorSlider::Options options;
    options.title = title;
    options.lower = lower;
    options.upper = upper;
    options.decimals = decimals;
    options.suffix = suffix;
    options.displayScale = displayScale;
    return options;
}

InspectorSlider::Options percent(const QString& title, double lower, double upper)
{
    return options(title, lower, upper, 0, QStringLiteral("%"), 100);
}

QVBoxLayout* column(QWidget* section)
{
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return layout;
}

} // namespace velotrine::OverlaySectionRows
