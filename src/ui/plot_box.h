#pragma once

#include <QWidget>

// Holds one plot surface at the shape of the plots' user scale (130 units wide, 80 high), as
// large as fits and centred, so a log cycle is as long across as up. The box shows and hides
// with its surface unless it is held hidden.
class PlotBox : public QWidget {
  public:
    PlotBox(QWidget* surface, QWidget* parent, double aspect = 130.0 / 80.0);

    QWidget* surface() const { return surface_; }
    // While held hidden the box stays hidden whatever its surface does; released, it follows the
    // surface again.
    void holdHidden(bool hold);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void follow();

    QWidget* surface_;
    double aspect_;
    bool held_ = false;
};
