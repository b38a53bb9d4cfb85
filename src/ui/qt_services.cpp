#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/services.h"

void QtServices::message(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtServices::openFileName(QWidget* parent, const QString& title) {
    return QFileDialog::getOpenFileName(parent, title);
}

QString QtServices::saveFileName(QWidget* parent, const QString& title) {
    return QFileDialog::getSaveFileName(parent, title);
}

bool QtServices::printPage(QWidget*, const QImage&) {
    return false;
}

void QtServices::endProgram() {
    QApplication::quit();
}
