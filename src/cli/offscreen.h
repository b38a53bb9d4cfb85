#pragma once

#include <QGuiApplication>
#include <memory>

// The application object the commands that draw need, on the offscreen platform (no display);
// the platform's start-up notes are kept off stderr.
std::unique_ptr<QGuiApplication> offscreenApplication();
