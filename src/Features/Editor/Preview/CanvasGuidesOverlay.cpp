#include "Features/Editor/Preview/CanvasGuidesOverlay.h"

#include "Core/Models/CanvasRulerMetrics.h"
#include "Features/EditorSession/CanvasSnapSession.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

CanvasGuidesOverlay::MenuPresenter& guidesMenuPresenter()
{
    static CanvasGuidesOverlay::MenuPresenter presenter = [](QMenu& menu, QPoint global) { menu.exec(global); };
    return presenter;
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
        const double at = CanvasGuidesPainter::clampedFraction(it->position) * (vertical ? w : h);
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
    return CanvasGuidesPainter::clampedFraction(extent > 1 ? value / extent : value);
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
    const double at = CanvasGuidesPainter::clampedFraction(guide.position) * (vertical ? w : h);
    // The widest line (an active guide's 2-point handle) with room for the fill's rounding.
    QList<QRectF> areas { CanvasGuidesPainter::lineRect(vertical, at, 4, w, h) };
    const QSizeF badge = CanvasGuidesPainter::badgeSize(CanvasGuidesPainter::badgeText(guide, s));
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

void CanvasGuidesOverlay::paint(QPainter& painter, double deviceScale) { m_painter.paint(painter, deviceScale, *this); }

} // namespace velotrine
