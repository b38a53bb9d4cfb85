#pragma once

// The screens that offscreen screen tests run on (qt_test_main.cpp), side by side: the first is
// the primary screen, where windows open unless a test places them elsewhere.

#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>

namespace testscreens {

struct Desk {
    const char* name;
    QRect geometry;
};

inline constexpr int kDesks = 4;
inline const Desk kDesk[kDesks] = {
    {"desktop", QRect(0, 0, 1920, 1080)},
    {"laptop", QRect(1920, 0, 1366, 768)},
    {"netbook", QRect(3286, 0, 1024, 600)},
    {"large", QRect(4310, 0, 2560, 1440)},
};

// The offscreen platform's configuration file for those screens, window frames included.
inline QByteArray offscreenConfig() {
    QByteArray json = R"({"windowFrameMargins": true, "screens": [)";
    for (int i = 0; i < kDesks; ++i) {
        const QRect& g = kDesk[i].geometry;
        json += QStringLiteral(R"(%1{"name": "%2", "x": %3, "y": %4, "width": %5, "height": %6, )"
                               R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                    .arg(i == 0 ? "" : ", ")
                    .arg(QString::fromLatin1(kDesk[i].name))
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .toLatin1();
    }
    return json + "]}";
}

// The screen of that name; nullptr when the tests run on another platform.
inline QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == QLatin1String(name)) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace testscreens
