#include "Features/Editor/Inspector/Shape/ShapeStyleSections.h"

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorStepperRow.h"
#include "App/DesignSystem/LucideImage.h"
#include "Features/Editor/Inspector/InspectorBoundSlider.h"
#include "Features/Editor/Inspector/Shape/PathPointsEditor.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspectorModel.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using ShapeKind = ShapeClipStyle::Kind;
using ShapeCommit = ShapeClipInspectorModel::CommitMode;

Lucide::Icon shapeKindIcon(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::rectangle:
    case ShapeKind::roundedRectangle:
        return Lucide::Icon::rectangleHorizontal;
    case ShapeKind::ellipse:
        return Lucide::Icon::ellipse;
    case ShapeKind::circle:
        return Lucide::Icon::circle;
    case ShapeKind::line:
        return Lucide::Icon::minus;
    case ShapeKind::arrow:
        return Lucide::Icon::arrowUpRight;
    case ShapeKind::polygon:
        return Lucide::Icon::triangle;
    case ShapeKind::star:
        return Lucide::Icon::star;
    case ShapeKind::path:
        return Lucide::Icon::penTool;
    }
    return Lucide::Icon::rectangleHorizontal;
}

InspectorSlider::Options shapeStyleSliderOptions(
    const QString& title, double lower, double upper, int decimals, bool percent, std::optional<double> step = {})
{
    InspectorSlider::Options options;
    options.title = title;
    options.lower = lower;
    options.upper = upper;
    options.step = step;
    options.decimals = decimals;
    if (percent) {
        options.suffix = QStringLiteral("%");
        options.displayScale = 100;
    }
    return options;
}

// A slider showing one field of the style and writing it, debounced.
InspectorBoundSlider* shapeStyleSlider(ShapeClipInspectorModel& model, InspectorSlider::Options options,
    double ShapeClipStyle::*field, std::function<void(ShapeClipStyle&, double)> write = {})
{
    return new InspectorBoundSlider(
        std::move(options), [&model, field] { return model.style().*field; },
        InspectorBoundSlider::writingEveryValue([&model, field, write](double value) {
            ShapeClipStyle style = model.style();
            if (write)
                write(style, value);
            else
                style.*field = value;
            model.mutateStyle(style, ShapeCommit::debounced);
        }));
}

QVBoxLayout* shapeSectionColumn(QWidget* section)
{
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

} // namespace

ShapeKindSection::ShapeKindSection(ShapeClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_hint(new InspectorHint(QStringLiteral("Editing selected keyframe.")))
    , m_menu(new QMenu(this))
{
    QVBoxLayout* column = shapeSectionColumn(this);
    column->addWidget(m_hint);
    for (ShapeKind kind : { ShapeKind::rectangle, ShapeKind::ellipse, ShapeKind::circle, ShapeKind::line,
             ShapeKind::arrow, ShapeKind::polygon, ShapeKind::star, ShapeKind::path }) {
        QAction* action
            = m_menu->addAction(LucideImage::make(shapeKindIcon(kind), 16), ShapeClipStyle::kindDisplayName(kind));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, kind] { m_model.changeKind(kind); });
        m_kindActions.append({ kind, action });
    }
    m_kind = new InspectorMenuField(QStringLiteral("Kind"), QString(), m_menu);
    column->addWidget(m_kind);

    m_points = new PathPointsEditor(m_model);
    column->addWidget(m_points);

    m_sides = new InspectorStepperRow(QStringLiteral("Sides "), 3, 12);
    connect(m_sides, &InspectorStepperRow::valueEdited, this, [this](qint64 value) {
        ShapeClipStyle style = m_model.style();
        style.polygonSides = value;
        m_model.mutateStyle(style, ShapeCommit::debounced);
    });
    column->addWidget(m_sides);
    m_starPoints = new InspectorStepperRow(QStringLiteral("Points "), 3, 12);
    connect(m_starPoints, &InspectorStepperRow::valueEdited, this, [this](qint64 value) {
        ShapeClipStyle style = m_model.style();
        style.starPoints = value;
        m_model.mutateStyle(style, ShapeCommit::debounced);
    });
    column->addWidget(m_starPoints);
    m_innerRadius
        = shapeStyleSlider(m_model, shapeStyleSliderOptions(QStringLiteral("Inner radius"), 0.18, 0.85, 2, false),
            &ShapeClipStyle::starInnerRadius);
    column->addWidget(m_innerRadius->slider());

    InAppColorSelector::Options fill;
    fill.label = QStringLiteral("Fill");
    fill.bindsOpacity = true;
    m_fill = new InAppColorSelector(fill);
    connect(m_fill, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) {
        ShapeClipStyle style = m_model.style();
        style.fillHex = edit.hex;
        if (edit.opacity)
            style.fillOpacity = *edit.opacity;
        m_model.mutateStyle(style, ShapeCommit::debounced);
    });
    column->addWidget(m_fill);
    m_fillOpacity = shapeStyleSlider(
        m_model, shapeStyleSliderOptions(QStringLiteral("Fill opacity"), 0, 1, 0, true), &ShapeClipStyle::fillOpacity);
    column->addWidget(m_fillOpacity->slider());
    m_corners = shapeStyleSlider(m_model, shapeStyleSliderOptions(QStringLiteral("Corners"), 0, 0.5, 2, false),
        &ShapeClipStyle::cornerRadius, [](ShapeClipStyle& style, double value) {
            style.kind = ShapeKind::rectangle;
            style.cornerRadius = value;
        });
    column->addWidget(m_corners->slider());
    refresh();
}

QList<QAction*> ShapeKindSection::kindItems() const
{
    QList<QAction*> shown;
    for (QAction* action : m_menu->actions())
        if (action->isVisible())
            shown.append(action);
    return shown;
}

void ShapeKindSection::refresh()
{
    const ShapeClipStyle style = m_model.style();
    m_hint->setVisible(!m_model.selectedKeys().isEmpty());
    const QList<ShapeKind> offered = m_model.kindMenu();
    for (const auto& [kind, action] : m_kindActions) {
        action->setVisible(offered.contains(kind));
        action->setChecked(kind == style.kind);
    }
    // A rounded rectangle matches no item until its kind is changed.
    m_kind->setValue(
        style.kind == ShapeKind::roundedRectangle ? QString() : ShapeClipStyle::kindDisplayName(style.kind));
    m_points->setVisible(style.kind == ShapeKind::path);
    m_points->refresh();
    m_sides->setVisible(style.kind == ShapeKind::polygon);
    m_sides->setValue(style.polygonSides);
    m_starPoints->setVisible(style.kind == ShapeKind::star);
    m_starPoints->setValue(style.starPoints);
    m_innerRadius->slider()->setVisible(style.kind == ShapeKind::star);
    m_innerRadius->refresh();
    const bool fills = style.kind != ShapeKind::line;
    m_fill->setVisible(fills);
    m_fill->setHex(style.fillHex);
    m_fill->setOpacity(style.fillOpacity);
    m_fillOpacity->slider()->setVisible(fills);
    m_fillOpacity->refresh();
    m_corners->slider()->setVisible(ShapeClipStyle::supportsCornerRadius(style.kind));
    m_corners->refresh();
}

ShapeBorderSection::ShapeBorderSection(ShapeClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = shapeSectionColumn(this);
    InAppColorSelector::Options color;
    color.label = QStringLiteral("Color");
    color.bindsOpacity = true;
    m_color = new InAppColorSelector(color);
    connect(m_color, &InAppColorSelector::colorEdited, this, [this](const ColorEdit& edit) {
        ShapeClipStyle style = m_model.style();
        style.strokeHex = edit.hex;
        if (edit.opacity)
            style.strokeOpacity = *edit.opacity;
        m_model.mutateStyle(style, ShapeCommit::debounced);
    });
    column->addWidget(m_color);
    m_width = new InspectorBoundSlider(
        shapeStyleSliderOptions(QStringLiteral("Width"), 0, 12, 1, false, 0.5),
        [this] { return m_model.style().strokeWidth; },
        InspectorBoundSlider::writingEveryValue([this](double value) { m_model.setStrokeWidth(value); }));
    column->addWidget(m_width->slider());
    m_opacity = shapeStyleSlider(
        m_model, shapeStyleSliderOptions(QStringLiteral("Opacity"), 0, 1, 0, true), &ShapeClipStyle::strokeOpacity);
    column->addWidget(m_opacity->slider());

    using Alignment = ShapeClipStyle::StrokeAlignment;
    m_alignment = new InspectorSegmentedPicker(QStringLiteral("Stroke align"),
        { { int(Alignment::outside), QStringLiteral("Outside") }, { int(Alignment::center), QStringLiteral("Center") },
            { int(Alignment::inside), QStringLiteral("Inside") } });
    connect(m_alignment, &InspectorChoiceBar::picked, this, [this](const QVariant& value) {
        ShapeClipStyle style = m_model.style();
        style.strokeAlignment = Alignment(value.toInt());
        m_model.mutateStyle(style, ShapeCommit::immediately);
    });
    column->addWidget(m_alignment);
    m_feather = shapeStyleSlider(
        m_model, shapeStyleSliderOptions(QStringLiteral("Feather"), 0, 1, 0, true), &ShapeClipStyle::feather);
    column->addWidget(m_feather->slider());

    using Join = ShapeClipStyle::StrokeJoin;
    m_joins = new InspectorSegmentedPicker(QStringLiteral("Corners"),
        { { int(Join::round), QStringLiteral("Rounded") }, { int(Join::sharp), QStringLiteral("Sharp") } });
    connect(m_joins, &InspectorChoiceBar::picked, this, [this](const QVariant& value) {
        ShapeClipStyle style = m_model.style();
        style.strokeJoin = Join(value.toInt());
        m_model.mutateStyle(style, ShapeCommit::debounced);
    });
    column->addWidget(m_joins);
    refresh();
}

void ShapeBorderSection::refresh()
{
    const ShapeClipStyle style = m_model.style();
    m_color->setHex(style.strokeHex);
    m_color->setOpacity(style.strokeOpacity);
    m_width->refresh();
    m_opacity->refresh();
    m_alignment->setSelection(int(style.strokeAlignment));
    m_feather->refresh();
    m_joins->setVisible(style.kind == ShapeKind::path);
    m_joins->setSelection(int(style.strokeJoin));
}

ShapePrivacyBlurSection::ShapePrivacyBlurSection(ShapeClipInspectorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_blur(shapeStyleSlider(
          model, shapeStyleSliderOptions(QStringLiteral("Privacy blur"), 0, 48, 0, false), &ShapeClipStyle::blurRadius))
{
    QVBoxLayout* column = shapeSectionColumn(this);
    m_blur->slider()->setToolTip(QStringLiteral("Export blurs footage under this shape"));
    column->addWidget(m_blur->slider());
}

void ShapePrivacyBlurSection::refresh() { m_blur->refresh(); }

} // namespace velotrine

#include "moc_ShapeStyleSections.cpp"
