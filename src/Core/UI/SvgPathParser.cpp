#include "Core/UI/SvgPathParser.h"

#include "Core/Utilities/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace velotrine {

namespace {

const QRegularExpression& tokenPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(([MmLlHhVvCcSsQqTtAaZz])|(-?(?:\d*\.\d+|\d+)(?:[eE][+-]?\d+)?))"));
    return pattern;
}

bool isCommand(const QString& token) { return token.size() == 1 && token.front().isLetter(); }

double vectorAngle(double ux, double uy, double vx, double vy)
{
    const double lengths = (ux * ux + uy * uy) * (vx * vx + vy * vy);
    if (!(lengths > 0))
        return 0;
    const double cosine = std::clamp((ux * vx + uy * vy) / std::sqrt(lengths), -1.0, 1.0);
    const double angle = std::acos(cosine);
    return ux * vy < uy * vx ? -angle : angle;
}

class Walker {
public:
    Walker(const QStringList& tokens, QPainterPath& path)
        : m_tokens(tokens)
        , m_path(path)
    {
    }

    void run()
    {
        QChar command = QLatin1Char('M');
        while (m_index < m_tokens.size()) {
            const QString& token = m_tokens[m_index];
            if (isCommand(token)) {
                command = token.front();
                ++m_index;
            } else if (command == QLatin1Char('Z') || command == QLatin1Char('z')) {
                ++m_index; // numbers after a close take no part
                continue;
            }
            runCommand(command);
        }
    }

private:
    bool atNumber() const { return m_index < m_tokens.size() && !isCommand(m_tokens[m_index]); }

    std::optional<double> readDouble()
    {
        if (!atNumber())
            return std::nullopt;
        const std::optional<double> value = parseCNumber(m_tokens[m_index]);
        if (value)
            ++m_index;
        return value;
    }

    std::optional<QPointF> readPoint()
    {
        const auto x = readDouble();
        if (!x)
            return std::nullopt;
        const auto y = readDouble();
        if (!y)
            return std::nullopt;
        return QPointF(*x, *y);
    }

    void ensureStarted()
    {
        if (!m_started) {
            m_path.moveTo(0, 0);
            m_started = true;
        }
    }

    void lineTo(QPointF point)
    {
        ensureStarted();
        m_path.lineTo(point);
        m_current = point;
    }

    void runCommand(QChar command)
    {
        const bool relative = command.isLower();
        const char letter = char(command.toUpper().toLatin1());
        bool firstGroup = true;
        if (letter == 'Z') {
            ensureStarted();
            m_path.closeSubpath();
            m_current = m_subpathStart;
            m_cubicReflection.reset();
            m_quadReflection.reset();
            return;
        }
        while (atNumber()) {
            const QPointF origin = relative ? m_current : QPointF();
            std::optional<QPointF> cubic;
            std::optional<QPointF> quad;
            switch (letter) {
            case 'M': {
                const auto point = readPoint();
                if (!point)
                    return;
                if (firstGroup) {
                    m_path.moveTo(*point + origin);
                    m_started = true;
                    m_current = m_subpathStart = *point + origin;
                } else {
                    lineTo(*point + origin);
                }
                break;
            }
            case 'L': {
                const auto point = readPoint();
                if (!point)
                    return;
                lineTo(*point + origin);
                break;
            }
            case 'H': {
                const auto x = readDouble();
                if (!x)
                    return;
                lineTo(QPointF(*x + origin.x(), m_current.y()));
                break;
            }
            case 'V': {
                const auto y = readDouble();
                if (!y)
                    return;
                lineTo(QPointF(m_current.x(), *y + origin.y()));
                break;
            }
            case 'C': {
                const auto c1 = readPoint();
                const auto c2 = c1 ? readPoint() : std::nullopt;
                const auto end = c2 ? readPoint() : std::nullopt;
                if (!end)
                    return;
                ensureStarted();
                m_path.cubicTo(*c1 + origin, *c2 + origin, *end + origin);
                cubic = *c2 + origin;
                m_current = *end + origin;
                break;
            }
            case 'S': {
                const auto c2 = readPoint();
                const auto end = c2 ? readPoint() : std::nullopt;
                if (!end)
                    return;
                const QPointF c1 = m_cubicReflection ? 2 * m_current - *m_cubicReflection : m_current;
                ensureStarted();
                m_path.cubicTo(c1, *c2 + origin, *end + origin);
                cubic = *c2 + origin;
                m_current = *end + origin;
                break;
            }
            case 'Q': {
                const auto control = readPoint();
                const auto end = control ? readPoint() : std::nullopt;
                if (!end)
                    return;
                ensureStarted();
                m_path.quadTo(*control + origin, *end + origin);
                quad = *control + origin;
                m_current = *end + origin;
                break;
            }
            case 'T': {
                const auto end = readPoint();
                if (!end)
                    return;
                const QPointF control = m_quadReflection ? 2 * m_current - *m_quadReflection : m_current;
                ensureStarted();
                m_path.quadTo(control, *end + origin);
                quad = control;
                m_current = *end + origin;
                break;
            }
            case 'A': {
                double operands[7];
                for (double& operand : operands) {
                    const auto value = readDouble();
                    if (!value)
                        return;
                    operand = *value;
                }
                const QPointF end = QPointF(operands[5], operands[6]) + origin;
                addEllipticalArc(end, operands[0], operands[1], operands[2], operands[3] != 0, operands[4] != 0);
                m_current = end;
                break;
            }
            default:
                // Not a command of the grammar: skip its numbers.
                ++m_index;
                break;
            }
            m_cubicReflection = cubic;
            m_quadReflection = quad;
            firstGroup = false;
        }
    }

    void addEllipticalArc(QPointF end, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep)
    {
        const double x0 = m_current.x();
        const double y0 = m_current.y();
        const double x = end.x();
        const double y = end.y();
        if (x0 == x && y0 == y)
            return;
        if (rx == 0 || ry == 0) {
            lineTo(end);
            return;
        }
        rx = std::abs(rx);
        ry = std::abs(ry);
        const double phi = rotationDegrees * std::numbers::pi / 180;
        const double c = std::cos(phi);
        const double s = std::sin(phi);
        const double dx = (x0 - x) / 2;
        const double dy = (y0 - y) / 2;
        const double x1p = c * dx + s * dy;
        const double y1p = c * dy - s * dx;
        const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double rx2 = rx * rx;
        const double ry2 = ry * ry;
        double k = std::sqrt(
            std::max(0.0, (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / (rx2 * y1p * y1p + ry2 * x1p * x1p)));
        if (largeArc == sweep)
            k = -k;
        const double cxp = k * rx * y1p / ry;
        const double cyp = -k * ry * x1p / rx;
        const double cx = c * cxp - s * cyp + (x0 + x) / 2;
        const double cy = s * cxp + c * cyp + (y0 + y) / 2;
        const double ux = (x1p - cxp) / rx;
        const double uy = (y1p - cyp) / ry;
        const double vx = (-x1p - cxp) / rx;
        const double vy = (-y1p - cyp) / ry;
        const double theta1 = vectorAngle(1, 0, ux, uy);
        double delta = vectorAngle(ux, uy, vx, vy);
        if (!sweep && delta > 0)
            delta -= 2 * std::numbers::pi;
        else if (sweep && delta < 0)
            delta += 2 * std::numbers::pi;
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(delta) || !std::isfinite(theta1)
            || !std::isfinite(rx) || !std::isfinite(ry)) {
            lineTo(end);
            return;
        }
        const int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2))));
        const double step = delta / segments;
        const double t = std::tan(step / 2);
        const double alpha = std::sin(step) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
        const auto point = [&](double theta) {
            return QPointF(cx + rx * c * std::cos(theta) - ry * s * std::sin(theta),
                cy + rx * s * std::cos(theta) + ry * c * std::sin(theta));
        };
        const auto derivative = [&](double theta) {
            return QPointF(-rx * c * std::sin(theta) - ry * s * std::cos(theta),
                -rx * s * std::sin(theta) + ry * c * std::cos(theta));
        };
        ensureStarted();
        for (int i = 0; i < segments; ++i) {
            const double a = theta1 + i * step;
            const double b = a + step;
            const QPointF to = i == segments - 1 ? end : point(b);
            m_path.cubicTo(point(a) + alpha * derivative(a), point(b) - alpha * derivative(b), to);
        }
    }

    const QStringList& m_tokens;
    QPainterPath& m_path;
    qsizetype m_index = 0;
    bool m_started = false;
    QPointF m_current;
    QPointF m_subpathStart;
    std::optional<QPointF> m_cubicReflection;
    std::optional<QPointF> m_quadReflection;
};

} // namespace

QStringList SvgPathParser::tokenize(const QString& data)
{
    QStringList tokens;
    auto matches = tokenPattern().globalMatch(data);
    while (matches.hasNext())
        tokens.append(matches.next().captured(0));
    return tokens;
}

void SvgPathParser::path(const QString& data, QPainterPath& into)
{
    const QStringList tokens = tokenize(data);
    if (tokens.isEmpty())
        return;
    Walker(tokens, into).run();
}

} // namespace velotrine
