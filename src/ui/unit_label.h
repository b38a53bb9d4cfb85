#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <utility>

// A caption such as "Net Pay        ft.": the text is kept exactly as given, but it is drawn as
// the name on the left and the unit on the right, so that units line up against their boxes
// whatever the font.
class UnitLabel : public QLabel {
  public:
    enum class Split {
        AtWideGap,  // the unit follows the last run of two or more blanks
        AtLastWord,
        None,
    };

    UnitLabel(const QString& text, Split split, QWidget* parent)
        : QLabel(text, parent), split_(split) {}

    QSize sizeHint() const override {
        const auto [name, unit] = parts();
        const QFontMetrics fm = fontMetrics();
        int width = fm.horizontalAdvance(name);
        if (!unit.isEmpty()) {
            width += kGap + fm.horizontalAdvance(unit);
        }
        const QMargins m = contentsMargins();
        return {width + m.left() + m.right() + 2, fm.height() + m.top() + m.bottom() + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        const QRect r = contentsRect();
        const auto [name, unit] = parts();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
        if (!unit.isEmpty()) {
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, unit);
        }
    }

  private:
    static constexpr int kGap = 12;

    std::pair<QString, QString> parts() const {
        const QString t = text().trimmed();
        int cut = -1;
        if (split_ == Split::AtWideGap) {
            cut = t.lastIndexOf(QStringLiteral("  "));
        } else if (split_ == Split::AtLastWord) {
            cut = t.lastIndexOf(QLatin1Char(' '));
        }
        if (cut < 0) {
            return {t.simplified(), QString()};
        }
        return {t.left(cut).simplified(), t.mid(cut).trimmed()};
    }

    Split split_;
};

// A unit caption named for tests and people, split at its last run of blanks.
inline UnitLabel* unitLabel(const char* name, const char* caption, QWidget* parent) {
    auto* label = new UnitLabel(QString::fromUtf8(caption), UnitLabel::Split::AtWideGap, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}
