#include "ui/plot_box.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

PlotBox::PlotBox(QWidget* surface, QWidget* parent, double aspect)
    : QWidget(parent), surface_(surface), aspect_(aspect) {
    surface_->setParent(this);
    surface_->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    setSizePolicy(policy);
    follow();
}

void PlotBox::holdHidden(bool hold) {
    held_ = hold;
    follow();
}

QSize PlotBox::sizeHint() const {
    return {520, static_cast<int>(std::lround(520 / aspect_))};
}

QSize PlotBox::minimumSizeHint() const {
    const QSize least = surface_->minimumSize();
    return least.isEmpty() ? QSize(260, static_cast<int>(std::lround(260 / aspect_))) : least;
}

void PlotBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool PlotBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_ &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        follow();
    }
    return QWidget::eventFilter(watched, event);
}

void PlotBox::place() {
    const int w = width();
    const int h = height();
    int sw = w;
    int sh = static_cast<int>(std::lround(w / aspect_));
    if (sh > h) {
        sh = h;
        sw = static_cast<int>(std::lround(h * aspect_));
    }
    surface_->setGeometry((w - sw) / 2, 0, std::max(sw, 1), std::max(sh, 1));
}

void PlotBox::follow() {
    // A new widget counts as hidden until its window is shown; only an explicit hide() counts.
    const bool surfaceHidden =
        surface_->isHidden() && surface_->testAttribute(Qt::WA_WState_ExplicitShowHide);
    setVisible(!held_ && !surfaceHidden);
}
