#include "Features/Screenshots/ScreenshotStyleControls.h"

#include "App/DesignSystem/PlainLabel.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Screenshots/ScreenshotAnnotationGeometry.h"
#include "Features/Screenshots/ScreenshotFillBox.h"
#include "Features/Screenshots/ScreenshotSwatchButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace velotrine {

namespace {

QLabel* caption(const QString& text, bool monospaced, QWidget* parent)
{
    return plainLabel(
        text, VelotrineTheme::systemFont(12, QFont::Medium, monospaced), &VelotrinePalette::secondaryLabel, parent);
}

} // namespace

ScreenshotStyleControls::ScreenshotStyleControls(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new ScreenshotFillBox(10, 0.05, this);
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);

    m_sizeGroup = new QWidget(box);
    auto* size = new QHBoxLayout(m_sizeGroup);
    size->setContentsMargins(0, 0, 0, 0);
    size->setSpacing(10);
    size->addWidget(caption(QStringLiteral("Size"), false, m_sizeGroup));
    m_slider = new QSlider(Qt::Horizontal, m_sizeGroup);
    m_slider->setRange(kSmallestSize, kLargestSize);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setMinimumWidth(72);
    m_slider->setMaximumWidth(120);
    m_slider->setAccessibleName(QStringLiteral("Size"));
    // The note being edited keeps the keyboard while the slider moves.
    m_slider->setFocusPolicy(Qt::NoFocus);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { emit sizePicked(value); });
    size->addWidget(m_slider);
    m_value = caption(QString(), true, m_sizeGroup);
    m_value->setFixedWidth(24);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    size->addWidget(m_value);
    row->addWidget(m_sizeGroup);

    row->addWidget(caption(QStringLiteral("Color"), false, box));
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(5);
    for (const ScreenshotEditorModel::MarkColor& color : ScreenshotEditorModel::markColors()) {
        auto* swatch = new ScreenshotSwatchButton(color.title, color.hex, box);
        connect(swatch, &QAbstractButton::clicked, this, [this, hex = color.hex] { emit colorPicked(hex); });
        swatches->addWidget(swatch);
        m_swatches.append(swatch);
    }
    row->addLayout(swatches);
    row->addStretch(1);
}

QString ScreenshotStyleControls::sizeLabel(double size)
{
    if (!std::isfinite(size))
        return QString();
    return QString::number(std::trunc(size), 'f', 0);
}

void ScreenshotStyleControls::showState(const ScreenshotEditorState& state)
{
    m_sizeGroup->setVisible(ScreenshotAnnotationGeometry::showsSizeControl(state));
    if (std::isfinite(state.markFontSize)) {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::trunc(state.markFontSize)));
    }
    m_value->setText(sizeLabel(state.markFontSize));
    for (ScreenshotSwatchButton* swatch : m_swatches)
        swatch->setCurrentHex(state.markColorHex);
}

} // namespace velotrine

#include "moc_ScreenshotStyleControls.cpp"
