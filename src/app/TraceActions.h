#pragma once
// The communication trace from the window: the check item "Mitschnitt" in the menu "Datei"
// (shown in the service mode) and `--trace FILE` at start. Checking the item asks for a
// file and starts the trace, unchecking it stops the trace. A file that cannot be written
// is said once, in the communication log and a message box, and the item unchecks; the
// link and polling go on untouched.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace view {
class Dialogs;
}

namespace hid {
class CommTrace;
class TEasyHID;
}

class TraceActions : public QObject {
    Q_OBJECT
public:
    // What the trace reaches in the main window.
    struct Window {
        QWidget* dialogParent = nullptr;
        view::Dialogs* dialogs = nullptr;
        hid::TEasyHID* link = nullptr;
        std::function<void(const QString& line)> log;      // Memo_Log
        std::function<void(const QString& text)> message;  // a message box
    };

    // Works the check item `item` ("Mitschnitt1", hidden outside the service mode).
    TraceActions(QAction* item, Window window, QObject* parent);
    ~TraceActions() override;

    QAction* Mitschnitt1 = nullptr;

    // Traces into `path`, appending, instead of any file before. False, and said, when the
    // file cannot be written.
    bool start(const QString& path);
    void stop();

private:
    void Mitschnitt1Click(bool checked);
    // The trace into `path` could not write `reason`; runs on the user-interface thread,
    // after whatever was writing.
    void ended(quint64 generation, const QString& path, const QString& reason);
    void say(const QString& text);

    Window w_;
    std::shared_ptr<hid::CommTrace> trace_;
    // Moved on by every stop, so that a failure of a trace already stopped is not said.
    quint64 generation_ = 0;
};
