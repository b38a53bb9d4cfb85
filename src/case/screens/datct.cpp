#include "case/screens/datct.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "case/case_record.h"
#include "case/gauge_import.h"
#include "ui/screens.h"

namespace {

constexpr qint64 kRepaintMs = 100;
constexpr std::int64_t kProgressEvery = 20000;  // pairs between looks at the clock

}  // namespace

datct::datct(Screens& screens) : screens_(screens), record_(screens.record()) {
    setWindowTitle(QStringLiteral("Importing Test Data"));
    setModal(false);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("No. of Test Data Pairs:"));
    Label2 = label("Label2", QString());
    Label2->setMinimumWidth(120);
    Label3 = label("Label3", QStringLiteral("Too Many Test Data Pairs:               Resizing"));
    Label4 = label("Label4", QString());
    Command1 = new QPushButton(QStringLiteral("Accept Data"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* count = new QHBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Label2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(Label4);
    layout->addWidget(Label3);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    Label3->hide();
    Label4->hide();
    Command1->hide();
}

bool datct::importFile(const QString& path) {
    Command1->hide();
    Label3->hide();
    Label4->hide();
    Label2->clear();
    show();

    QElapsedTimer clock;
    clock.start();
    const std::string file = path.toStdString();
    auto scan = countGaugePairs(
        file,
        [&](std::int64_t pairs) {
            if (clock.elapsed() >= kRepaintMs) {
                Label2->setText(QString::number(pairs));
                Label2->repaint();
                clock.restart();
            }
        },
        kProgressEvery);
    Result<GaugePoints> points = Result<GaugePoints>::failure(scan ? "" : scan.error());
    if (scan) {
        const GaugeScan& found = scan.value();
        Label2->setText(QString::number(found.pairs));
        if (found.headerLines > 0) {
            Label4->setText(QStringLiteral("Header lines skipped: %1").arg(found.headerLines));
            Label4->show();
        }
        Label3->setVisible(found.pairs > kMaxTestPoints);
        points = loadGaugePairs(file, found, record_.testMinutes == 1);
    }
    if (!points) {
        hide();
        screens_.services().message(this, QStringLiteral("KORVANIX Input Error"),
                                    QString::fromStdString(points.error()));
        return false;
    }
    assignTestPoints(record_, points.value());
    Command1->show();
    return true;
}
