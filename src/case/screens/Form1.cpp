#include "case/screens/Form1.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "case/screens/inp.h"
#include "ui/screens.h"

namespace {

// A stylised log-log diagnostic plot: pressure change rising out of the unit-slope storage
// line, the derivative with its storage hump settling on the radial-flow plateau.
QPixmap diagnosticPicture() {
    const int w = 300;
    const int h = 190;
    QPixmap pixmap(w, h);
    pixmap.fill(QColor(250, 250, 246));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF frame(28, 12, w - 44, h - 40);
    const int decadesX = 4;
    const int decadesY = 3;
    p.setPen(QPen(QColor(215, 215, 210), 1));
    for (int d = 0; d < decadesX; ++d) {
        for (int k = 1; k <= 9; ++k) {
            const double x = frame.left() + frame.width() * (d + std::log10(k)) / decadesX;
            p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        }
    }
    for (int d = 0; d < decadesY; ++d) {
        for (int k = 1; k <= 9; ++k) {
            const double y = frame.bottom() - frame.height() * (d + std::log10(k)) / decadesY;
            p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        }
    }
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.drawRect(frame);

    // u runs over the log of time in decades, v is the log of the value in decades.
    auto toPoint = [&](double u, double v) {
        return QPointF(frame.left() + frame.width() * u / decadesX,
                       frame.bottom() - frame.height() * v / decadesY);
    };
    QPainterPath pressure;
    QPainterPath derivative;
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const double u = decadesX * i / double(steps);
        const double t = std::pow(10.0, u - 1.0);
        // Storage then radial flow: dp ~ t early, ~ log t late, with a smooth blend.
        const double storage = t;
        const double radial = 1.0 + 1.15 * std::log(1.0 + t);
        const double dp = 1.0 / (1.0 / storage + 1.0 / radial);
        const double hump = 1.6 * std::exp(-std::pow((u - 1.35) / 0.45, 2));
        const double deriv = 1.0 / (1.0 / (0.9 * t) + 1.0 / (0.55 + hump));
        const QPointF a = toPoint(u, 0.9 + std::log10(dp));
        const QPointF b = toPoint(u, 0.9 + std::log10(deriv));
        if (i == 0) {
            pressure.moveTo(a);
            derivative.moveTo(b);
        } else {
            pressure.lineTo(a);
            derivative.lineTo(b);
        }
    }
    p.setClipRect(frame);
    p.setPen(QPen(QColor(0, 0, 255), 2.5));
    p.drawPath(pressure);
    p.setPen(QPen(QColor(255, 0, 0), 2.5));
    p.drawPath(derivative);
    p.setPen(QPen(QColor(0, 140, 0), 1.5, Qt::DashLine));
    p.drawLine(toPoint(0.0, 0.1), toPoint(1.6, 1.7));
    p.setClipping(false);

    p.setPen(QColor(60, 60, 60));
    QFont small = p.font();
    small.setPointSizeF(8);
    p.setFont(small);
    p.drawText(QRectF(frame.left(), frame.bottom() + 4, frame.width(), 16), Qt::AlignCenter,
               QStringLiteral("log \u0394t"));
    p.save();
    p.translate(12, frame.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60, -8, 120, 16), Qt::AlignCenter, QStringLiteral("log \u0394p, \u0394p'"));
    p.restore();
    return pixmap;
}

}  // namespace

Form1::Form1(Screens& screens) : screens_(screens) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("KORVANIX"));

    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Raised);
    picture->setLineWidth(2);
    picture->setStyleSheet(QStringLiteral("#Picture1 { background: rgb(32, 58, 96); }"));

    auto* image = new QLabel(picture);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(diagnosticPicture());
    image->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(QStringLiteral("KORVANIX"), picture);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    titleFont.setPointSize(26);
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::PercentageSpacing, 115);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white;"));

    auto* credit = new QLabel(
        QStringLiteral("Pressure-transient analysis for oil, gas and water wells"), picture);
    credit->setObjectName(QStringLiteral("Label2"));
    credit->setAlignment(Qt::AlignCenter);
    credit->setStyleSheet(QStringLiteral("color: rgb(210, 225, 245);"));

    auto* inner = new QVBoxLayout(picture);
    inner->setContentsMargins(24, 20, 24, 20);
    inner->setSpacing(12);
    inner->addWidget(title);
    inner->addWidget(image);
    inner->addWidget(credit);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(picture);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, &Form1::onTimer);
    timer_->start();
}

void Form1::onTimer() {
    hide();
    timer_->stop();
    screens_.open(QStringLiteral("inp"));
    const QString caseFile = screens_.takeStartCase();
    if (auto* input = screens_.find<inp>(); input != nullptr && !caseFile.isEmpty()) {
        input->openStartCase(caseFile);
    }
}
