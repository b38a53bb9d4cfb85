#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

// What a file dialog looks for: it sets the filter, and Save adds the kind's extension.
enum class FileKind { Case, Gauge, Image, Pdf };

// Everything that leaves the program or waits for the user outside a screen: modal messages,
// file dialogs, printing and the end of the program. Screens never call the toolkit for these.
class Services {
  public:
    virtual ~Services() = default;

    // A modal message with one OK button.
    virtual void message(QWidget* parent, const QString& title, const QString& text) = 0;
    // A modal question with the given buttons, the first the default; returns the index of the
    // one chosen. Escape and the close box choose the last, which must be the harmless one.
    virtual int ask(QWidget* parent, const QString& title, const QString& text,
                    const QStringList& buttons) = 0;
    // The chosen file name, or an empty string when the user cancels. `currentFile` is the open
    // case's file (may be empty): the dialog starts in its folder.
    virtual QString openFileName(QWidget* parent, const QString& title, FileKind kind,
                                 const QString& currentFile) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, FileKind kind,
                                 const QString& currentFile) = 0;
    // Prints one page showing the image; returns false when nothing was printed.
    virtual bool printPage(QWidget* parent, const QImage& page) = 0;
    // Ends the program at once.
    virtual void endProgram() = 0;
};

// The desktop implementation: a message dialog sized to its text, QFileDialog, QPrinter (a PDF file
// when there is no default printer) and QApplication::quit.
class QtServices : public Services {
  public:
    void message(QWidget* parent, const QString& title, const QString& text) override;
    int ask(QWidget* parent, const QString& title, const QString& text,
            const QStringList& buttons) override;
    QtServices();
    QString openFileName(QWidget* parent, const QString& title, FileKind kind,
                         const QString& currentFile) override;
    QString saveFileName(QWidget* parent, const QString& title, FileKind kind,
                         const QString& currentFile) override;
    bool printPage(QWidget* parent, const QImage& page) override;
    void endProgram() override;

  private:
    QString startFolder(const QString& currentFile) const;
    void remember(const QString& chosen);

    QString programStartFolder_;
    QString lastFolder_;
};
