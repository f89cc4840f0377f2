#include "Features/Library/ProjectGridView.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Library/LibraryText.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace velotrine {

namespace {

constexpr int kPadding = 12;
constexpr int kTrailingRoom = 28;
constexpr int kGap = 8;
// Enough drawn cards for a few screens of a large window.
constexpr std::size_t kMaxCardImages = 160;
constexpr std::size_t kMaxCardBytes = 48u * 1024 * 1024;

QFont captionFont(QFont::Weight weight = QFont::Normal, bool monospaced = false)
{
    return VelotrineTheme::systemFont(11, weight, monospaced);
}

QFont caption2Font() { return VelotrineTheme::systemFont(10, QFont::Normal); }

QString escapedMenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

ProjectGridView::ProjectGridView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_cards(kMaxCardImages, kMaxCardBytes)
{
    setObjectName(QStringLiteral("projectGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        ++m_lookGeneration;
        m_cards.clear();
        viewport()->update();
    });
}

void ProjectGridView::setRows(QList<ProjectSummary> rows)
{
    m_rows = std::move(rows);
    m_pressedIndex = -1;
    updateScrollRange();
    noteVisibleRows();
    viewport()->update();
}

void ProjectGridView::setCoverSource(std::function<QImage(const ProjectSummary&, QSize)> source)
{
    m_coverSource = std::move(source);
    viewport()->update();
}

int ProjectGridView::cardHeight()
{
    const int title = QFontMetrics(VelotrineTheme::headlineFont()).height();
    const int date = QFontMetrics(VelotrineTheme::bodyFont()).height();
    const int detail = QFontMetrics(captionFont(QFont::Medium)).height();
    return kPadding + kCoverHeight + kGap + title + kGap + date + kGap + detail + kPadding;
}

ProjectGridLayout ProjectGridView::currentLayout() const
{
    return ProjectGridLayout(viewport()->width(), cardHeight(), int(m_rows.size()));
}

QRect ProjectGridView::cardRect(int index) const
{
    return currentLayout().cardRect(index).translated(0, -verticalScrollBar()->value());
}

QRect ProjectGridView::moreRect(int index) const
{
    const QRect card = cardRect(index);
    return QRect(card.right() + 1 - kMoreInset - kMoreDiameter, card.top() + kMoreInset, kMoreDiameter, kMoreDiameter);
}

std::pair<int, int> ProjectGridView::visibleRange() const
{
    const int top = verticalScrollBar()->value();
    return currentLayout().visibleRange(top, top + viewport()->height());
}

void ProjectGridView::updateScrollRange()
{
    const ProjectGridLayout layout = currentLayout();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, layout.contentHeight() - viewport()->height()));
}

void ProjectGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    noteVisibleRows();
}

void ProjectGridView::scrollContentsBy(int, int)
{
    noteVisibleRows();
    viewport()->update();
}

void ProjectGridView::noteVisibleRows()
{
    const auto [first, last] = visibleRange();
    QList<ProjectSummary> rows;
    QStringList urls;
    for (int index = std::max(0, first); index < std::min(last, int(m_rows.size())); ++index) {
        rows.append(m_rows.at(index));
        urls.append(m_rows.at(index).url + (m_rows.at(index).hasCover ? u'+' : u'-'));
    }
    if (urls == m_visibleURLs)
        return;
    m_visibleURLs = std::move(urls);
    emit visibleRowsChanged(rows);
}

void ProjectGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const auto [first, last] = visibleRange();
    for (int index = first; index < last; ++index) {
        const QRect rect = cardRect(index);
        if (rect.intersects(event->rect()))
            painter.drawImage(rect.topLeft(), cardImage(index, rect.size()));
    }
}

QImage ProjectGridView::cardImage(int index, QSize size)
{
    const ProjectSummary& row = m_rows.at(index);
    const qreal ratio = devicePixelRatioF();
    const QImage cover = m_coverSource
        ? m_coverSource(row, QSize(size.width() - 2 * kPadding - kTrailingRoom, kCoverHeight) * ratio)
        : QImage();
    // A card is drawn once per look and blitted while scrolling: antialiased outlines and
    // shaped text are too slow to draw again for every card of every frame.
    const QString key = QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6\n%7\n%8x%9@%10")
                            .arg(row.url, row.title, row.modifiedAt.toString(Qt::ISODateWithMs))
                            .arg(row.byteCount)
                            .arg(row.durationSeconds, 0, 'g', 17)
                            .arg(cover.cacheKey())
                            .arg(m_lookGeneration)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    if (const std::optional<QImage> cached = m_cards.get(key))
        return *cached;
    // Every card shares its outline and More circle: drawn once per size and look.
    if (m_chrome.size() != size * ratio || m_chromeGeneration != m_lookGeneration) {
        m_chrome = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        m_chrome.setDevicePixelRatio(ratio);
        m_chrome.fill(Qt::transparent);
        QPainter painter(&m_chrome);
        painter.setRenderHint(QPainter::Antialiasing);
        paintChrome(painter, QRect(QPoint(0, 0), size));
        m_chromeGeneration = m_lookGeneration;
    }
    QImage image = m_chrome.copy();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCard(painter, row, QRect(QPoint(0, 0), size), cover);
    }
    m_cards.insert(key, image, std::size_t(image.sizeInBytes()));
    return image;
}

void ProjectGridView::paintChrome(QPainter& painter, const QRect& rect)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.hairline, 1));
    painter.setBrush(withOpacity(palette.elevated, 0.35 * palette.elevated.alphaF()));
    painter.drawRoundedRect(card, 12, 12);

    // The More circle.
    const QRectF more
        = QRectF(rect.right() + 1 - kMoreInset - kMoreDiameter, rect.top() + kMoreInset, kMoreDiameter, kMoreDiameter)
              .adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 31));
    painter.drawEllipse(more.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setPen(QPen(palette.controlBorder, 1));
    painter.setBrush(palette.elevated);
    painter.drawEllipse(more);
    LucideIcon::paint(painter, Lucide::Icon::ellipsis, more.adjusted(7, 7, -7, -7), 2.4, palette.primaryLabel);
}

void ProjectGridView::paintCard(QPainter& painter, const ProjectSummary& row, const QRect& rect, const QImage& cover)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();

    const int contentLeft = rect.left() + kPadding;
    const int contentWidth = rect.width() - 2 * kPadding - kTrailingRoom;
    int y = rect.top() + kPadding;

    // The cover, clipped to its rounded rectangle.
    const QRect coverRect(contentLeft, y, contentWidth, kCoverHeight);
    QPainterPath coverPath;
    coverPath.addRoundedRect(QRectF(coverRect), 10, 10);
    painter.save();
    painter.setClipPath(coverPath);
    if (!cover.isNull()) {
        // Fill the rectangle, cropping the longer side.
        const QSizeF scaled = QSizeF(cover.size()).scaled(coverRect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(coverRect.center().x() + 0.5 - scaled.width() / 2,
            coverRect.center().y() + 0.5 - scaled.height() / 2, scaled.width(), scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, cover);
    } else {
        painter.fillRect(coverRect, palette.subtleFill);
        const QRectF icon(coverRect.center().x() - 14, coverRect.center().y() - 14, 28, 28);
        LucideIcon::paint(painter, Lucide::Icon::film, icon, 1.6, palette.tertiaryLabel);
    }
    painter.restore();
    y += kCoverHeight + kGap;

    const auto line = [&](const QFont& font, const QColor& color, const QString& text, int left, int width) {
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(text, Qt::ElideRight, width));
        return metrics.horizontalAdvance(metrics.elidedText(text, Qt::ElideRight, width));
    };
    line(VelotrineTheme::headlineFont(), palette.primaryLabel, row.title, contentLeft, contentWidth);
    y += QFontMetrics(VelotrineTheme::headlineFont()).height() + kGap;
    line(VelotrineTheme::bodyFont(), palette.secondaryLabel, LibraryText::formatDateTime(row.modifiedAt), contentLeft,
        contentWidth);
    y += QFontMetrics(VelotrineTheme::bodyFont()).height() + kGap;

    // Duration · size · package name, 6 apart.
    int x = contentLeft;
    const int right = contentLeft + contentWidth;
    const QString dot = QStringLiteral("·");
    x += line(captionFont(QFont::Medium, true), palette.secondaryLabel,
             LibraryText::formatDuration(row.durationSeconds), x, right - x)
        + 6;
    x += line(captionFont(), palette.tertiaryLabel, dot, x, std::max(0, right - x)) + 6;
    x += line(captionFont(QFont::Normal, true), palette.secondaryLabel, LibraryText::formatByteCount(row.byteCount), x,
             std::max(0, right - x))
        + 6;
    x += line(captionFont(), palette.tertiaryLabel, dot, x, std::max(0, right - x)) + 6;
    if (right - x > 8)
        line(caption2Font(), palette.tertiaryLabel, QFileInfo(row.url).fileName(), x, right - x);
}

std::pair<int, ProjectGridView::Hit> ProjectGridView::hitTest(QPoint point) const
{
    const int index = currentLayout().cardAt(point + QPoint(0, verticalScrollBar()->value()));
    if (index < 0)
        return { -1, Hit::none };
    const QRectF circle = moreRect(index);
    const QPointF offset = QPointF(point) - circle.center();
    if (offset.x() * offset.x() + offset.y() * offset.y() <= (kMoreDiameter / 2.0) * (kMoreDiameter / 2.0))
        return { index, Hit::more };
    return { index, Hit::body };
}

void ProjectGridView::mousePressEvent(QMouseEvent* event)
{
    m_pressedIndex = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const auto [index, hit] = hitTest(event->position().toPoint());
    if (hit == Hit::more) {
        const QRect circle = moreRect(index);
        showMenu(index, viewport()->mapToGlobal(QPoint(circle.left(), circle.bottom() + 4)), false);
    } else if (hit == Hit::body) {
        m_pressedIndex = index;
    }
}

void ProjectGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = std::exchange(m_pressedIndex, -1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    const auto [index, hit] = hitTest(event->position().toPoint());
    if (hit == Hit::body && index == pressed)
        emit openRequested(m_rows.at(index));
}

void ProjectGridView::contextMenuEvent(QContextMenuEvent* event)
{
    const auto [index, hit] = hitTest(viewport()->mapFrom(this, event->pos()));
    if (index >= 0)
        showMenu(index, event->globalPos(), true);
}

void ProjectGridView::showMenu(int index, QPoint globalPos, bool withOpen)
{
    if (m_menu)
        m_menu->deleteLater();
    const ProjectSummary row = m_rows.at(index);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (withOpen)
        connect(menu->addAction(escapedMenuText(tr("Open"))), &QAction::triggered, this,
            [this, row] { emit openRequested(row); });
    connect(menu->addAction(escapedMenuText(tr("Rename…"))), &QAction::triggered, this,
        [this, row] { emit renameRequested(row); });
    connect(menu->addAction(escapedMenuText(tr("Show in File Manager"))), &QAction::triggered, this,
        [this, row] { emit revealRequested(row); });
    menu->addSeparator();
    connect(menu->addAction(escapedMenuText(tr("Delete…"))), &QAction::triggered, this,
        [this, row] { emit deleteRequested(row); });
    m_menu = menu;
    menu->popup(globalPos);
}

} // namespace velotrine

#include "moc_ProjectGridView.cpp"
