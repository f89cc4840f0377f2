#include "Features/Timeline/Panel/BookmarkBrowser.h"

#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/WidgetChromeColor.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelineMarkerMenu.h"
#include "Features/Timeline/Panel/TimelineMarkerNavigation.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velotrine {

namespace {

const QString kBrowserMarkerProperty = QStringLiteral("velotrineMarkerID");

// A circle of the bookmark's colour.
class BookmarkBrowserDot : public QWidget {
public:
    BookmarkBrowserDot(QColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(0, 0, 8, 8));
    }

private:
    QColor m_color;
};

// A row without chrome: a left click jumps, a right click opens the bookmark's menu.
class BookmarkBrowserRow : public QWidget {
public:
    BookmarkBrowserRow(std::function<void()> jump, std::function<void(QPoint)> menu, QWidget* parent)
        : QWidget(parent)
        , m_jump(std::move(jump))
        , m_menu(std::move(menu))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            m_menu(event->globalPosition().toPoint());
            event->accept();
            return;
        }
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click
            = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click)
            m_jump();
        event->accept();
    }

private:
    std::function<void()> m_jump;
    std::function<void(QPoint)> m_menu;
    bool m_pressed = false;
};

} // namespace

BookmarkBrowser::BookmarkBrowser(TimelinePanelModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedWidth(300);
    // Its own surface: as a popup it has no editor window behind it.
    followChromeColor(this, QPalette::Window, &VelotrinePalette::elevated);
    followChromeColor(this, QPalette::WindowText, &VelotrinePalette::primaryLabel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(
        plainLabel(QStringLiteral("Bookmarks"), VelotrineTheme::headlineFont(), &VelotrinePalette::primaryLabel, this));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setText(m_model.state().markerListQuery);
    m_search->setClearButtonEnabled(false);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.state().markerListQuery = text;
        refresh();
    });
    layout->addWidget(m_search);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(160);
    m_scroll->setMaximumHeight(280);
    m_rows = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    m_scroll->setWidget(m_rows);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_rows->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    m_empty
        = plainLabel(QString(), VelotrineTheme::systemFont(12, QFont::Normal), &VelotrinePalette::secondaryLabel, this);
    layout->addWidget(m_empty);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* add = new QPushButton(QStringLiteral("Add at playhead"), this);
    m_model.windowActions().drive(*add, EditorActionID::addMarkerAtPlayhead);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    connect(done, &QPushButton::clicked, this, [this] { closeBrowser(); });
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(&m_model, &TimelinePanelModel::inputsChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    refresh();
}

void BookmarkBrowser::refresh()
{
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const VelotrineProject* project = m_model.project();
    const QList<TimelineMarker> all
        = TimelineMarkerNavigation::sortedByTime(project ? project->timeline.markers : QList<TimelineMarker> {});
    const QList<TimelineMarker> shown = TimelineMarkerNavigation::filtered(all, m_model.state().markerListQuery);
    for (const TimelineMarker& marker : shown)
        m_rowsLayout->addWidget(makeRow(marker));
    m_rowsLayout->addStretch(1);
    m_scroll->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
    m_empty->setText(all.isEmpty() ? QStringLiteral("No bookmarks yet — press M") : QStringLiteral("No matches"));
}

QWidget* BookmarkBrowser::makeRow(const TimelineMarker& marker)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QUuid id = marker.id;
    QPointer<BookmarkBrowser> self(this);
    auto* row = new BookmarkBrowserRow(
        [self, id] {
            if (!self)
                return;
            self->emit m_model.events().markerJumpRequested(id);
            if (self)
                self->closeBrowser();
        },
        [self, marker](QPoint global) {
            if (self)
                TimelineMarkerMenu::show(self->m_model, marker, global);
        },
        m_rows);
    row->setProperty(kBrowserMarkerProperty.toLatin1().constData(), id.toString(QUuid::WithoutBraces));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);
    layout->addWidget(
        new BookmarkBrowserDot(TimelineMarkerNavigation::markerColor(marker, palette), row), 0, Qt::AlignVCenter);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel* label = plainLabel(
        marker.label, VelotrineTheme::systemFont(12, QFont::DemiBold), &VelotrinePalette::primaryLabel, row);
    label->setObjectName(QStringLiteral("label"));
    text->addWidget(label);
    text->addWidget(plainLabel(TimelineMarkerNavigation::subtitle(marker),
        VelotrineTheme::systemFont(11, QFont::Normal), &VelotrinePalette::secondaryLabel, row));
    layout->addLayout(text, 1);
    for (QLabel* child : row->findChildren<QLabel*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

QStringList BookmarkBrowser::rowLabels() const
{
    QStringList out;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        QWidget* widget = m_rowsLayout->itemAt(i)->widget();
        if (!widget)
            continue;
        if (auto* label = widget->findChild<QLabel*>(QStringLiteral("label")))
            out << label->text();
    }
    return out;
}

QString BookmarkBrowser::emptyText() const { return m_empty->isVisibleTo(this) ? m_empty->text() : QString(); }

QWidget* BookmarkBrowser::row(const QUuid& markerID) const
{
    const QString wanted = markerID.toString(QUuid::WithoutBraces);
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        QWidget* widget = m_rowsLayout->itemAt(i)->widget();
        if (widget && widget->property(kBrowserMarkerProperty.toLatin1().constData()).toString() == wanted)
            return widget;
    }
    return nullptr;
}

void BookmarkBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model.state().showMarkerList = true;
    if (m_search->text() != m_model.state().markerListQuery)
        m_search->setText(m_model.state().markerListQuery);
    refresh();
}

void BookmarkBrowser::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_model.state().showMarkerList = false;
}

void BookmarkBrowser::closeBrowser()
{
    m_model.state().showMarkerList = false;
    close();
}

} // namespace velotrine
