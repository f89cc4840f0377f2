#include "App/DesignSystem/Motion/MotionEasingEditor.h"

#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "App/DesignSystem/Motion/CubicBezierCurveEditor.h"
#include "App/DesignSystem/Motion/EasingPresetThumbnailStack.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace velotrine {

namespace {

constexpr int kEasingPlotHeight = 140;
constexpr int kEasingSpacing = 10;
// The curve's reach below the plot: one box height (plot less the two insets) and the
// handle's radius.
constexpr int kEasingReachBelow = kEasingPlotHeight - 32 + 6;

void tintSecondary(QLabel* label)
{
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    label->setPalette(secondary);
}

} // namespace

MotionEasingEditor::MotionEasingEditor(Options options, QWidget* parent)
    : QWidget(parent)
    , m_presets(new EasingPresetThumbnailStack(this))
    , m_curve(new CubicBezierCurveEditor(kEasingPlotHeight, this))
    , m_footer(new QLabel(options.footer, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kEasingSpacing);
    column->addWidget(m_presets);
    column->addWidget(m_curve);
    // Below the plot: the label, then what follows; the end keeps the rest of the reach.
    int below = m_curve->sizeHint().height() - kEasingPlotHeight;
    if (options.showPace) {
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        m_paceLabel = new QLabel(this);
        m_paceLabel->setTextFormat(Qt::PlainText);
        m_paceLabel->setFont(InspectorRowLabel::captionFont());
        // As wide as its longest text, so the track keeps its place during a drag.
        m_paceLabel->setFixedWidth(QFontMetrics(m_paceLabel->font()).horizontalAdvance(paceLabel(3.0)) + 2);
        m_pace = new InspectorSliderTrack(options.paceLower, options.paceUpper, 0, this);
        row->addWidget(m_paceLabel);
        row->addWidget(m_pace, 1);
        column->addLayout(row);
        below += kEasingSpacing + std::max(m_paceLabel->sizeHint().height(), m_pace->sizeHint().height());
        connect(m_pace, &InspectorSliderTrack::moved, this, [this](double value) {
            emit easingChanged({ std::nullopt, value, std::nullopt });
        });
        connect(m_pace, &InspectorSliderTrack::dragStarted, this, &MotionEasingEditor::dragStarted);
        connect(m_pace, &InspectorSliderTrack::dragFinished, this, &MotionEasingEditor::dragFinished);
        m_paceLabel->setText(paceLabel(1));
    }
    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    m_footer->setFont(InspectorRowLabel::caption2Font());
    // An empty footer keeps its line.
    m_footer->setMinimumHeight(QFontMetrics(m_footer->font()).height());
    column->addWidget(m_footer);
    below += kEasingSpacing + m_footer->sizeHint().height();
    column->addSpacing(std::max(0, kEasingReachBelow - below));
    column->addStretch(1);

    const auto tint = [this] {
        tintSecondary(m_footer);
        if (m_paceLabel)
            tintSecondary(m_paceLabel);
    };
    tint();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, tint);

    connect(m_presets, &EasingPresetThumbnailStack::picked, this, [this](const CubicBezierEasing& curve) {
        emit easingChanged({ matchingZoomEasing(curve), std::nullopt, curve });
    });
    connect(m_curve, &CubicBezierCurveEditor::curveChanged, this, [this](const CubicBezierEasing& curve) {
        emit easingChanged({ ZoomEasing::bezier, std::nullopt, curve });
    });
    connect(m_curve, &CubicBezierCurveEditor::dragStarted, this, &MotionEasingEditor::dragStarted);
    connect(m_curve, &CubicBezierCurveEditor::dragFinished, this, &MotionEasingEditor::dragFinished);
    // The curve's overlay and handles over this editor, above the grid.
    m_curve->setOverflowHost(this);
    setValues(ZoomEasing::linear, 1, {});
}

MotionEasingEditor::~MotionEasingEditor() = default;

void MotionEasingEditor::setValues(ZoomEasing easing, double pace, const CubicBezierEasing& bezier)
{
    const CubicBezierEasing shown = displayedEasingCurve(easing, bezier);
    m_presets->setSelected(shown);
    m_curve->setCurve(shown);
    if (m_pace) {
        m_pace->setRealValue(pace);
        m_paceLabel->setText(paceLabel(pace));
    }
}

QString MotionEasingEditor::paceLabel(double pace)
{
    if (pace < 0.85)
        return QStringLiteral("Speed slow (%1x)").arg(QString::number(pace, 'f', 1));
    if (pace > 1.2)
        return QStringLiteral("Speed fast (%1x)").arg(QString::number(pace, 'f', 1));
    return QStringLiteral("Speed normal");
}

} // namespace velotrine

#include "moc_MotionEasingEditor.cpp"
