#include "Features/Timeline/Panel/TimelineLinkageControl.h"

#include "Core/EditorSettingsStore.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineToolbarButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

namespace velotrine {

namespace {

QColor linkageInactiveInk(qreal extra)
{
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    return withOpacity(primary, primary.alphaF() * 0.85 * extra);
}

// The menu's caption: not an item the user can choose.
QWidgetAction* linkageCaption(QMenu* menu, const QString& text)
{
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(text, menu);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(12, 4, 12, 2);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    // The menu's own secondary text: menus draw in the desktop's colours, not the chrome's.
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, menu->palette().color(QPalette::PlaceholderText));
    label->setPalette(colors);
    action->setDefaultWidget(label);
    action->setEnabled(false);
    return action;
}

} // namespace

const std::array<TrackKind, 11>& TimelineLinkageControl::followerKinds()
{
    static const std::array<TrackKind, 11> kinds { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
        TrackKind::interactionSounds, TrackKind::overlays, TrackKind::captions, TrackKind::images, TrackKind::broll,
        TrackKind::music, TrackKind::soundEffects, TrackKind::effects };
    return kinds;
}

TimelineLinkageControl::TimelineLinkageControl(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_link(new TimelineToolbarButton(Lucide::Icon::square, {}, this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("linkage"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(48, 28);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    EditorSettingsStore* b = &m_model.settings();
    m_link->setObjectName(QStringLiteral("link"));
    m_link->setFrameSize(QSize(32, 28));
    m_link->setLabelPainter([b](QPainter& painter, const QRectF& frame, const QColor&) {
        const QColor ink
            = b->mainLinkageEnabled() ? VelotrineChromeContext::palette().controlAccent : linkageInactiveInk(1);
        SystemSymbol::paint(painter, SystemSymbol::Name::link, frame, 12, SystemSymbol::Weight::semibold, ink);
    });
    connect(m_link, &QAbstractButton::clicked, this, [b] { b->setMainLinkageEnabled(!b->mainLinkageEnabled()); });
    row->addWidget(m_link);

    m_linkage = m_menu->addAction(tr("Linkage"));
    m_linkage->setCheckable(true);
    connect(m_linkage, &QAction::triggered, this, [b](bool on) { b->setMainLinkageEnabled(on); });
    m_menu->addSeparator();
    m_menu->addAction(linkageCaption(m_menu, tr("Lanes that follow Main 1")));
    for (TrackKind kind : followerKinds()) {
        QAction* item = m_menu->addAction(displayName(kind));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [b, kind](bool on) {
            std::set<TrackKind> tracks = b->mainLinkageTracks();
            if (on)
                tracks.insert(kind);
            else
                tracks.erase(kind);
            b->setMainLinkageTracks(tracks);
        });
        m_followers.append(item);
    }
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Select All")), &QAction::triggered, this,
        [b] { b->setMainLinkageTracks(std::set<TrackKind>(followerKinds().begin(), followerKinds().end())); });
    connect(m_menu->addAction(tr("Select None")), &QAction::triggered, this, [b] { b->setMainLinkageTracks({}); });
    connect(m_menu, &QMenu::aboutToShow, this, &TimelineLinkageControl::sync);

    m_menuButton = new TimelineToolbarMenuButton(
        SystemSymbol::Name::chevronDown, 9, SystemSymbol::Weight::semibold, QSize(16, 28), m_menu, this);
    m_menuButton->setObjectName(QStringLiteral("linkageMenu"));
    m_menuButton->setSymbolColor([b] {
        return b->mainLinkageEnabled() ? VelotrineChromeContext::palette().controlAccent : linkageInactiveInk(0.75);
    });
    row->addWidget(m_menuButton);
    m_tooltip = FastTooltip::install(this, QString(), 0.08);
    sync();
}

QString TimelineLinkageControl::help() const { return m_tooltip->text(); }

void TimelineLinkageControl::sync()
{
    const EditorSettingsStore& b = m_model.settings();
    const bool on = b.mainLinkageEnabled();
    const QString help
        = on ? tr("Linkage on — companions follow Main 1 · click to turn off") : tr("Linkage off — click to turn on");
    if (m_tooltip->text() != help)
        m_tooltip->setText(help);
    m_linkage->setChecked(on);
    for (qsizetype index = 0; index < m_followers.size(); ++index)
        m_followers.at(index)->setChecked(b.mainLinkageTracks().contains(followerKinds().at(size_t(index))));
    update();
    m_link->update();
    m_menuButton->update();
}

void TimelineLinkageControl::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(tile, m_model.settings().mainLinkageEnabled() ? palette.controlFill : palette.toolbarInactiveFill);
}

} // namespace velotrine

#include "moc_TimelineLinkageControl.cpp"
