#include "App/DesignSystem/TransientNoticeBanner.h"

#include "App/DesignSystem/FitText.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace velotrine {

namespace {

constexpr int kShadowRoom = 12; // below the card, where its shadow falls
constexpr int kShadowSide = 8; // beside the card
constexpr int kShadowBlur = 8;
constexpr int kSymbolSize = 13;

// The card paints its own soft shadow (black at 0.12, blur 8, 3 down): a graphics
// effect here would nest inside the banner's opacity effect, which Qt cannot paint.
class NoticeCard : public QWidget {
public:
    using QWidget::QWidget;

    QRectF cardRect() const { return QRectF(rect()).adjusted(kShadowSide, 0, -kShadowSide, -kShadowRoom); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF shadow = cardRect().translated(0, 3);
        for (int step = kShadowBlur; step >= 1; --step) {
            const qreal grow = step - kShadowBlur / 2.0;
            painter.setBrush(withOpacity(Qt::black, 0.12 / kShadowBlur * 1.6 * (1 - step / qreal(kShadowBlur + 1))));
            painter.drawRoundedRect(shadow.adjusted(-grow, -grow, grow, grow), 10 + grow, 10 + grow);
        }
        painter.setPen(QPen(palette.hairline, 1));
        // No blur without a compositor: a nearly opaque surface stands in for the material.
        painter.setBrush(withOpacity(palette.elevated, 0.97));
        painter.drawRoundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

class InfoSymbol : public QWidget {
public:
    explicit InfoSymbol(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kSymbolSize + 2, kSymbolSize + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SystemSymbol::paint(painter, SystemSymbol::Name::infoCircleFill, rect(), kSymbolSize,
            SystemSymbol::Weight::semibold, VelotrineChromeContext::palette().controlAccent);
    }
};

} // namespace

TransientNoticeBanner::TransientNoticeBanner(QWidget* page)
    : QWidget(page)
    , m_page(page)
    , m_card(new NoticeCard(this))
    , m_symbol(new InfoSymbol(m_card))
    , m_label(new QLabel(m_card))
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setGraphicsEffect(m_opacity);

    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(VelotrineTheme::bodyFont());
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(kShadowSide + 14, 10, kShadowSide + 14, kShadowRoom + 10);
    row->setSpacing(8);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1);

    page->installEventFilter(this);
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        applyPalette();
        m_card->update();
    });
    hide();
}

QString TransientNoticeBanner::displayedText() const { return m_label->text(); }

QRect TransientNoticeBanner::restingGeometry() const
{
    const int width = std::max(0, m_page->width());
    const int cardWidth = std::max(0, width - 2 * kSideMargin + 2 * kShadowSide);
    const int height = m_card->layout()->hasHeightForWidth() ? m_card->layout()->heightForWidth(cardWidth)
                                                             : m_card->sizeHint().height();
    return QRect(0, kTopOffset, width, height);
}

void TransientNoticeBanner::relayout()
{
    const int cardWidth = std::max(0, m_page->width() - 2 * kSideMargin);
    const qreal textWidth = cardWidth - 28 - m_symbol->width() - 8;
    m_label->setText(cutToLines(m_label->font(), m_text, textWidth, 2));
    const QRect resting = restingGeometry();
    m_card->setGeometry(kSideMargin - kShadowSide, 0, cardWidth + 2 * kShadowSide, resting.height());
    if (!m_animation || m_animation->state() != QAbstractAnimation::Running)
        setGeometry(m_presented ? resting : resting.translated(0, -resting.bottom()));
    else
        resize(resting.size());
}

void TransientNoticeBanner::present(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    const bool wasPresented = m_presented;
    m_presented = true;
    relayout();
    raise();
    show();
    if (!wasPresented)
        animate(true);
}

void TransientNoticeBanner::dismiss()
{
    if (!m_presented)
        return;
    m_presented = false;
    animate(false);
}

void TransientNoticeBanner::animate(bool in)
{
    if (m_animation)
        m_animation->stop();
    delete m_animation;
    m_animation = new QParallelAnimationGroup(this);
    const QRect resting = restingGeometry();
    const QPoint hidden = resting.topLeft() - QPoint(0, resting.bottom());
    auto* slide = new QPropertyAnimation(this, "pos", m_animation);
    slide->setDuration(kAnimationMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(in ? hidden : pos());
    slide->setEndValue(in ? resting.topLeft() : hidden);
    auto* fade = new QPropertyAnimation(m_opacity, "opacity", m_animation);
    fade->setDuration(kAnimationMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(in ? 0.0 : m_opacity->opacity());
    fade->setEndValue(in ? 1.0 : 0.0);
    if (!in)
        connect(m_animation, &QAbstractAnimation::finished, this, [this] {
            if (!m_presented)
                hide();
        });
    m_animation->start();
}

bool TransientNoticeBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Resize && m_presented)
        relayout();
    if (watched == m_page && event->type() == QEvent::ChildAdded && m_presented)
        raise();
    return QWidget::eventFilter(watched, event);
}

void TransientNoticeBanner::applyPalette()
{
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, VelotrineChromeContext::primaryLabel());
    m_label->setPalette(labelPalette);
}

} // namespace velotrine

#include "moc_TransientNoticeBanner.cpp"
