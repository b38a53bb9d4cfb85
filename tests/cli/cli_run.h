#pragma once

#include <string>
#include <vector>

// Runs the built korvanix-cli as a script would, without a display: QT_QPA_PLATFORM, DISPLAY
// and WAYLAND_DISPLAY are taken out of its environment.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};
CliRun runCli(const std::vector<std::string>& args, const std::string& workingDir = {});

// The shortest decimal text that reads back as the same double.
std::string exactText(double v);

std::string sourceFile(const std::string& relative);
