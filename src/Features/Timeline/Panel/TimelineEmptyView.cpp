#include "Features/Timeline/Panel/TimelineEmptyView.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaDragPayload.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

TimelineEmptyView::TimelineEmptyView(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_icon(new LucideIcon(Lucide::Icon::film, 32, 2, this))
    , m_title(new QLabel(QStringLiteral("No clips on the timeline"), this))
    , m_message(new QLabel(QStringLiteral("Record, or drag media files/folders here."), this))
{
    setObjectName(QStringLiteral("timelineEmptyView"));
    setAcceptDrops(true);
    m_title->setTextFormat(Qt::PlainText);
    m_message->setTextFormat(Qt::PlainText);
    m_title->setFont(VelotrineTheme::headlineFont());
    m_message->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addStretch(1);
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] { applyPalette(); });
}

void TimelineEmptyView::applyPalette()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    m_icon->setColor(palette.secondaryLabel);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, palette.primaryLabel);
    m_title->setPalette(title);
    QPalette message = m_message->palette();
    message.setColor(QPalette::WindowText, palette.secondaryLabel);
    m_message->setPalette(message);
    update();
}

void TimelineEmptyView::paintEvent(QPaintEvent*)
{
    if (m_model.state().emptyDropTargeted)
        QPainter(this).fillRect(rect(), withOpacity(VelotrineChromeContext::palette().brandAccent, 0.12));
}

void TimelineEmptyView::setTargeted(bool targeted)
{
    if (std::exchange(m_model.state().emptyDropTargeted, targeted) != targeted)
        update();
}

void TimelineEmptyView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (m_model.project() && data && (data->hasUrls() || data->hasText())) {
        event->acceptProposedAction();
        setTargeted(true);
    }
}

void TimelineEmptyView::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void TimelineEmptyView::dropEvent(QDropEvent* event)
{
    setTargeted(false);
    const QMimeData* data = event->mimeData();
    if (!m_model.project() || !data)
        return;
    const QList<QUuid> ids = MediaImportService::loadMediaIDs(*data);
    const QStringList files = ids.isEmpty() ? MediaImportService::loadFileURLs(*data) : QStringList();
    if (ids.isEmpty() && files.isEmpty())
        return;
    // handleDrop resolves the insert time of the playhead on no track.
    if (m_model.handleDrop(ids, files, std::nullopt, m_model.session().playhead()))
        event->acceptProposedAction();
}

} // namespace velotrine

#include "moc_TimelineEmptyView.cpp"
