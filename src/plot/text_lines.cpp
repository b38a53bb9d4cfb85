#include "plot/text_lines.h"

std::vector<std::string> wrapLine(const Canvas& canvas, const std::string& line, double width) {
    std::vector<std::string> out;
    std::string current;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start + 1);
        if (end == std::string::npos) {
            end = line.size();
        }
        const std::string word = line.substr(start, end - start);
        if (!current.empty() && canvas.textWidth(current + word) > width) {
            out.push_back(current);
            current = word.substr(word.find_first_not_of(' ') == std::string::npos
                                      ? word.size()
                                      : word.find_first_not_of(' '));
        } else {
            current += word;
        }
        if (end == line.size()) {
            break;
        }
        start = end;
    }
    out.push_back(current);
    return out;
}

void writeWrappedLines(Canvas& canvas, const std::vector<std::string>& lines, double width,
                       double margin) {
    const double lineHeight = canvas.textHeight() * 1.25;
    double y = margin;
    for (const std::string& line : lines) {
        for (const std::string& part : wrapLine(canvas, line, width - 2 * margin)) {
            canvas.setTextPosition(margin, y);
            canvas.text(part);
            y += lineHeight;
        }
    }
}
