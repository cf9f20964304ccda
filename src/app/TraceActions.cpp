#include "app/TraceActions.h"

#include "hid/CommTrace.h"
#include "hid/EasyHID.h"
#include "text/MessageCatalogue.h"
#include "view/Dialogs.h"

#include <QAction>

TraceActions::TraceActions(QAction* item, Window window, QObject* parent)
    : QObject(parent), Mitschnitt1(item), w_(std::move(window))
{
    connect(Mitschnitt1, &QAction::triggered, this, &TraceActions::Mitschnitt1Click);
}

// The link is gone by now (the window deletes it first), and with it the reader: nothing
// can write into the trace any more.
TraceActions::~TraceActions() = default;

void TraceActions::Mitschnitt1Click(bool checked)
{
    if (!checked) {
        stop();
        return;
    }
    const QString filter = msg::rs(msg::rsmitschnittdatei) + QStringLiteral(" (*.txt *.log)");
    // The trace is appended to, so an existing file needs no confirmation.
    const QString path = w_.dialogs->savePath(w_.dialogParent, QString(), filter, QString(),
                                              QString(), view::Replacing::DontAsk);
    if (path.isEmpty())
        Mitschnitt1->setChecked(false);
    else
        start(path);
}

bool TraceActions::start(const QString& path)
{
    stop();
    // stop() has moved the count on: this trace's number until the next stop.
    const quint64 generation = generation_;
    QString error;
    trace_ = hid::CommTrace::open(path, &error, this, [this, generation, path](const QString& reason) {
        ended(generation, path, reason);
    });
    if (!trace_) {
        say(msg::rs(msg::rsmitschnittfehler).arg(path, msg::systemReason(error)));
        return false;
    }
    w_.link->setTrace(trace_);
    Mitschnitt1->setChecked(true);
    Mitschnitt1->setToolTip(path);
    return true;
}

void TraceActions::stop()
{
    if (trace_)
        w_.link->setTrace(nullptr);
    trace_.reset();
    ++generation_;
    Mitschnitt1->setChecked(false);
    Mitschnitt1->setToolTip(QString());
}

void TraceActions::ended(quint64 generation, const QString& path, const QString& reason)
{
    if (generation != generation_)
        return;
    stop();
    say(msg::rs(msg::rsmitschnittende).arg(path, msg::systemReason(reason)));
}

void TraceActions::say(const QString& text)
{
    if (w_.log)
        w_.log(text);
    if (w_.message)
        w_.message(text);
}
