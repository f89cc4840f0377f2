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
#include <QPixmap>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <cmath>

namespace velotrine {

namespace {

constexpr int kShadowRoom = 12; // below the card, where its shadow falls
constexpr int kShadowSide = 8; // beside the card
constexpr int kShadowBlur = 8;
constexpr int kSymbolSize = 13;

// The card paints its own soft shadow (black at 0.12, blur 8, 3 down): a graphics
// effect here would nest inside the banner's opacity effect, which Qt cannot paint. For the
// same reason it paints the text being replaced, fading out under the new one.
class NoticeCard : public QWidget {
public:
    using QWidget::QWidget;

    QRectF cardRect() const { return QRectF(rect()).adjusted(kShadowSide, 0, -kShadowSide, -kShadowRoom); }

    void setFormerText(const QPixmap& picture, QPoint at)
    {
        m_former = picture;
        m_formerAt = at;
        m_formerOpacity = 1;
        update();
    }
    void setFormerTextOpacity(qreal opacity)
    {
        m_formerOpacity = opacity;
        update();
    }
    void dropFormerText()
    {
        m_former = QPixmap();
        update();
    }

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
        if (!m_former.isNull()) {
            painter.setOpacity(m_formerOpacity);
            painter.drawPixmap(m_formerAt, m_former);
        }
    }

private:
    QPixmap m_former;
    QPoint m_formerAt;
    qreal m_formerOpacity = 1;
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

// The label's text alone, on transparent pixels (grab() would paint the window colour under it).
QPixmap textPicture(QLabel& label)
{
    const qreal ratio = label.devicePixelRatioF();
    QPixmap picture(label.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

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
    // At rest the label is as high as its text; while the card grows to a longer text, the
    // new text is revealed from the top rather than cut at both edges.
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    const bool wasPresented = m_presented;
    // A new text on the resting banner cross-fades in while the card takes its new height; one
    // arriving while the banner slides in simply rides along.
    const bool changesText = wasPresented && text != m_text && isVisible()
        && (!m_animation || m_animation->state() != QAbstractAnimation::Running);
    const QPixmap formerText = changesText ? textPicture(*m_label) : QPixmap();
    const QPoint formerAt = m_label->pos();
    const int formerHeight = height();
    m_text = text;
    setAccessibleName(text);
    m_presented = true;
    relayout();
    raise();
    show();
    if (!wasPresented)
        animate(true);
    else if (changesText)
        animateTextChange(formerText, formerAt, formerHeight);
}

void TransientNoticeBanner::dismiss()
{
    if (!m_presented)
        return;
    m_presented = false;
    animate(false);
}

void TransientNoticeBanner::startAnimation()
{
    if (m_animation)
        m_animation->stop();
    delete m_animation;
    endTextChange();
    m_animation = new QParallelAnimationGroup(this);
}

void TransientNoticeBanner::animateTextChange(const QPixmap& formerText, QPoint formerAt, int formerHeight)
{
    startAnimation();
    auto* card = static_cast<NoticeCard*>(m_card);
    card->setFormerText(formerText, formerAt);
    const int newHeight = restingGeometry().height();
    auto* change = new QVariantAnimation(m_animation);
    change->setDuration(kAnimationMs);
    change->setEasingCurve(QEasingCurve::OutCubic);
    change->setStartValue(0.0);
    change->setEndValue(1.0);
    connect(change, &QVariantAnimation::valueChanged, this, [this, card, formerHeight, newHeight](const QVariant& at) {
        const qreal t = at.toReal();
        card->setFormerTextOpacity(1 - t);
        setTextOpacity(t);
        const int shown = int(std::lround(formerHeight + (newHeight - formerHeight) * t));
        resize(width(), shown);
        m_card->resize(m_card->width(), shown);
    });
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        endTextChange();
        relayout();
    });
    m_animation->start();
}

void TransientNoticeBanner::endTextChange()
{
    static_cast<NoticeCard*>(m_card)->dropFormerText();
    setTextOpacity(1);
}

void TransientNoticeBanner::setTextOpacity(qreal opacity)
{
    if (m_textOpacity == opacity)
        return;
    m_textOpacity = opacity;
    applyPalette();
}

void TransientNoticeBanner::animate(bool in)
{
    startAnimation();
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
    labelPalette.setColor(QPalette::WindowText, withOpacity(VelotrineChromeContext::primaryLabel(), m_textOpacity));
    m_label->setPalette(labelPalette);
}

} // namespace velotrine

#include "moc_TransientNoticeBanner.cpp"
