#include "Features/Editor/Style/GradientPresetGrid.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/CanvasGradientViews.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>

namespace velotrine {

namespace {

constexpr int kPresetColumns = 4;
constexpr int kPresetSpacing = 6;
constexpr qreal kPresetRadius = 7;

// The border over a chip's thumbnail; it takes no clicks.
class PresetChipBorder final : public QWidget {
public:
    explicit PresetChipBorder(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = m_selected ? 2 : 1;
        painter.setPen(QPen(m_selected ? VelotrineChromeContext::palette().brandAccent
                                       : withOpacity(VelotrineChromeContext::primaryLabel(), 0.14),
            width));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = width / 2;
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(inset, inset, -inset, -inset), kPresetRadius - inset, kPresetRadius - inset);
    }

private:
    bool m_selected = false;
};

class PresetChip final : public QAbstractButton {
public:
    explicit PresetChip(QWidget* parent)
        : QAbstractButton(parent)
        , m_thumbnail(new CanvasGradientThumbnail(this))
        , m_border(new PresetChipBorder(this))
    {
        setFocusPolicy(Qt::ClickFocus);
        setFixedHeight(CanvasGradientThumbnail::kHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(10);
        m_thumbnail->setShowGrain(false);
        m_thumbnail->setCornerRadius(kPresetRadius);
        m_tooltip = FastTooltip::install(this, QString(), 0);
    }
    void showPreset(const CanvasGradientPreset& preset)
    {
        m_thumbnail->setSpec(preset.spec);
        m_tooltip->setText(preset.name);
    }
    PresetChipBorder* border() const { return m_border; }
    QSize sizeHint() const override { return { 40, CanvasGradientThumbnail::kHeight }; }

protected:
    void paintEvent(QPaintEvent*) override { }
    void resizeEvent(QResizeEvent* event) override
    {
        m_thumbnail->setGeometry(rect());
        m_border->setGeometry(rect());
        QAbstractButton::resizeEvent(event);
    }
    bool hitButton(const QPoint& pos) const override
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kPresetRadius, kPresetRadius);
        return shape.contains(QPointF(pos) + QPointF(0.5, 0.5));
    }

private:
    CanvasGradientThumbnail* m_thumbnail;
    PresetChipBorder* m_border;
    FastTooltip* m_tooltip;
};

} // namespace

GradientPresetGrid::GradientPresetGrid(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kPresetSpacing);
    grid->setVerticalSpacing(kPresetSpacing);
    for (int column = 0; column < kPresetColumns; ++column)
        grid->setColumnStretch(column, 1);
    const qsizetype count = std::max({ CanvasGradientPresets::mesh().size(), CanvasGradientPresets::linear().size(),
        CanvasGradientPresets::radial().size() });
    for (qsizetype i = 0; i < count; ++i) {
        auto* chip = new PresetChip(this);
        grid->addWidget(chip, int(i / kPresetColumns), int(i % kPresetColumns));
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            if (i < m_presets.size())
                emit presetPicked(m_presets.at(i));
        });
        m_chips.append(chip);
    }
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        for (QAbstractButton* chip : m_chips)
            static_cast<PresetChip*>(chip)->border()->update();
    });
}

void GradientPresetGrid::setPresets(const QList<CanvasGradientPreset>& presets)
{
    if (presets == m_presets)
        return;
    m_presets = presets;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        auto* chip = static_cast<PresetChip*>(m_chips[i]);
        if (i < presets.size())
            chip->showPreset(presets[i]);
        chip->setVisible(i < presets.size());
    }
    refreshMarks();
}

void GradientPresetGrid::setSelectedID(const std::optional<QString>& presetID)
{
    m_selectedID = presetID;
    refreshMarks();
}

std::optional<int> GradientPresetGrid::selectedIndex() const
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        if (static_cast<PresetChip*>(m_chips[i])->border()->isSelected())
            return int(i);
    }
    return std::nullopt;
}

void GradientPresetGrid::refreshMarks()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const bool selected = m_selectedID && i < m_presets.size() && m_presets[i].id == *m_selectedID;
        static_cast<PresetChip*>(m_chips[i])->border()->setSelected(selected);
    }
}

} // namespace velotrine

#include "moc_GradientPresetGrid.cpp"
