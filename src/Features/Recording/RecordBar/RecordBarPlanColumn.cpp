#include "Features/Recording/RecordBar/RecordBarPlanColumn.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/RecordBar/RecordBarAreaOptions.h"
#include "Features/Recording/RecordBar/RecordBarCropSizeCard.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarPlanSlot.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// One row of the B-roll kind list: its title and a check at the current kind.
class KindButton final : public QAbstractButton {
public:
    KindButton(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setCurrent(bool current)
    {
        if (m_current == current)
            return;
        m_current = current;
        update();
    }
    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_current ? withOpacity(palette.brandAccent, 0.1) : withOpacity(palette.primaryLabel, 0.04));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        RecordBarPainting::elidedText(painter, QRectF(8, 0, width() - 32, height()), text(),
            VelotrineTheme::systemFont(10, QFont::Medium), palette.primaryLabel);
        if (m_current)
            LucideIcon::paint(painter, Lucide::Icon::check, QRectF(width() - 18, height() / 2.0 - 5, 10, 10), 2.4,
                palette.brandAccent);
    }

private:
    bool m_current = false;
};

QLabel* secondaryLabel(const QString& text, qreal size, QFont::Weight weight, QWidget* parent)
{
    QLabel* label = RecordBarPainting::label(text, size, weight, parent);
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, VelotrineChromeContext::palette().secondaryLabel);
    label->setPalette(ink);
    return label;
}

Lucide::Icon mainIcon(RecordingMode mode)
{
    switch (mode) {
    case RecordingMode::window:
    case RecordingMode::application:
        return Lucide::Icon::appWindow;
    case RecordingMode::customArea:
    case RecordingMode::presetArea:
        return Lucide::Icon::crop;
    case RecordingMode::iPhoneiPad:
        return Lucide::Icon::smartphone;
    case RecordingMode::fullScreen:
    case RecordingMode::display:
        break;
    }
    return Lucide::Icon::monitor;
}

QString mainSubtitle(RecordingMode mode)
{
    switch (mode) {
    case RecordingMode::window:
    case RecordingMode::application:
        return QStringLiteral("Window \u00b7 zoom follows");
    case RecordingMode::customArea:
    case RecordingMode::presetArea:
        return QStringLiteral("Cropped region");
    case RecordingMode::iPhoneiPad:
        return QStringLiteral("Phone / iPad");
    case RecordingMode::fullScreen:
    case RecordingMode::display:
        break;
    }
    return QStringLiteral("Screen track");
}

} // namespace

RecordBarPlanColumn::RecordBarPlanColumn(RecordBarModel& model, SourcePanel panel, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_panel(panel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);
    const auto padded = [column](QWidget* widget, int horizontal) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(horizontal, 0, horizontal, 0);
        layout->addWidget(widget);
        column->addWidget(box);
        return box;
    };
    padded(secondaryLabel(QStringLiteral("PLAN"), 10, QFont::Bold, this), 12);
    m_main = new RecordBarPlanSlot(this);
    connect(m_main, &QAbstractButton::clicked, this,
        [this] { m_model.setAssigningSlot(RecordBarModel::AssignSlot::primary); });
    padded(m_main, 10);

    if (panel == SourcePanel::screen || panel == SourcePanel::window) {
        m_kindPicker = new QWidget(this);
        auto* kinds = new QVBoxLayout(m_kindPicker);
        kinds->setContentsMargins(0, 0, 0, 0);
        kinds->setSpacing(4);
        kinds->addWidget(secondaryLabel(QStringLiteral("B-roll"), 9, QFont::DemiBold, m_kindPicker));
        const std::array<QString, 4> titles { QStringLiteral("Off"), QStringLiteral("Window"),
            QStringLiteral("Display"), QStringLiteral("Area") };
        for (std::size_t i = 0; i < titles.size(); ++i) {
            auto* button = new KindButton(titles[i], m_kindPicker);
            connect(button, &QAbstractButton::clicked, this,
                [this, i] { m_model.applySecondaryKind(SecondaryCaptureKind(i)); });
            m_kinds[i] = button;
            kinds->addWidget(button);
        }
        padded(m_kindPicker, 10);
        m_broll = new RecordBarPlanSlot(this);
        connect(m_broll, &QAbstractButton::clicked, this,
            [this] { m_model.setAssigningSlot(RecordBarModel::AssignSlot::secondary); });
        padded(m_broll, 10);
    }
    if (panel == SourcePanel::screen || panel == SourcePanel::window) {
        m_brollDraw = makeRegionDrawButton(model, true, this);
        padded(m_brollDraw, 10);
    } else if (panel == SourcePanel::area) {
        m_cropCard = new RecordBarCropSizeCard(model, this);
        padded(m_cropCard, 10);
    } else {
        m_deviceBroll = new InspectorSegmentTrack(0.85, 6, this);
        m_deviceBroll->setLabels({ QStringLiteral("Off"), QStringLiteral("Window") });
        m_deviceBroll->setFixedHeight(26);
        m_deviceBroll->setAccessibleName(RecordBarStrings::desktopBroll());
        connect(m_deviceBroll, &InspectorSegmentTrack::segmentPressed, this, [this](int index) {
            m_model.chooseDeviceBroll(index == 0 ? SecondaryCaptureKind::none : SecondaryCaptureKind::window);
        });
        padded(m_deviceBroll, 10);
        m_deviceWindow = new RecordBarPlanSlot(this);
        connect(m_deviceWindow, &QAbstractButton::clicked, this,
            [this] { m_model.setAssigningSlot(RecordBarModel::AssignSlot::secondary); });
        padded(m_deviceWindow, 10);
    }
    m_hint = secondaryLabel(QString(), 9, QFont::Medium, this);
    m_hint->setWordWrap(true);
    padded(m_hint, 12);
    column->addStretch(1);
    refresh();
}

void RecordBarPlanColumn::refresh()
{
    const RecordingConfiguration& plan = m_model.plan();
    const bool primary = m_model.assigningSlot() == RecordBarModel::AssignSlot::primary;
    m_main->setLook({ QStringLiteral("Main"), QStringLiteral("1"), m_model.primaryPlanTitle(), mainSubtitle(plan.mode),
        mainIcon(plan.mode), primary });
    m_main->setPicture(m_model.primaryPlanThumbnail());
    if (m_broll) {
        const SecondaryCaptureKind kind = plan.secondaryCaptureKind;
        for (std::size_t i = 0; i < m_kinds.size(); ++i)
            static_cast<KindButton*>(m_kinds[i])->setCurrent(SecondaryCaptureKind(i) == kind);
        m_broll->parentWidget()->setVisible(kind != SecondaryCaptureKind::none);
        if (kind != SecondaryCaptureKind::none) {
            const bool window = kind == SecondaryCaptureKind::window;
            const bool display = kind == SecondaryCaptureKind::display;
            m_broll->setLook({ QStringLiteral("B-roll"), QStringLiteral("2"), m_model.secondaryPlanTitle(),
                window        ? QStringLiteral("PiP window")
                    : display ? QStringLiteral("2nd monitor")
                              : QStringLiteral("Cropped PiP"),
                window        ? Lucide::Icon::appWindow
                    : display ? Lucide::Icon::monitor
                              : Lucide::Icon::crop,
                !primary });
            m_broll->setPicture(m_model.secondaryPlanThumbnail());
        }
    }
    if (m_brollDraw)
        m_brollDraw->parentWidget()->setVisible(plan.secondaryCaptureKind == SecondaryCaptureKind::region);
    if (m_cropCard)
        m_cropCard->refresh();
    if (m_deviceBroll) {
        const bool window = plan.secondaryCaptureKind == SecondaryCaptureKind::window;
        m_deviceBroll->setSelected({ !window, window });
        m_deviceWindow->parentWidget()->setVisible(window);
        if (window) {
            m_deviceWindow->setLook({ RecordBarStrings::desktopWindow(), QStringLiteral("2"),
                m_model.deviceBrollTitle(), QStringLiteral("PiP B-roll"), Lucide::Icon::appWindow, !primary });
            m_deviceWindow->setPicture(m_model.deviceBrollThumbnail());
        }
    }
    m_hint->setText(m_model.planHint(m_panel));
}

void RecordBarPlanColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(VelotrineChromeContext::palette().elevated, 0.35));
}

} // namespace velotrine

#include "moc_RecordBarPlanColumn.cpp"
