#include "Features/Editor/Inspector/ProjectEffects/WebcamCornerPicker.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamPickerTile.h"

#include <QGridLayout>
#include <QPainter>

namespace velotrine {

namespace {

class WebcamCornerTile final : public QAbstractButton {
public:
    explicit WebcamCornerTile(WebcamLayout::Corner corner)
        : m_icon(WebcamInspectorEdits::cornerIcon(corner))
    {
        // Checked stands for selected; a press never toggles it.
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumWidth(10);
        setFixedHeight(WebcamCornerPicker::kTileHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString name = WebcamInspectorEdits::cornerName(corner);
        setToolTip(name);
        setAccessibleName(name);
        connect(
            &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override { return QSize(60, WebcamCornerPicker::kTileHeight); }

protected:
    void nextCheckState() override { }

    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.72 : 1.0);
        const QRectF tile(rect());
        WebcamPickerTile::paintBackground(painter, tile, isChecked());
        const QRectF square(tile.center() - QPointF(7, 7), QSizeF(14, 14));
        LucideIcon::paint(painter, m_icon, square, 2.2, isChecked() ? palette.brandAccent : palette.secondaryLabel);
        WebcamPickerTile::paintBorder(painter, tile, isChecked());
    }

private:
    Lucide::Icon m_icon;
};

} // namespace

WebcamCornerPicker::WebcamCornerPicker(QList<WebcamLayout::Corner> corners, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(WebcamPickerTile::kSpacing);
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const WebcamLayout::Corner corner = corners.at(i);
        auto* tile = new WebcamCornerTile(corner);
        connect(tile, &QAbstractButton::clicked, this, [this, corner] { emit cornerPicked(corner); });
        grid->addWidget(tile, int(i / 2), int(i % 2));
        m_tiles.append({ corner, tile });
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setSelection(m_selection);
}

void WebcamCornerPicker::setSelection(WebcamLayout::Corner corner)
{
    m_selection = corner;
    for (const auto& [tileCorner, tile] : std::as_const(m_tiles))
        tile->setChecked(tileCorner == corner);
}

QAbstractButton* WebcamCornerPicker::tile(WebcamLayout::Corner corner) const
{
    for (const auto& [tileCorner, tile] : m_tiles)
        if (tileCorner == corner)
            return tile;
    return nullptr;
}

} // namespace velotrine

#include "moc_WebcamCornerPicker.cpp"
