#pragma once
// The settings report on screen: a filled template in Qt's print preview, with zoom and
// print from the preview itself, and two exports added to its tool bar: PDF and plain
// text. The preview is window-modal but does not block, and deletes itself when closed.

#include <QPrintPreviewDialog>

#include <functional>
#include <memory>

class QTextDocument;

namespace reporting {

// Where an export goes: asks the operator for a file name (empty: cancelled). Tests
// replace it.
using SavePathAsker = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& filter, const QString& suffix)>;
SavePathAsker& savePathAsker();

// A QTextDocument laid out for an A4 page, from HTML.
std::unique_ptr<QTextDocument> reportDocument(const QString& html);

// Both exports write the whole file or report failure; a file that exists stays as it
// was when the export fails. `error` gets the reason.
bool exportPdf(const QTextDocument& document, const QString& path, QString* error);
bool exportText(const QTextDocument& document, const QString& path, QString* error);

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `showError` is told when an export fails.
    ReportPreview(const QString& html, std::function<void(const QString&)> showError,
                  QWidget* parent);
    ~ReportPreview() override;

    const QTextDocument& document() const { return *document_; }

    void exportPdfAsked();
    void exportTextAsked();

private:
    std::unique_ptr<QTextDocument> document_;
    std::function<void(const QString&)> showError_;
};

}  // namespace reporting
