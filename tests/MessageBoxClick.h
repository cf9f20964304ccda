#pragma once
// Clicks a button of the next message box as the operator would: the box is waited for
// (it runs its own event loop), its button found by caption and clicked at its middle.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTest>
#include <QTimer>

class MessageBoxClick : public QObject {
public:
    // Arms the click; `seen` receives the box's text once it was clicked.
    explicit MessageBoxClick(const QString& caption) : caption_(caption)
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption_) {
                    timer_.stop();
                    text_ = box->text();
                    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                    return;
                }
        });
        timer_.start();
    }

    // The text of the box clicked; empty when none came.
    const QString& text() const { return text_; }

private:
    QString caption_;
    QString text_;
    QTimer timer_;
};
