#pragma once
// Dialogs for the windows under test: warnings and questions are noted and answered at
// once, file dialogs are noted and answer with the name a test chose. A test that clicks
// the real message box (MessageBoxClick) lets the toolkit's box come instead. What the
// operator would have read is also written to the test's output.

#include "view/Dialogs.h"

#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <functional>

class ScriptedDialogs : public view::Dialogs {
public:
    // One file dialog as it was asked for.
    struct FileAsked {
        bool open = false;
        QString start;  // the folder of an open dialog, the start name of a save dialog
        QString filter;
        QString suffix;
    };

    void warn(QWidget* parent, const QString& text) override
    {
        if (toolkitWarnings)
            view::toolkitDialogs().warn(parent, text);
        else
            warnings << text;
        qInfo("warning to the operator: %s", qPrintable(text));
    }

    int ask(QWidget* parent, const QString& text, const QStringList& buttons) override
    {
        if (toolkitQuestions)
            return view::toolkitDialogs().ask(parent, text, buttons);
        questions << text;
        qInfo("question to the operator: %s", qPrintable(text));
        return answer ? answer(text, buttons) : -1;
    }

    QString openPath(QWidget*, const QString& folder, const QString& filter) override
    {
        return fileAsked({true, folder, filter, QString()});
    }

    QString savePath(QWidget*, const QString&, const QString& filter, const QString& suffix,
                     const QString& start, view::Replacing) override
    {
        return fileAsked({false, start, filter, suffix});
    }

    // Answers every question with the first of `captions` its box offers (-1: none).
    void answerWithFirstOf(const QStringList& captions)
    {
        answer = [captions](const QString&, const QStringList& buttons) {
            for (const QString& caption : captions)
                if (buttons.contains(caption))
                    return int(buttons.indexOf(caption));
            return -1;
        };
    }

    QStringList warnings;   // what the operator was warned of, in order
    QStringList questions;  // what the operator was asked, in order
    QList<FileAsked> filesAsked;
    // The button chosen for a question; empty: none.
    std::function<int(const QString& text, const QStringList& buttons)> answer;
    // The file a file dialog answers; empty: cancelled. `choose`, when set, answers instead.
    QString chosenFile;
    std::function<QString(const FileAsked&)> choose;
    // The toolkit's own boxes, for a test that clicks them.
    bool toolkitWarnings = false;
    bool toolkitQuestions = false;

private:
    QString fileAsked(const FileAsked& asked)
    {
        filesAsked << asked;
        return choose ? choose(asked) : chosenFile;
    }
};
