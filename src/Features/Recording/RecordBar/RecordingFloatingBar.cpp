#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarErrorPanel.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarRailButton.h"
#include "Features/Recording/RecordBar/RecordBarRecordControl.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QEasingCurve>
#include <QPropertyAnimation>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

namespace {

constexpr double kShadowOpacity = 0.18;
constexpr int kShadowBlur = 22;
constexpr QPoint kShadowOffset(0, 10);

// A box blur run three times in each direction: close to a Gaussian of the radius.
void blurAlpha(QImage& image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    const int box = std::max(1, radius / 3);
    std::vector<int> line(std::max(width, height));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                line[x] = row[x];
            int sum = 0;
            for (int x = -box; x <= box; ++x)
                sum += line[std::clamp(x, 0, width - 1)];
            for (int x = 0; x < width; ++x) {
                row[x] = uchar(sum / (2 * box + 1));
                sum += line[std::min(x + box + 1, width - 1)] - line[std::max(x - box, 0)];
            }
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y)
                line[y] = image.scanLine(y)[x];
            int sum = 0;
            for (int y = -box; y <= box; ++y)
                sum += line[std::clamp(y, 0, height - 1)];
            for (int y = 0; y < height; ++y) {
                image.scanLine(y)[x] = uchar(sum / (2 * box + 1));
                sum += line[std::min(y + box + 1, height - 1)] - line[std::max(y - box, 0)];
            }
        }
    }
}

} // namespace

RecordingFloatingBar::RecordingFloatingBar(bool composited, RecordBarModel* model, QWidget* parent)
    : QWidget(parent)
    , m_composited(composited)
    , m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground, composited);
    m_columns = new QHBoxLayout(this);
    m_columns->setSizeConstraint(QLayout::SetNoConstraint);
    m_columns->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_columns->setSpacing(0);
    m_rail = new RecordBarSourceRail(this);
    m_columns->addWidget(m_rail, 0, Qt::AlignTop);
    m_sideSlot = new QHBoxLayout;
    m_sideSlot->setContentsMargins(0, 0, 0, 0);
    m_columns->addLayout(m_sideSlot);
    m_columns->addStretch(1);
    m_errorColumn = new QWidget(this);
    auto* errorPadding = new QVBoxLayout(m_errorColumn);
    errorPadding->setContentsMargins(0, 12, 12, 0);
    m_errorPanel = new RecordBarErrorPanel(m_errorColumn);
    errorPadding->addWidget(m_errorPanel);
    errorPadding->addStretch(1);
    m_errorColumn->hide();
    m_columns->addWidget(m_errorColumn, 0, Qt::AlignTop);
    if (m_model) {
        m_model->setParent(this);
        connect(m_rail, &RecordBarSourceRail::sourceClicked, m_model, &RecordBarModel::selectSource);
        connect(m_rail, &RecordBarSourceRail::optionClicked, m_model, &RecordBarModel::toggleOption);
        connect(m_rail, &RecordBarSourceRail::closeClicked, m_model, &RecordBarModel::closeBar);
        RecordBarRecordControl* control = m_rail->recordControl();
        connect(control, &RecordBarRecordControl::startClicked, m_model, &RecordBarModel::startRecording);
        connect(control, &RecordBarRecordControl::stopClicked, m_model, &RecordBarModel::stopRecording);
        connect(m_model, &RecordBarModel::elapsedChanged, control, [this, control] {
            control->setTime(RecordBarModel::timeString(m_model->elapsed()));
            control->setFrameCounts(m_model->frameCountsText());
        });
        installShortcuts();
        connect(m_model, &RecordBarModel::changed, this, &RecordingFloatingBar::refresh);
        connect(m_errorPanel, &RecordBarErrorPanel::dismissed, m_model, [this] { m_model->setBanner(std::nullopt); });
        refresh();
    }
}

void RecordingFloatingBar::refresh()
{
    if (!m_model)
        return;
    for (const SourcePanel panel : { SourcePanel::screen, SourcePanel::window, SourcePanel::area, SourcePanel::device })
        m_rail->setSourceActive(panel, m_model->isSourceActive(panel));
    for (const RecordBarOption option : { RecordBarOption::microphone, RecordBarOption::systemAudio,
             RecordBarOption::webcam, RecordBarOption::clickSounds, RecordBarOption::typingSounds })
        m_rail->setOptionOn(option, m_model->isOptionOn(option));
    m_rail->setRecording(m_model->isRecording());
    // Where no device screen can be recorded the device source stays in place, disabled, with why.
    RecordBarRailButton* device = m_rail->sourceButton(SourcePanel::device);
    const std::optional<QString> noDevices = m_model->deviceUnavailableReason();
    device->setEnabled(!noDevices);
    device->setHelp(noDevices.value_or(RecordBarStrings::recordDevice()));
    const std::optional<SourcePanel> open = m_model->openPanel();
    if (m_side && (!open || m_side->panel() != *open)) {
        m_side->hide();
        m_side->deleteLater();
        m_side = nullptr;
    }
    if (open && !m_side) {
        m_side = new RecordBarSidePanel(*m_model, *open, this);
        m_sideSlot->addWidget(m_side);
    } else if (m_side) {
        m_side->refresh();
    }
    RecordBarRecordControl* control = m_rail->recordControl();
    control->setControl(m_model->recordControl());
    control->setStartEnabled(m_model->canStart());
    control->setTime(RecordBarModel::timeString(m_model->elapsed()));
    control->setFrameCounts(m_model->frameCountsText());
    showBanner(m_model->banner());
    fadeTo(m_model->opacity());
}

void RecordingFloatingBar::installShortcuts()
{
    // Return starts a recording while the panel has the focus, unless a text field of the
    // bar holds it (the crop fields take their own Return).
    for (const int key : { int(Qt::Key_Return), int(Qt::Key_Enter) }) {
        auto* start = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(start, &QShortcut::activated, m_model, [this] {
            if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                return;
            m_model->startRecording();
        });
    }
    // While the stop hotkey is armed it takes the chord itself, so one press stops once.
    auto* stop
        = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(stop, &QShortcut::activated, m_model, [this] {
        if (m_model->isRecording() && !m_model->isStopHotkeyArmed())
            m_model->stopRecording();
    });
}

void RecordingFloatingBar::showBanner(const std::optional<QString>& message)
{
    if (message)
        m_errorPanel->setMessage(*message);
    m_errorColumn->setVisible(message.has_value());
}

void RecordingFloatingBar::fadeTo(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    QWidget* panel = window();
    if (panel == this || !panel->isVisible()) {
        panel->setWindowOpacity(opacity);
        return;
    }
    auto* fade = new QPropertyAnimation(panel, "windowOpacity", this);
    fade->setDuration(160);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(opacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void RecordingFloatingBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the panel has been sized, placed and shown, so the first placement is collapsed.
    if (m_appeared || !m_model)
        return;
    m_appeared = true;
    window()->setWindowOpacity(m_opacity); // the panel may still be faded from the last bar
    m_model->appear();
}

void RecordingFloatingBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_model)
        m_model->setPointerOverBar(true);
}

void RecordingFloatingBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_model)
        m_model->setPointerOverBar(false);
}

QSize RecordingFloatingBar::sizeHint() const
{
    // The columns' own sizes, padded; the panel controller decides the rest.
    const QSize rail = m_rail->sizeHint();
    int width = RecordBarSourceRail::kWidth + 2 * kPadding;
    int height = rail.height();
    if (m_side) {
        width += m_side->width();
        height = std::max(height, m_side->sizeHint().height());
    }
    if (m_errorColumn->isVisibleTo(this))
        width += m_errorColumn->sizeHint().width();
    return { width, height + 2 * kPadding };
}

const QImage& RecordingFloatingBar::shadowFor(QSize size)
{
    if (m_shadowSize == size && !m_shadow.isNull())
        return m_shadow;
    m_shadowSize = size;
    m_shadow = QImage(size, QImage::Format_Alpha8);
    m_shadow.fill(0);
    {
        QPainter painter(&m_shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * kShadowOpacity))));
        const QRectF card = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(kPadding, kPadding, -kPadding, -kPadding);
        painter.drawRoundedRect(card.translated(kShadowOffset), kCardRadius, kCardRadius);
    }
    blurAlpha(m_shadow, kShadowBlur / 2);
    m_shadow = m_shadow.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return m_shadow;
}

void RecordingFloatingBar::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_composited) {
        const QImage& shadow = shadowFor(size());
        painter.drawImage(0, 0, shadow);
    }
    const QRectF card = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    painter.fillPath(shape, palette.surface);
    QPainterPath border;
    border.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
    painter.setPen(QPen(palette.hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
}

void RecordingFloatingBar::mousePressEvent(QMouseEvent* event)
{
    if (!m_dragger.press(this, event))
        QWidget::mousePressEvent(event);
}

void RecordingFloatingBar::mouseMoveEvent(QMouseEvent* event) { m_dragger.move(this, event); }

void RecordingFloatingBar::mouseReleaseEvent(QMouseEvent*) { m_dragger.release(); }

} // namespace velotrine

#include "moc_RecordingFloatingBar.cpp"
