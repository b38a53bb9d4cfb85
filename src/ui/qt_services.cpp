#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/services.h"

namespace {

// Draws the image as large as the page allows, keeping its proportions, in the top-left corner
// of the printable area. False when the printer (or the PDF file) could not be opened.
bool paintPage(QPrinter& printer, const QImage& page) {
    printer.setPageOrientation(page.width() > page.height() ? QPageLayout::Landscape
                                                            : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRect area = painter.viewport();
    const QSize size = page.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(area.topLeft(), size), page);
    return painter.end();
}

QString wrappableText(const QString& text) {
    // A path has no blanks to wrap at; a zero-width space after each separator lets the label
    // break it there instead of cutting it off.
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        out += c;
        if (c == u'/' || c == u'\\') {
            out += QChar(0x200B);
        }
    }
    return out;
}

int messageTextWidth(const QFontMetrics& metrics, const QString& title, const QString& text,
                     int available) {
    // As wide as the longest line needs, within half the screen; never narrower than the title
    // (a window manager would cut the title) nor than a comfortable minimum.
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int titleWidth = metrics.horizontalAdvance(title) + 120;
    const int limit = std::max(320, available / 2);
    return std::clamp(std::max(widest + 8, titleWidth), 280, limit);
}
QString fileFilter(FileKind kind) {
    const QString any = QStringLiteral(";;All files (*)");
    switch (kind) {
        case FileKind::Case:
            return QStringLiteral("KORVANIX case (*.case)") + any;
        case FileKind::Gauge:
            return QStringLiteral("Gauge data (*.txt *.csv *.dat *.asc)") + any;
        case FileKind::Image:
            return QStringLiteral("PNG image (*.png);;SVG image (*.svg)") + any;
        case FileKind::Pdf:
            return QStringLiteral("PDF document (*.pdf)") + any;
    }
    return any.mid(2);
}

QString defaultSuffix(FileKind kind) {
    switch (kind) {
        case FileKind::Case:
            return QStringLiteral("case");
        case FileKind::Gauge:
            return QStringLiteral("txt");
        case FileKind::Image:
            return QStringLiteral("png");
        case FileKind::Pdf:
            return QStringLiteral("pdf");
    }
    return {};
}

}  // namespace

int QtServices::ask(QWidget* parent, const QString& title, const QString& text,
                    const QStringList& buttons) {
    QDialog box(parent);
    box.setWindowTitle(title);
    box.setModal(true);
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(wrappableText(text), &box);
    label->setObjectName(QStringLiteral("messageText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QScreen* screen = parent != nullptr ? parent->screen() : QApplication::primaryScreen();
    const int available = screen != nullptr ? screen->availableGeometry().width() : 1024;
    label->setFixedWidth(messageTextWidth(label->fontMetrics(), title, text, available));
    layout->addWidget(label);
    auto* row = new QDialogButtonBox(&box);
    int chosen = buttons.isEmpty() ? 0 : static_cast<int>(buttons.size()) - 1;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = row->addButton(buttons[i], QDialogButtonBox::ActionRole);
        if (i == 0) {
            button->setDefault(true);
        }
        QObject::connect(button, &QPushButton::clicked, &box, [&box, &chosen, i] {
            chosen = i;
            box.accept();
        });
    }
    layout->addWidget(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
    return chosen;
}

void QtServices::message(QWidget* parent, const QString& title, const QString& text) {
    ask(parent, title, text, {QStringLiteral("OK")});
}

QtServices::QtServices() : programStartFolder_(QDir::currentPath()) {}

// The folder of the open case, else the last folder a dialog chose, else the folder the program
// was started from.
QString QtServices::startFolder(const QString& currentFile) const {
    if (!currentFile.isEmpty()) {
        const QFileInfo info(currentFile);
        if (info.absoluteDir().exists()) {
            return info.absolutePath();
        }
    }
    if (!lastFolder_.isEmpty() && QDir(lastFolder_).exists()) {
        return lastFolder_;
    }
    return programStartFolder_;
}

void QtServices::remember(const QString& chosen) {
    if (!chosen.isEmpty()) {
        lastFolder_ = QFileInfo(chosen).absolutePath();
    }
}

QString QtServices::openFileName(QWidget* parent, const QString& title, FileKind kind,
                                 const QString& currentFile) {
    const QString name =
        QFileDialog::getOpenFileName(parent, title, startFolder(currentFile), fileFilter(kind));
    remember(name);
    return name;
}

QString QtServices::saveFileName(QWidget* parent, const QString& title, FileKind kind,
                                 const QString& currentFile) {
    QFileDialog dialog(parent, title, startFolder(currentFile), fileFilter(kind));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix(kind));
    if (kind == FileKind::Case) {
        // The input screen asks itself, and only about a file other than the case's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (kind == FileKind::Case && QFileInfo(currentFile).suffix() == defaultSuffix(kind)) {
        dialog.selectFile(QFileInfo(currentFile).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    QString name = dialog.selectedFiles().constFirst();
    if (QFileInfo(name).suffix().isEmpty()) {
        name += QLatin1Char('.') + defaultSuffix(kind);
    }
    remember(name);
    return name;
}

bool QtServices::printPage(QWidget* parent, const QImage& page) {
    if (page.isNull()) {
        return false;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        if (paintPage(printer, page)) {
            return true;
        }
        message(parent, QStringLiteral("KORVANIX"),
                QStringLiteral("The page could not be sent to the printer %1.")
                    .arg(info.printerName()));
        return false;
    }

    // No printer on this machine: the page goes to a PDF file the user names.
    QString fileName = QFileDialog::getSaveFileName(parent, QStringLiteral("Print to PDF"),
                                                    QString(), QStringLiteral("PDF (*.pdf)"));
    if (fileName.isEmpty()) {
        return false;
    }
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QStringLiteral(".pdf");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    if (paintPage(printer, page)) {
        return true;
    }
    message(parent, QStringLiteral("KORVANIX"),
            QStringLiteral("The file %1 could not be written.").arg(fileName));
    return false;
}

void QtServices::endProgram() {
    QApplication::quit();
}
