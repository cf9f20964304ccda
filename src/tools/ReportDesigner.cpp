/*
 * Edits a report template's HTML source and renders it beside the editor. open remembers the
 * shipped path, from which copyPath derives the operator's file, and path_ holds whichever of the
 * two was last loaded or saved. A successful load or save ends by bringing the title and the reset
 * button in line with the files on disk. The preview is filled either at once, after a load, or
 * when the typing timer fires.
 */
#include "tools/ReportDesigner.h"

#include "files/WholeWrites.h"
#include "text/MessageCatalogue.h"
#include "tools/ReportTemplate.h"
#include "view/NamedWidgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace reporting {

ReportDesigner::ReportDesigner(ValueOf valueOf, std::function<void(const QString&)> showError,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), valueOf_(std::move(valueOf)), showError_(std::move(showError))
{
    setObjectName(QStringLiteral("frDesigner1"));
    auto* column = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    Source = ui::named(new QPlainTextEdit(splitter), "Source");
    Source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Source->setLineWrapMode(QPlainTextEdit::NoWrap);
    Preview = ui::named(new QTextBrowser(splitter), "Preview");
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnReset = ui::namedButton(this, "BtnReset",
                               QStringLiteral("Auf Auslieferungszustand zurücksetzen"));
    BtnSave = ui::namedButton(this, "BtnSave", QStringLiteral("Speichern"));
    BtnClose = ui::namedButton(this, "BtnClose", QStringLiteral("Schließen"));
    buttons->insertWidget(0, BtnReset);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);
    column->addLayout(buttons);

    // The preview follows the source after a short pause in typing, not on every key.
    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    // Each change restarts the countdown: keys at 0, 200 and 400 ms give one refresh, at 700 ms.
    refresh_->setInterval(300);
    connect(refresh_, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    connect(Source, &QPlainTextEdit::textChanged, refresh_, qOverload<>(&QTimer::start));
    connect(BtnSave, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(BtnReset, &QPushButton::clicked, this, &ReportDesigner::resetToShipped);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    resize(1000, 700);
}

QString ReportDesigner::copyPath() const
{
    // Keeping the shipped file name is what lets templateToPrint find the copy: led_en.html stays
    // led_en.html, only in the user's folder.
    return QDir(userTemplateFolder()).filePath(QFileInfo(shipped_).fileName());
}

bool ReportDesigner::open(const QString& shipped)
{
    // Set first, because copyPath reads it.
    shipped_ = shipped;
    return load(QFileInfo(copyPath()).isFile() ? copyPath() : shipped);
}

bool ReportDesigner::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError_(msg::rs(msg::rsberichtfehlt) + QDir::toNativeSeparators(path));
        return false;
    }
    // Changed only after the file has opened, so a failed load leaves path_ and the text as they
    // were.
    path_ = path;
    Source->setPlainText(QString::fromUtf8(file.readAll()));
    Source->document()->setModified(false);
    refreshState();
    refreshPreview();
    return true;
}

void ReportDesigner::refreshState()
{
    setWindowTitle(QStringLiteral("Report Setup – ") + QDir::toNativeSeparators(path_));
    BtnReset->setEnabled(QFileInfo(copyPath()).isFile());
}

void ReportDesigner::resetToShipped()
{
    // remove also returns false when there is no copy; that is no failure, so only a copy that is
    // still there counts as one.
    if (!QFile::remove(copyPath()) && QFileInfo::exists(copyPath())) {
        showError_(msg::rs(msg::rsberichtnichtgespeichert) + QDir::toNativeSeparators(copyPath()));
        return;
    }
    load(shipped_);
}

bool ReportDesigner::save()
{
    const QString target = copyPath();
    // The user's folder may not exist before the first save.
    QDir().mkpath(QFileInfo(target).path());
    files::WholeFile file(target);
    std::optional<QString> failed;
    if (file.begin()) {
        file.write(Source->toPlainText().toUtf8());
        failed = file.commit();
    } else {
        failed = file.errorString();
    }
    // An empty optional means success; after a failure the document stays marked as modified and
    // path_ keeps its value.
    if (!failed) {
        path_ = target;
        Source->document()->setModified(false);
        refreshState();
        return true;
    }
    showError_(msg::rs(msg::rsberichtnichtgespeichert) + QDir::toNativeSeparators(target) +
               QStringLiteral("\n") + msg::systemReason(*failed));
    return false;
}

void ReportDesigner::refreshPreview()
{
    // During a load, setPlainText has just started the timer through textChanged; stopping it
    // saves a second, identical fill.
    refresh_->stop();
    Preview->setHtml(fill(Source->toPlainText(), valueOf_));
}

}  // namespace reporting
