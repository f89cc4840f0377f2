#include "Features/Setup/PermissionSetupView.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Setup/PermissionSetupModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QColor grantedGreen() { return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::green); }
QColor repairOrange() { return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::orange); }

const VelotrinePalette& chrome() { return VelotrineChromeContext::palette(); }

// A rounded box of `fill` with a 1-px `border` inside its edge.
void paintBox(QWidget& widget, qreal radius, const QColor& fill, const QColor& border)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawPath(continuousRoundedRect(box, radius));
}

// The 36 × 36 tile: the row's icon, or a green check on a green wash once granted.
class IconTile : public QWidget {
public:
    IconTile(Lucide::Icon icon, QWidget* parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        setFixedSize(36, 36);
    }
    void setGranted(bool granted)
    {
        m_granted = granted;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_granted ? withOpacity(grantedGreen(), 0.16) : chrome().elevated);
        painter.drawPath(continuousRoundedRect(QRectF(rect()), 8));
        const QRectF glyph(10, 10, 16, 16);
        LucideIcon::paint(painter, m_granted ? Lucide::Icon::circleCheck : m_icon, glyph, 2.2,
            m_granted ? grantedGreen() : chrome().secondaryLabel);
    }

private:
    Lucide::Icon m_icon;
    bool m_granted = false;
};

// Orange advice for a permission the desktop reports on but this build cannot use.
class RepairBanner : public QWidget {
public:
    RepairBanner(const QString& title, const QString& detail, QWidget* parent)
        : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(4);
        auto* heading = plainLabel(title, VelotrineTheme::systemFont(12, QFont::DemiBold), chrome().primaryLabel);
        heading->setWordWrap(true);
        column->addWidget(heading);
        m_detail = secondaryCaption(detail);
        column->addWidget(m_detail);
        connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, heading,
            [heading] { setLabelColor(heading, chrome().primaryLabel); });
    }
    QLabel* detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        paintBox(*this, 10, withOpacity(repairOrange(), 0.14), withOpacity(repairOrange(), 0.35));
    }

private:
    QLabel* m_detail;
};

} // namespace

// One permission: tile, title (with the "Required" badge on the required row), subtitle, and
// either "On" or the request button.
class PermissionSetupView::PermissionRow : public QWidget {
public:
    PermissionRow(const QString& title, const QString& subtitle, Lucide::Icon icon, bool required, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        m_tile = new IconTile(icon, this);
        row->addWidget(m_tile, 0, Qt::AlignVCenter);
        auto* text = new QVBoxLayout();
        text->setSpacing(2);
        text->addStretch(1); // centred beside the taller tile
        auto* titleLine = new QHBoxLayout();
        titleLine->setSpacing(6);
        m_title = plainLabel(title, VelotrineTheme::systemFont(13, QFont::DemiBold), chrome().primaryLabel);
        titleLine->addWidget(m_title);
        if (required) {
            m_badge = plainLabel(tr("Required"), VelotrineTheme::systemFont(10, QFont::DemiBold), QColor());
            titleLine->addWidget(m_badge);
        }
        titleLine->addStretch(1);
        text->addLayout(titleLine);
        text->addWidget(secondaryCaption(subtitle));
        text->addStretch(1);
        row->addLayout(text, 1);
        row->addSpacing(8);
        m_on = plainLabel(tr("On"), VelotrineTheme::systemFont(12, QFont::DemiBold), grantedGreen());
        m_on->setMinimumWidth(72);
        m_on->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(m_on, 0, Qt::AlignVCenter);
        m_button = new VelotrineSecondaryButton(QString(), this);
        m_button->setFont(VelotrineTheme::systemFont(11, QFont::Medium));
        m_button->setMinimumWidth(72);
        row->addWidget(m_button, 0, Qt::AlignVCenter);
        connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { recolor(); });
        setGranted(false);
    }

    void setGranted(bool granted)
    {
        m_granted = granted;
        m_tile->setGranted(granted);
        m_on->setVisible(granted);
        m_button->setVisible(!granted);
        recolor();
        update();
    }
    void setButtonTitle(const QString& title)
    {
        if (m_button->text() != title) {
            m_button->setText(title);
            m_button->updateGeometry();
        }
    }
    QAbstractButton* button() const { return m_button; }
    QLabel* stateLabel() const { return m_on; }
    QLabel* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        paintBox(*this, 10, withOpacity(chrome().elevated, 0.65),
            m_granted ? withOpacity(grantedGreen(), 0.35) : chrome().hairline);
    }

private:
    void recolor()
    {
        setLabelColor(m_title, chrome().primaryLabel);
        if (m_badge)
            setLabelColor(m_badge, m_granted ? grantedGreen() : VelotrineTheme::danger());
    }

    IconTile* m_tile;
    QLabel* m_title;
    QLabel* m_badge = nullptr;
    QLabel* m_on;
    VelotrineSecondaryButton* m_button;
    bool m_granted = false;
};

PermissionSetupView::PermissionSetupView(PermissionSetupModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(6);
    auto* title
        = plainLabel(tr("Set up Zephyrcut"), VelotrineTheme::systemFont(20, QFont::DemiBold), chrome().primaryLabel);
    header->addWidget(title);
    auto* subtitle = secondaryCaption(tr("Required and optional access, in one place."));
    subtitle->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    header->addWidget(subtitle);
    layout->addLayout(header);
    layout->addWidget(hairlineRule(this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_column = new QWidget();
    m_column->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(
        secondaryCaption(tr("Turn each one on here. Your desktop's settings can hide behind other windows "
                            "— this panel stays in front until Screen Recording is granted.")));
    auto* screenBanner = new RepairBanner(
        tr("Screen Recording toggle is on, but this app build can’t use it yet"), QString(), m_column);
    m_screenBanner = screenBanner;
    m_screenBannerDetail = screenBanner->detail();
    column->addWidget(m_screenBanner);
    m_deviceBanner = new RepairBanner(tr("Camera / Microphone look on in Settings, but this build can’t use them yet"),
        tr("Your user may not open the camera or the microphone here: add it to the video and audio groups (or allow "
           "Zephyrcut in your desktop's privacy settings), log out and back in, then click Allow here."),
        m_column);
    column->addWidget(m_deviceBanner);

    struct RowText {
        QString title;
        QString subtitle;
        Lucide::Icon icon;
    };
    const std::array<RowText, 4> rows { {
        { tr("Screen Recording"),
            tr("Required for display/window capture and system audio (app sounds, music, notifications)."),
            Lucide::Icon::monitor },
        { tr("Microphone"), tr("Your voice on a separate track — optional unless you narrate."), Lucide::Icon::mic },
        { tr("Camera"), tr("Webcam overlay while recording. Optional."), Lucide::Icon::video },
        { tr("Accessibility"), tr("Typing ticks and on-video shortcut chips (Ctrl+C, Ctrl+V)."),
            Lucide::Icon::keyboard },
    } };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        m_rows[index]
            = new PermissionRow(rows[index].title, rows[index].subtitle, rows[index].icon, index == 0, m_column);
        column->addWidget(m_rows[index]);
        m_rows[index]->setButtonTitle(tr("Allow"));
    }
    connect(
        m_rows[screenRecording]->button(), &QAbstractButton::clicked, &m_model, [this] { m_model.requestScreen(); });
    connect(m_rows[microphone]->button(), &QAbstractButton::clicked, &m_model, [this] { m_model.requestMicrophone(); });
    connect(m_rows[camera]->button(), &QAbstractButton::clicked, &m_model, [this] { m_model.requestCamera(); });
    connect(m_rows[accessibility]->button(), &QAbstractButton::clicked, &m_model,
        [this] { m_model.requestAccessibility(); });
    m_hint = secondaryCaption(tr("Key and click capture needs XInput 2.2 on X11, or read access to /dev/input (the "
                                 "input group) on Wayland; log out and back in after changing it."),
        m_column);
    column->addWidget(m_hint);
    m_prompt = secondaryCaption(QString(), m_column);
    m_prompt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_prompt);
    column->addStretch(1);
    scroll->setWidget(m_column);
    layout->addWidget(scroll, 1);
    layout->addWidget(hairlineRule(this));

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(10);
    m_refresh = new VelotrineSecondaryButton(tr("Refresh"), this);
    m_refresh->setFont(VelotrineTheme::systemFont(13, QFont::Normal));
    footer->addWidget(m_refresh);
    footer->addStretch(1);
    auto* primary = new VelotrineProminentButton(QString(), this);
    m_primary = primary;
    footer->addWidget(m_primary);
    layout->addLayout(footer);
    connect(m_refresh, &QAbstractButton::clicked, &m_model, [this] { m_model.refreshFromButton(); });
    connect(m_primary, &QAbstractButton::clicked, &m_model, [this] { m_model.continuePressed(); });
    // The primary button is the default under either title.
    for (const int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_primary, &QAbstractButton::click);
    }

    const auto recolor = [this, title, primary] {
        setLabelColor(title, chrome().primaryLabel);
        primary->setTint(chrome().controlAccent);
        update();
    };
    recolor();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, recolor);
    connect(&m_model, &PermissionSetupModel::changed, this, [this] { showModel(); });
    showModel();
}

QAbstractButton* PermissionSetupView::rowButton(Row row) const { return m_rows[row]->button(); }
QLabel* PermissionSetupView::rowStateLabel(Row row) const { return m_rows[row]->stateLabel(); }
QLabel* PermissionSetupView::requiredBadge() const { return m_rows[screenRecording]->badge(); }

void PermissionSetupView::showModel()
{
    const PermissionService::Snapshot& snapshot = m_model.snapshot();
    m_screenBanner->setVisible(snapshot.screenRecordingToggleOnButBroken);
    if (snapshot.screenRecordingToggleOnButBroken)
        m_screenBannerDetail->setText(m_model.brokenScreenCaptureMessage());
    m_deviceBanner->setVisible(snapshot.microphoneNeedsRepair || snapshot.cameraNeedsRepair);
    m_rows[screenRecording]->setGranted(snapshot.screenRecording);
    m_rows[screenRecording]->setButtonTitle(m_model.screenAccessRequestedBefore() ? tr("Settings") : tr("Enable"));
    m_rows[microphone]->setGranted(snapshot.microphone);
    m_rows[camera]->setGranted(snapshot.camera);
    m_rows[accessibility]->setGranted(snapshot.accessibility);
    m_hint->setVisible(!snapshot.accessibility && snapshot.accessibilityNeedsRelaunch);
    m_prompt->setVisible(m_model.lastPrompt().has_value());
    m_prompt->setText(m_model.lastPrompt().value_or(QString()));
    m_refresh->setEnabled(!m_model.isRefreshing());
    m_primary->setText(snapshot.screenRecording ? tr("Continue") : tr("Open Later"));
    m_primary->updateGeometry();
}

void PermissionSetupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), chrome().surface);
}

} // namespace velotrine

#include "moc_PermissionSetupView.cpp"
