#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPainting.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarWindowGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velotrine {

RecordBarWindowPicker::RecordBarWindowPicker(RecordBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_loading = new QWidget(this);
    auto* loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(0, 28, 0, 28);
    loading->addStretch(1);
    loading->addWidget(new ActivitySpinner(16, m_loading));
    loading->addStretch(1);
    column->addWidget(m_loading);

    m_error = RecordBarPainting::tintedLabel(QString(), 11, QFont::Normal, RecordBarPainting::warningInk(), this, true);
    column->addWidget(m_error);
    m_empty = RecordBarPainting::tintedLabel(
        RecordBarStrings::noWindows(), 11, QFont::Normal, palette.secondaryLabel, this, true);
    column->addWidget(m_empty);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid = new RecordBarWindowGrid;
    m_grid->setAutoFillBackground(false);
    m_scroll->setWidget(m_grid);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_grid, &RecordBarWindowGrid::updateAnimation);
    connect(m_grid, &RecordBarWindowGrid::cardClicked, &m_model, &RecordBarModel::selectWindowPreview);
    column->addWidget(m_scroll);
    refresh();
}

void RecordBarWindowPicker::refresh()
{
    const WindowPreviewStore& store = m_model.windowStore();
    const QList<WindowPreviewItem>& items = store.items();
    const bool loading = store.isLoading() && items.isEmpty();
    const bool failed = !loading && store.errorMessage() && items.isEmpty();
    m_loading->setVisible(loading);
    m_error->setVisible(failed);
    if (failed)
        m_error->setText(*store.errorMessage());
    m_empty->setVisible(!loading && !failed && items.isEmpty());
    m_scroll->setVisible(!items.isEmpty());
    std::vector<RecordBarWindowGrid::Card> cards;
    cards.reserve(size_t(items.size()));
    for (const WindowPreviewItem& item : items)
        cards.push_back({ item, m_model.windowCardFlags(item.id) });
    m_grid->setCards(cards);
    fitScrollHeight();
}

void RecordBarWindowPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A bar reopened on a plan with a window B-roll has listed no window yet.
    const WindowPreviewStore& store = m_model.windowStore();
    if (store.items().isEmpty() && !store.isLoading())
        m_model.refreshWindows();
}

void RecordBarWindowPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitScrollHeight();
}

void RecordBarWindowPicker::fitScrollHeight()
{
    // As tall as the cards, up to the cap; the cards then scroll.
    const int content = m_grid->heightForWidth(std::max(width(), m_grid->minimumSizeHint().width()));
    m_scroll->setFixedHeight(std::min(kMaximumHeight, content));
}

} // namespace velotrine

#include "moc_RecordBarWindowPicker.cpp"
