#include "Features/Editor/Preview/CanvasGuidesOverlay.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/CanvasRulerMetrics.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Preview/CanvasSnapSession.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace velotrine {

namespace {

constexpr double kRulerMinSpacing = 52;
constexpr double kMajorTick = 9;
constexpr double kMinorTick = 4;
constexpr double kNumberStartInset = 16;
constexpr double kNumberEndInset = 18;

CanvasGuidesOverlay::MenuPresenter& guidesMenuPresenter()
{
    static CanvasGuidesOverlay::MenuPresenter presenter = [](QMenu& menu, QPoint global) { menu.exec(global); };
    return presenter;
}

double clampedFraction(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

QColor guideHairline() { return withOpacity(VelotrineChromeContext::palette().primaryLabel, 0.12); }

// A line across the canvas centred on `at`: a rectangle fills far faster than a stroke.
QRectF guideLineRect(bool vertical, double at, double thickness, double w, double h)
{
    return vertical ? QRectF(at - thickness / 2, 0, thickness, h) : QRectF(0, at - thickness / 2, w, thickness);
}

// Qt blends a narrow translucent fill row by row, at many times the cost of an image row:
// a vertical line is a column image of its colour (kept per colour and device size), copied
// onto the whole device pixels the fill would cover.
void fillGuideLine(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    const QTransform device = painter.deviceTransform();
    if (rect.width() >= rect.height() || device.type() > QTransform::TxScale || device.m11() <= 0
        || device.m22() <= 0) {
        painter.fillRect(rect, colour);
        return;
    }
    const QRectF mapped = device.mapRect(rect);
    const int left = qRound(mapped.left());
    const int top = qRound(mapped.top());
    const int width = qRound(mapped.right()) - left;
    const int height = qRound(mapped.bottom()) - top;
    if (width <= 0 || height <= 0)
        return; // as the fill: nothing covers a whole pixel
    static std::map<std::tuple<QRgb, int, int>, QImage> columns; // main thread only
    const std::tuple<QRgb, int, int> key(colour.rgba(), width, height);
    auto found = columns.find(key);
    if (found == columns.end()) {
        if (columns.size() >= 32)
            columns.clear();
        QImage column(width, height, QImage::Format_ARGB32_Premultiplied);
        column.fill(colour);
        found = columns.emplace(key, std::move(column)).first;
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.drawImage(QPoint(left, top), found->second);
    painter.restore();
}

const QFont& rulerNumberFont()
{
    static const QFont font = VelotrineTheme::systemFont(8, QFont::Medium, true);
    return font;
}

const QFont& guideBadgeFont()
{
    static const QFont font = VelotrineTheme::systemFont(9, QFont::DemiBold, true);
    return font;
}

// A badge's size around its text: insets of 5 x 2.
QSizeF badgeSize(const QString& text)
{
    const QSizeF textSize = QFontMetricsF(guideBadgeFont()).size(Qt::TextSingleLine, text);
    return QSizeF(textSize.width() + 10, textSize.height() + 4);
}

} // namespace

CanvasGuidesOverlay::CanvasGuidesOverlay() = default;

CanvasGuidesOverlay::~CanvasGuidesOverlay() = default;

void CanvasGuidesOverlay::setMenuPresenter(MenuPresenter presenter) { guidesMenuPresenter() = std::move(presenter); }

void CanvasGuidesOverlay::setCanvasSize(QSizeF size) { m_canvasSize = size; }

void CanvasGuidesOverlay::setCanvas(const CanvasSettings& canvas)
{
    const bool first = !m_hasCanvas;
    const bool same = m_hasCanvas && canvas == m_canvas;
    m_canvas = canvas;
    m_hasCanvas = true;
    if (!first && !same && !m_dragGuideID && !m_creatingOrientation)
        m_draft.reset();
}

void CanvasGuidesOverlay::setCallbacks(LiveCanvas live, CommitCanvas commit)
{
    m_onLive = std::move(live);
    m_onCommit = std::move(commit);
}

bool CanvasGuidesOverlay::isActive(const CanvasGuide& guide) const
{
    if (!m_snap)
        return false;
    const std::optional<double> line = guide.orientation == CanvasGuide::Orientation::horizontal
        ? m_snap->activeHorizontal()
        : m_snap->activeVertical();
    return line && std::abs(*line - guide.position) < kActiveTolerance;
}

CanvasGuidesOverlay::Hit CanvasGuidesOverlay::hitAt(QPointF p) const
{
    const double w = m_canvasSize.width();
    const double h = m_canvasSize.height();
    const CanvasSettings& s = effective();
    const bool inTop = p.y() >= -kGutter && p.y() < 0;
    const bool inLeft = p.x() >= -kGutter && p.x() < 0;
    if (inTop && inLeft)
        return { s.showRulers ? Part::corner : Part::showRulersButton, {} };
    if (s.showRulers) {
        if (inTop && p.x() >= 0 && p.x() <= w)
            return { Part::topRuler, {} };
        if (inLeft && p.y() >= 0 && p.y() <= h)
            return { Part::leftRuler, {} };
    }
    if (!s.showGuides || p.x() < 0 || p.y() < 0 || p.x() > w || p.y() > h)
        return {};
    // The last guide is drawn on top, so it takes the press.
    for (auto it = s.guides.crbegin(); it != s.guides.crend(); ++it) {
        const bool vertical = it->orientation == CanvasGuide::Orientation::vertical;
        const double at = clampedFraction(it->position) * (vertical ? w : h);
        if (std::abs((vertical ? p.x() : p.y()) - at) <= kHandleBand / 2)
            return { Part::guide, it->id };
    }
    return {};
}

QString CanvasGuidesOverlay::tooltipFor(const Hit& hit) const
{
    switch (hit.part) {
    case Part::corner:
        return m_allowsHideRulers ? QStringLiteral("Hide rulers · right-click for options") : QStringLiteral("Rulers");
    case Part::showRulersButton:
        return QStringLiteral("Show rulers");
    case Part::topRuler:
        return QStringLiteral("Drag down to add a horizontal guide");
    case Part::leftRuler:
        return QStringLiteral("Drag right to add a vertical guide");
    case Part::guide:
        return QStringLiteral("Drag to move guide");
    case Part::none:
        break;
    }
    return {};
}

bool CanvasGuidesOverlay::press(QPointF local, Qt::MouseButton button, QPoint global)
{
    const Hit hit = hitAt(local);
    if (hit.part == Part::none)
        return false;
    if (button == Qt::RightButton) {
        if (hit.part == Part::guide)
            presentMenu(guideMenu(hit.guideID), global);
        else if (hit.part != Part::showRulersButton)
            presentMenu(rulersMenu(), global);
        return true;
    }
    if (button != Qt::LeftButton)
        return true;
    m_press = Press { hit, local, false };
    return true;
}

bool CanvasGuidesOverlay::move(QPointF local)
{
    if (!m_press)
        return false;
    Press& press = *m_press;
    const QPointF travel = local - press.start;
    const double distance = std::hypot(travel.x(), travel.y());
    switch (press.hit.part) {
    case Part::guide:
        if (press.engaged || distance >= kMoveMinimum) {
            press.engaged = true;
            moveGuide(press.hit.guideID, local);
        }
        break;
    case Part::topRuler:
    case Part::leftRuler:
        if (press.engaged || distance >= kCreateMinimum) {
            press.engaged = true;
            // The top ruler makes horizontal guides, the left one vertical guides.
            createGuide(press.hit.part == Part::topRuler ? CanvasGuide::Orientation::horizontal
                                                         : CanvasGuide::Orientation::vertical,
                local);
        }
        break;
    default:
        break;
    }
    return true;
}

bool CanvasGuidesOverlay::release(QPointF local)
{
    if (!m_press)
        return false;
    const Press press = *std::exchange(m_press, std::nullopt);
    switch (press.hit.part) {
    case Part::guide:
        if (press.engaged)
            endMove();
        break;
    case Part::topRuler:
    case Part::leftRuler:
        if (press.engaged)
            endCreate(local - press.start);
        break;
    case Part::corner:
        if (hitAt(local).part == Part::corner && m_allowsHideRulers)
            commitToggleRulers(false);
        break;
    case Part::showRulersButton:
        if (hitAt(local).part == Part::showRulersButton)
            commitToggleRulers(true);
        break;
    case Part::none:
        break;
    }
    return true;
}

void CanvasGuidesOverlay::abandon()
{
    if (!m_press)
        return;
    const Press press = *std::exchange(m_press, std::nullopt);
    if (!press.engaged)
        return;
    if (press.hit.part == Part::guide)
        endMove();
    else
        endCreate(QPointF(0, 0)); // shorter than any creation: cancelled
}

double CanvasGuidesOverlay::fractionAlong(CanvasGuide::Orientation orientation, QPointF local) const
{
    const bool horizontal = orientation == CanvasGuide::Orientation::horizontal;
    const double value = horizontal ? local.y() : local.x();
    const double extent = horizontal ? m_canvasSize.height() : m_canvasSize.width();
    return clampedFraction(extent > 1 ? value / extent : value);
}

void CanvasGuidesOverlay::moveGuide(const QUuid& id, QPointF local)
{
    const CanvasSettings before = effective();
    if (m_dragGuideID != id) {
        m_dragGuideID = id;
        if (!m_draft)
            m_draft = m_canvas;
        m_moveBaseline = effective();
    }
    if (!m_draft)
        return;
    const auto guide = std::find_if(
        m_draft->guides.begin(), m_draft->guides.end(), [&](const CanvasGuide& g) { return g.id == id; });
    if (guide == m_draft->guides.end())
        return;
    guide->position = fractionAlong(guide->orientation, local);
    if (m_onLive)
        m_onLive(*m_draft);
    changed(before, id);
}

void CanvasGuidesOverlay::endMove()
{
    const CanvasSettings before = effective();
    const std::optional<QUuid> moved = m_dragGuideID;
    if (m_draft) {
        const CanvasSettings final = *std::exchange(m_draft, std::nullopt);
        const CanvasSettings baseline = m_moveBaseline.value_or(m_canvas);
        m_dragGuideID.reset();
        m_moveBaseline.reset();
        if (m_onCommit)
            m_onCommit(final, baseline);
    }
    m_dragGuideID.reset();
    m_moveBaseline.reset();
    changed(before, moved);
}

void CanvasGuidesOverlay::createGuide(CanvasGuide::Orientation orientation, QPointF local)
{
    // Rulers space is the canvas's shifted by the gutter: the same fraction either way.
    const double position = fractionAlong(orientation, local);
    const CanvasSettings before = effective();
    if (!m_creatingOrientation) {
        m_creatingOrientation = orientation;
        m_createBaseline = m_canvas;
        CanvasSettings copy = m_canvas;
        copy.showGuides = true;
        copy.guides.append(CanvasGuide { QUuid::createUuid(), orientation, position });
        m_draft = copy;
    } else {
        if (!m_draft)
            return;
        if (!m_draft->guides.isEmpty())
            m_draft->guides.last().position = position;
    }
    if (m_onLive)
        m_onLive(*m_draft);
    changed(before);
}

void CanvasGuidesOverlay::endCreate(QPointF translation)
{
    const CanvasSettings shown = effective();
    if (!m_draft) {
        m_creatingOrientation.reset();
        m_createBaseline.reset();
        changed(shown);
        return;
    }
    const qsizetype before = m_createBaseline ? m_createBaseline->guides.size() : 0;
    const bool addedOne = !m_draft->guides.isEmpty() && m_draft->guides.size() == before + 1;
    const CanvasSettings baseline = m_createBaseline.value_or(m_canvas);
    const CanvasSettings final = *m_draft;
    m_draft.reset();
    m_creatingOrientation.reset();
    m_createBaseline.reset();
    if (addedOne && std::hypot(translation.x(), translation.y()) < kCreateCancelDistance) {
        if (m_onLive)
            m_onLive(baseline);
    } else if (m_onCommit) {
        m_onCommit(final, baseline);
    }
    changed(shown);
}

void CanvasGuidesOverlay::commitEdited(const std::function<void(CanvasSettings&)>& edit)
{
    const CanvasSettings before = effective();
    CanvasSettings copy = before;
    edit(copy);
    const CanvasSettings baseline = m_canvas;
    m_draft.reset();
    if (m_onCommit)
        m_onCommit(copy, baseline);
    changed(before);
}

void CanvasGuidesOverlay::commitToggleRulers(bool shown)
{
    commitEdited([shown](CanvasSettings& s) { s.showRulers = shown; });
}

void CanvasGuidesOverlay::toggleGuides()
{
    commitEdited([](CanvasSettings& s) { s.showGuides = !s.showGuides; });
}

void CanvasGuidesOverlay::toggleSnap()
{
    commitEdited([](CanvasSettings& s) { s.snapToGuides = !s.snapToGuides; });
}

void CanvasGuidesOverlay::addCenterGuides()
{
    commitEdited([](CanvasSettings& s) {
        s.guides = CanvasGuide::centerOnly();
        s.showGuides = true;
        s.snapToGuides = true;
    });
}

void CanvasGuidesOverlay::addThirdsAndCenter()
{
    commitEdited([](CanvasSettings& s) {
        s.guides = CanvasGuide::thirdsAndCenter();
        s.showGuides = true;
        s.snapToGuides = true;
    });
}

void CanvasGuidesOverlay::clearGuides()
{
    commitEdited([](CanvasSettings& s) { s.guides.clear(); });
}

void CanvasGuidesOverlay::deleteGuide(const QUuid& id)
{
    commitEdited([&id](CanvasSettings& s) { s.guides.removeIf([&](const CanvasGuide& g) { return g.id == id; }); });
}

std::unique_ptr<QMenu> CanvasGuidesOverlay::rulersMenu()
{
    auto menu = std::make_unique<QMenu>();
    const CanvasSettings& s = effective();
    if (m_allowsHideRulers)
        QObject::connect(menu->addAction(QStringLiteral("Hide Rulers")), &QAction::triggered, menu.get(),
            [this] { commitToggleRulers(false); });
    QObject::connect(menu->addAction(s.showGuides ? QStringLiteral("Hide Guides") : QStringLiteral("Show Guides")),
        &QAction::triggered, menu.get(), [this] { toggleGuides(); });
    QObject::connect(menu->addAction(s.snapToGuides ? QStringLiteral("Turn Off Snap") : QStringLiteral("Turn On Snap")),
        &QAction::triggered, menu.get(), [this] { toggleSnap(); });
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("Add Center Guides")), &QAction::triggered, menu.get(),
        [this] { addCenterGuides(); });
    QObject::connect(menu->addAction(QStringLiteral("Add Thirds + Center")), &QAction::triggered, menu.get(),
        [this] { addThirdsAndCenter(); });
    QObject::connect(
        menu->addAction(QStringLiteral("Clear Guides")), &QAction::triggered, menu.get(), [this] { clearGuides(); });
    return menu;
}

std::unique_ptr<QMenu> CanvasGuidesOverlay::guideMenu(const QUuid& id)
{
    auto menu = std::make_unique<QMenu>();
    QObject::connect(menu->addAction(QStringLiteral("Delete Guide")), &QAction::triggered, menu.get(),
        [this, id] { deleteGuide(id); });
    return menu;
}

void CanvasGuidesOverlay::presentMenu(std::unique_ptr<QMenu> menu, QPoint global)
{
    if (menu)
        guidesMenuPresenter()(*menu, global);
}

void CanvasGuidesOverlay::changed(const CanvasSettings& before, const std::optional<QUuid>& alsoGuide)
{
    if (!m_changed)
        return;
    QList<QRectF> areas = changedAreas(before, effective());
    if (alsoGuide) {
        for (const CanvasSettings* s : { &before, &effective() })
            for (const CanvasGuide& guide : s->guides)
                if (guide.id == *alsoGuide)
                    areas += guideAreas(guide, *s);
    }
    if (!areas.isEmpty())
        m_changed(areas);
}

QRectF CanvasGuidesOverlay::paintedArea() const
{
    // The lines on the right and bottom edges reach past them by half their width.
    return QRectF(-kGutter, -kGutter, m_canvasSize.width() + kGutter + 2, m_canvasSize.height() + kGutter + 2);
}

QList<QRectF> CanvasGuidesOverlay::guideAreas(const CanvasGuide& guide, const CanvasSettings& s) const
{
    const double w = m_canvasSize.width();
    const double h = m_canvasSize.height();
    const bool vertical = guide.orientation == CanvasGuide::Orientation::vertical;
    const double at = clampedFraction(guide.position) * (vertical ? w : h);
    // The widest line (an active guide's 2-point handle) with room for the fill's rounding.
    QList<QRectF> areas { guideLineRect(vertical, at, 4, w, h) };
    const QSizeF badge = badgeSize(badgeText(guide, s));
    QRectF placed(QPointF(0, 0), vertical ? badge : badge.transposed());
    placed.moveCenter(vertical ? QPointF(at, -kGutter / 2) : QPointF(-kGutter / 2, at));
    areas.append(placed);
    return areas;
}

QList<QRectF> CanvasGuidesOverlay::changedAreas(const CanvasSettings& before, const CanvasSettings& after) const
{
    if (before.showGuides != after.showGuides || before.showRulers != after.showRulers
        || before.snapToGuides != after.snapToGuides || before.width != after.width || before.height != after.height)
        return { paintedArea() };
    QList<QRectF> areas;
    if (!before.showGuides)
        return areas; // no guide shows either way
    // By place in the list: the last is drawn on top, so a new order is a change too.
    const qsizetype count = std::max(before.guides.size(), after.guides.size());
    for (qsizetype i = 0; i < count; ++i) {
        const CanvasGuide* was = i < before.guides.size() ? &before.guides[i] : nullptr;
        const CanvasGuide* is = i < after.guides.size() ? &after.guides[i] : nullptr;
        if (was && is && *was == *is)
            continue;
        if (was)
            areas += guideAreas(*was, before);
        if (is)
            areas += guideAreas(*is, after);
    }
    return areas;
}

QString CanvasGuidesOverlay::badgeText(const CanvasGuide& guide, const CanvasSettings& canvas)
{
    const std::int64_t span = guide.orientation == CanvasGuide::Orientation::horizontal ? canvas.height : canvas.width;
    return QString::asprintf("%lld px", static_cast<long long>(CanvasRulerMetrics::pixel(guide.position, span)));
}

QList<CanvasGuidesOverlay::RulerMark> CanvasGuidesOverlay::rulerMarks(double length, std::int64_t spanPixels)
{
    QList<RulerMark> marks;
    const std::int64_t span = std::max<std::int64_t>(spanPixels, 2);
    if (!(length > 0))
        return marks;
    const std::int64_t major = CanvasRulerMetrics::step(span, length, kRulerMinSpacing);
    const std::int64_t minor = major >= 5 ? major / 5 : 1;
    const double scale = length / double(span);
    for (std::int64_t value = 0; value <= span; value += minor) {
        RulerMark mark;
        mark.position = double(value) * scale;
        mark.major = value % major == 0;
        mark.length = mark.major ? kMajorTick : kMinorTick;
        if (mark.major && value > 0 && mark.position >= kNumberStartInset && mark.position <= length - kNumberEndInset)
            mark.number = value;
        marks.append(mark);
    }
    return marks;
}

void CanvasGuidesOverlay::drawPixelRuler(QPainter& painter, QSizeF size, std::int64_t spanPixels, Qt::Orientation axis)
{
    const bool horizontal = axis == Qt::Horizontal;
    const double length = horizontal ? size.width() : size.height();
    const double across = horizontal ? size.height() : size.width();
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    const QPen majorPen(withOpacity(primary, 0.5), 1);
    const QPen minorPen(withOpacity(primary, 0.22), 1);
    const QColor numberColor = withOpacity(primary, 0.72);
    const QList<RulerMark> marks = rulerMarks(length, spanPixels);
    painter.save();
    painter.setFont(rulerNumberFont());
    for (const RulerMark& mark : marks) {
        painter.setPen(mark.major ? majorPen : minorPen);
        // From the inner edge, the one touching the canvas.
        if (horizontal)
            painter.drawLine(QPointF(mark.position, across), QPointF(mark.position, across - mark.length));
        else
            painter.drawLine(QPointF(across, mark.position), QPointF(across - mark.length, mark.position));
        if (!mark.number)
            continue;
        const QString text = QString::asprintf("%lld", static_cast<long long>(*mark.number));
        painter.setPen(numberColor);
        const QRectF box(-40, -8, 80, 16);
        painter.save();
        if (horizontal) {
            painter.translate(mark.position, 7);
        } else {
            painter.translate(8, mark.position);
            painter.rotate(-90); // reads from bottom to top
        }
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
    painter.restore();
}

const QPixmap& CanvasGuidesOverlay::rulerStrip(Qt::Orientation axis, double deviceScale)
{
    const bool horizontal = axis == Qt::Horizontal;
    Strip& strip = horizontal ? m_topStrip : m_leftStrip;
    const CanvasSettings& s = effective();
    const StripKey key { horizontal ? m_canvasSize.width() : m_canvasSize.height(), horizontal ? s.width : s.height,
        deviceScale, VelotrineChromeContext::palette() };
    if (strip.key == key)
        return strip.pixmap;
    const QSizeF size = horizontal ? QSizeF(key.length, kGutter) : QSizeF(kGutter, key.length);
    QPixmap pixmap(QSize(std::max(1, int(std::ceil(size.width() * deviceScale))),
        std::max(1, int(std::ceil(size.height() * deviceScale)))));
    pixmap.setDevicePixelRatio(deviceScale);
    pixmap.fill(VelotrineChromeContext::palette().surface);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QPen(guideHairline(), 1));
        // The hairline along the edge touching the canvas.
        if (horizontal)
            painter.drawLine(QPointF(0, kGutter - 0.5), QPointF(size.width(), kGutter - 0.5));
        else
            painter.drawLine(QPointF(kGutter - 0.5, 0), QPointF(kGutter - 0.5, size.height()));
        drawPixelRuler(painter, size, key.span, axis);
    }
    strip.key = key;
    strip.pixmap = pixmap;
    return strip.pixmap;
}

void CanvasGuidesOverlay::paint(QPainter& painter, double deviceScale)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const CanvasSettings& s = effective();
    const double w = m_canvasSize.width();
    const double h = m_canvasSize.height();
    painter.save();
    // The gutter mask: layers reaching past the top or left edge do not show through.
    const auto [top, left] = PreviewStageGeometry::rulerGutter(QRectF(0, 0, w, h), kGutter);
    painter.fillRect(top, palette.surface);
    painter.fillRect(left, palette.surface);
    // The lines run the canvas's full extent: filled on whole device pixels they cost a span
    // fill each, antialiased many times more.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (s.snapToGuides)
        paintSnapLines(painter);
    if (s.showGuides)
        paintGuides(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRulers(painter, deviceScale);
    if (s.showGuides)
        paintBadges(painter);
    painter.restore();
}

void CanvasGuidesOverlay::paintSnapLines(QPainter& painter) const
{
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    const double w = m_canvasSize.width();
    const double h = m_canvasSize.height();
    for (const bool vertical : { true, false }) {
        const std::optional<double> line
            = m_snap ? (vertical ? m_snap->activeVertical() : m_snap->activeHorizontal()) : std::nullopt;
        for (const double fraction : { 0.0, 0.5, 1.0 }) {
            const bool active = line && std::abs(*line - fraction) < kActiveTolerance;
            const bool centre = std::abs(fraction - 0.5) < 0.001;
            const double opacity = active ? 0.55 : centre ? 0.18 : 0.08;
            const double thickness = active || centre ? 1.25 : 1;
            fillGuideLine(painter, guideLineRect(vertical, vertical ? fraction * w : fraction * h, thickness, w, h),
                withOpacity(primary, opacity));
        }
    }
}

void CanvasGuidesOverlay::paintGuides(QPainter& painter) const
{
    const QColor cyan = VelotrineChromeContext::palette().guide;
    const double w = m_canvasSize.width();
    const double h = m_canvasSize.height();
    for (const CanvasGuide& guide : effective().guides) {
        const bool active = isActive(guide);
        const bool vertical = guide.orientation == CanvasGuide::Orientation::vertical;
        const double at = clampedFraction(guide.position) * (vertical ? w : h);
        // The guide line, then its handle's visible line over it.
        const QColor colour = withOpacity(cyan, active ? 1.0 : 0.65);
        fillGuideLine(painter, guideLineRect(vertical, at, 1.25, w, h), colour);
        fillGuideLine(painter, guideLineRect(vertical, at, active ? 2 : 1, w, h), colour);
    }
}

void CanvasGuidesOverlay::paintRulers(QPainter& painter, double deviceScale)
{
    const bool showRulers = effective().showRulers;
    if (showRulers) {
        painter.drawPixmap(QPointF(0, -kGutter), rulerStrip(Qt::Horizontal, deviceScale));
        painter.drawPixmap(QPointF(-kGutter, 0), rulerStrip(Qt::Vertical, deviceScale));
    }
    // The corner's icon is a stroked path: drawn once, then laid on each tick as the strips are.
    const CornerKey key { showRulers, deviceScale, VelotrineChromeContext::palette() };
    if (m_corner.key != key) {
        const int side = std::max(1, int(std::ceil(kGutter * deviceScale)));
        QPixmap pixmap(side, side);
        pixmap.setDevicePixelRatio(deviceScale);
        pixmap.fill(Qt::transparent);
        QPainter corner(&pixmap);
        corner.setRenderHint(QPainter::Antialiasing);
        corner.translate(kGutter, kGutter);
        paintCorner(corner, showRulers);
        corner.end();
        m_corner = { key, pixmap };
    }
    painter.drawPixmap(QPointF(-kGutter, -kGutter), m_corner.pixmap);
}

void CanvasGuidesOverlay::paintCorner(QPainter& painter, bool showRulers)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QRectF corner(-kGutter, -kGutter, kGutter, kGutter);
    painter.fillRect(corner, palette.surface);
    painter.setPen(QPen(guideHairline(), 1));
    if (showRulers) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(corner.adjusted(0.5, 0.5, -0.5, -0.5));
        QRectF icon(0, 0, 8, 8);
        icon.moveCenter(corner.center());
        LucideIcon::paint(painter, Lucide::Icon::x, icon, 2.4, palette.secondaryLabel);
        return;
    }
    // The show-rulers button.
    painter.drawLine(QPointF(-0.5, -kGutter), QPointF(-0.5, 0));
    painter.drawLine(QPointF(-kGutter, -0.5), QPointF(0, -0.5));
    QRectF icon(0, 0, 10, 10);
    icon.moveCenter(corner.center());
    LucideIcon::paint(painter, Lucide::Icon::ruler, icon, 2.2, palette.secondaryLabel);
}

void CanvasGuidesOverlay::paintBadges(QPainter& painter) const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const CanvasSettings& s = effective();
    painter.setFont(guideBadgeFont());
    for (const CanvasGuide& guide : s.guides) {
        const bool moving = m_dragGuideID == guide.id;
        const QString text = badgeText(guide, s);
        QRectF badge(QPointF(0, 0), badgeSize(text));
        badge.moveCenter(QPointF(0, 0));
        const bool vertical = guide.orientation == CanvasGuide::Orientation::vertical;
        const double position = clampedFraction(guide.position);
        painter.save();
        // Centred in the gutter; a horizontal guide's badge turned a quarter turn counter-clockwise.
        if (vertical) {
            painter.translate(position * m_canvasSize.width(), -kGutter / 2);
        } else {
            painter.translate(-kGutter / 2, position * m_canvasSize.height());
            painter.rotate(-90);
        }
        QPainterPath shape;
        shape.addRoundedRect(badge, 4, 4);
        const QColor fill = moving ? palette.guide : palette.controlFill;
        painter.fillPath(shape, withOpacity(fill, fill.alphaF() * 0.92));
        if (!moving) {
            painter.setPen(QPen(withOpacity(palette.guide, 0.45), 1));
            painter.setBrush(Qt::NoBrush);
            QPainterPath border;
            border.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
            painter.drawPath(border);
        }
        painter.setPen(moving ? QColor(Qt::white) : withOpacity(palette.primaryLabel, 0.9));
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
}

} // namespace velotrine
