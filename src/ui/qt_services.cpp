#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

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

}  // namespace

void QtServices::message(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // A short text would make the box narrower than its own title.
    box.setStyleSheet(QStringLiteral("QLabel { min-width: 280px; }"));
    box.exec();
}

QString QtServices::openFileName(QWidget* parent, const QString& title) {
    return QFileDialog::getOpenFileName(parent, title);
}

QString QtServices::saveFileName(QWidget* parent, const QString& title) {
    return QFileDialog::getSaveFileName(parent, title);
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
