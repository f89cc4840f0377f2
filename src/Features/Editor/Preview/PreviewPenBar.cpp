#include "Features/Editor/Preview/PreviewPenBar.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace velotrine {

namespace {

QFont captionFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The mini control size; never the keyboard focus.
template <typename Button> QAbstractButton* miniButton(const QString& title, QWidget* parent)
{
    auto* button = new Button(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPointSizeF(9);
    button->setFont(font);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

// The borderless style: the title alone, in the accent colour.
QAbstractButton* borderlessButton(const QString& title, QWidget* parent)
{
    auto* button = static_cast<QPushButton*>(miniButton<QPushButton>(title, parent));
    button->setFlat(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, VelotrineChromeContext::palette().controlAccent);
    button->setPalette(palette);
    return button;
}

} // namespace

// The label is painted, as plain text.
class PreviewPenBar::Label final : public QWidget {
public:
    explicit Label(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setText(const QString& text)
    {
        m_text = text;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        return QFontMetricsF(captionFont(font())).size(Qt::TextSingleLine, m_text).toSize() + QSize(2, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(captionFont(font()));
        painter.setPen(VelotrineChromeContext::palette().primaryLabel);
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
};

PreviewPenBar::PreviewPenBar(QWidget* parent)
    : QWidget(parent)
    , m_label(new Label(this))
    , m_finish(miniButton<VelotrineProminentButton>(QStringLiteral("Finish"), this))
    , m_close(miniButton<VelotrineSecondaryButton>(QStringLiteral("Close + Fill"), this))
    , m_cancel(borderlessButton(QStringLiteral("Cancel"), this))
{
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(m_label);
    row->addWidget(m_finish);
    row->addWidget(m_close);
    row->addWidget(m_cancel);
    connect(m_finish, &QAbstractButton::clicked, this, [this] {
        if (m_onFinish)
            m_onFinish();
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    setPointCount(0);
}

QString PreviewPenBar::labelFor(int count)
{
    if (count == 0)
        return QStringLiteral("Pen · click or drag for curves");
    return QStringLiteral("Pen · %1 pts · drag for curves").arg(count);
}

void PreviewPenBar::setPointCount(int count)
{
    m_count = count;
    m_label->setText(labelFor(count));
    m_finish->setVisible(count >= 2);
    m_close->setVisible(count >= 2);
    adjustSize();
}

void PreviewPenBar::setCallbacks(
    std::function<void()> finish, std::function<void()> close, std::function<void()> cancel)
{
    m_onFinish = std::move(finish);
    m_onClose = std::move(close);
    m_onCancel = std::move(cancel);
}

void PreviewPenBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The material becomes a translucent fill of the window colour: nothing blurs behind.
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QColor material = palette.elevated;
    material.setAlphaF(0.92f);
    painter.setPen(QPen(palette.hairline, 1));
    painter.setBrush(material);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

} // namespace velotrine

#include "moc_PreviewPenBar.cpp"
