/*
 * Shows a filled report in the print preview and exports it as PDF or plain text. One
 * QTextDocument, built from the HTML at construction, feeds the screen, the printer and both
 * exports, so they all show the values of that moment. An export asks for a path, writes through a
 * WholeFile and counts as done only when the commit succeeds; a failure comes back as text and is
 * passed to showError_.
 */
#include "tools/ReportPreview.h"

#include "files/WholeWrites.h"
#include "text/MessageCatalogue.h"
#include "view/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QToolBar>

namespace reporting {

namespace {

// Commits an export; false with the reason in `error` when it did not reach the disk whole.
bool finished(files::WholeFile& file, QString* error)
{
    // commit() returns a reason only on failure, so an empty optional means success; a reason with
    // no text would still count as a failure.
    const std::optional<QString> reason = file.commit();
    if (reason)
        *error = *reason;
    return !reason;
}

// Builds the operator's message: the failure text with the path in the platform's notation, then
// the reason on a line of its own.
QString failed(const QString& path, const QString& reason)
{
    return msg::rs(msg::rsexportnichtgespeichert) + QDir::toNativeSeparators(path) +
           QStringLiteral("\n") + msg::systemReason(reason);
}

}  // namespace

// No page size is set here, so print() breaks the pages to suit the device it is given.
std::unique_ptr<QTextDocument> reportDocument(const QString& html)
{
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html);
    return document;
}

bool exportPdf(const QTextDocument& document, const QString& path, QString* error)
{
    // Written beside the target and renamed into place, so a failed export never leaves
    // half a file where a good one was.
    files::WholeFile file(path);
    if (!file.begin()) {
        *error = file.errorString();
        return false;
    }
    {
        // The inner scope ends the writer before the commit below, so the PDF is complete and
        // nothing still refers to the file when it is put in place.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("KORVAX-LED"));
        document.print(&writer);
    }
    return finished(file, error);
}

bool exportText(const QTextDocument& document, const QString& path, QString* error)
{
    files::WholeFile file(path);
    if (!file.begin()) {
        *error = file.errorString();
        return false;
    }
    // Formatting is dropped and the text goes out as UTF-8; the line break added after it ends the
    // last line.
    file.write(document.toPlainText().toUtf8());
    file.write("\n");
    return finished(file, error);
}

ReportPreview::ReportPreview(const QString& html, view::Dialogs& dialogs,
                             std::function<void(const QString&)> showError, QWidget* parent)
    : QPrintPreviewDialog(parent),
      document_(reportDocument(html)),
      dialogs_(dialogs),
      showError_(std::move(showError))
{
    setObjectName(QStringLiteral("frReport1Preview"));
    resize(1024, 860);  // room for the page and every tool of the bar
    // Requires creation with new, as the dialog deletes itself on close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // The preview asks for the pages again whenever it has to redraw them, for instance after a
    // change of paper or orientation, so document_ must live as long as the dialog.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { document_->print(printer); });

    // The bar belongs to Qt's dialog and is found by type. If there were none, the preview would
    // still work, just without the export buttons.
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        auto* pdf = toolBar->addAction(msg::rs(msg::rsexportpdf), this,
                                       &ReportPreview::exportPdfAsked);
        pdf->setObjectName(QStringLiteral("exportPdf"));
        auto* text = toolBar->addAction(msg::rs(msg::rsexporttext), this,
                                        &ReportPreview::exportTextAsked);
        text->setObjectName(QStringLiteral("frTextExport1"));
    }
}

// Defined here because the header only forward-declares QTextDocument, and the unique_ptr needs
// the full type to delete it.
ReportPreview::~ReportPreview() = default;

void ReportPreview::exportPdfAsked()
{
    const QString path = askExportPath(msg::rs(msg::rsexportpdf), QStringLiteral("PDF (*.pdf)"),
                                       QStringLiteral("pdf"));
    QString error;
    // A cancelled dialog gives an empty path, which ends the export silently; `error` is read only
    // after a failure has filled it.
    if (!path.isEmpty() && !exportPdf(*document_, path, &error))
        showError_(failed(path, error));
}

void ReportPreview::exportTextAsked()
{
    const QString path = askExportPath(msg::rs(msg::rsexporttext),
                                       QStringLiteral("Text (*.txt)"), QStringLiteral("txt"));
    QString error;
    if (!path.isEmpty() && !exportText(*document_, path, &error))
        showError_(failed(path, error));
}

QString ReportPreview::askExportPath(const QString& caption, const QString& filter,
                                     const QString& suffix)
{
    return dialogs_.savePath(this, caption, filter, suffix, QString(), view::Replacing::Ask);
}

}  // namespace reporting
