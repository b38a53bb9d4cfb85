#pragma once

#include <QWidget>

#include "ui/screen.h"

class QLabel;
class QTimer;
class Screens;

// The splash screen. It hides itself (it stays loaded until Exit) and opens the input screen
// when its timer fires the first time.
class Form1 : public QWidget, public Screen {
    Q_OBJECT

  public:
    static constexpr const char* kScreenName = "Form1";
    explicit Form1(Screens& screens);

    static constexpr int kDelayMs = 1500;

  private:
    void onTimer();

    Screens& screens_;
    QTimer* timer_ = nullptr;
};
