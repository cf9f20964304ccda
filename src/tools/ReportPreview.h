#pragma once
// The settings report on screen: a filled template in Qt's print preview, with zoom and
// print from the preview itself, and two exports added to its tool bar: PDF and plain
// text. The preview is window-modal but does not block, and deletes itself when closed.

#include <QPrintPreviewDialog>

#include <functional>
#include <memory>

class QTextDocument;

namespace view {
class Dialogs;
}

namespace reporting {

// A QTextDocument laid out for an A4 page, from HTML.
std::unique_ptr<QTextDocument> reportDocument(const QString& html);

// Both exports write the whole file or report failure; a file that exists stays as it
// was when the export fails. `error` gets the reason.
bool exportPdf(const QTextDocument& document, const QString& path, QString* error);
bool exportText(const QTextDocument& document, const QString& path, QString* error);

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `dialogs` asks where an export goes; `showError` is told when it fails.
    ReportPreview(const QString& html, view::Dialogs& dialogs,
                  std::function<void(const QString&)> showError, QWidget* parent);
    ~ReportPreview() override;

    const QTextDocument& document() const { return *document_; }

    void exportPdfAsked();
    void exportTextAsked();

private:
    // Asks for the file of an export (empty: cancelled).
    QString askExportPath(const QString& caption, const QString& filter, const QString& suffix);

    std::unique_ptr<QTextDocument> document_;
    view::Dialogs& dialogs_;
    std::function<void(const QString&)> showError_;
};

}  // namespace reporting
