#pragma once

#include <QList>
#include <QQueue>

#include "ui/services.h"

// Services for tests: file dialogs answer from a queue (an empty string, or an empty queue, is a
// cancel); messages, printed pages and the end of the program are recorded.
class ScriptedServices : public Services {
  public:
    struct Message {
        QString title;
        QString text;
    };

    struct Question {
        QString title;
        QString text;
        QStringList buttons;
    };

    void queueFileName(const QString& name) { fileNames_.enqueue(name); }
    // The next question's answer, by button text; with none queued the last button is chosen,
    // as Escape would.
    void queueAnswer(const QString& button) { answers_.enqueue(button); }
    const QList<Question>& questions() const { return questions_; }
    const QList<Message>& messages() const { return messages_; }
    const QList<QImage>& printedPages() const { return pages_; }
    bool ended() const { return ended_; }
    void clearMessages() { messages_.clear(); }

    void message(QWidget*, const QString& title, const QString& text) override {
        messages_.append({title, text});
    }
    int ask(QWidget*, const QString& title, const QString& text,
            const QStringList& buttons) override {
        questions_.append({title, text, buttons});
        const QString answer = answers_.isEmpty() ? QString() : answers_.dequeue();
        const auto index = buttons.indexOf(answer);
        return index >= 0 ? static_cast<int>(index) : static_cast<int>(buttons.size()) - 1;
    }
    QString openFileName(QWidget*, const QString&, FileKind kind, const QString&) override {
        kinds_.append(kind);
        return next();
    }
    QString saveFileName(QWidget*, const QString&, FileKind kind, const QString&) override {
        kinds_.append(kind);
        return next();
    }
    // The kind of each file dialog asked for, in order.
    const QList<FileKind>& dialogKinds() const { return kinds_; }
    bool printPage(QWidget*, const QImage& page) override {
        pages_.append(page);
        return true;
    }
    void endProgram() override { ended_ = true; }

  private:
    QString next() { return fileNames_.isEmpty() ? QString() : fileNames_.dequeue(); }

    QQueue<QString> fileNames_;
    QQueue<QString> answers_;
    QList<FileKind> kinds_;
    QList<Question> questions_;
    QList<Message> messages_;
    QList<QImage> pages_;
    bool ended_ = false;
};
