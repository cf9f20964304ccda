#pragma once
// The translations of one PO catalogue, for Qt's translation mechanism and for the
// program's messages.
//
// How a catalogue is keyed (languages/README.md says the same for translators):
//   - a message of the program: msgctxt "<module>.<name>" ("unit1.rsdevicefalsch"), or a
//     reference comment "#: unit1.rsdevicefalsch"; msgid is its German text;
//   - a window text: msgctxt is the window or page class that shows it ("TForm1"), msgid
//     the German text as the window shows it; an entry without msgctxt applies to any
//     window that shows exactly that German text.

#include "app/PoCatalogue.h"

#include <QHash>
#include <QTranslator>

namespace lang {

class PoTranslator : public QTranslator {
public:
    explicit PoTranslator(const po::Catalogue& catalogue, QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return byContext_.isEmpty() && anyContext_.isEmpty(); }

    // The translations of the program's messages, keyed "<module>.<name>".
    const QHash<QString, QString>& messages() const { return messages_; }

private:
    QHash<QString, QHash<QString, QString>> byContext_;  // context -> German -> translation
    QHash<QString, QString> anyContext_;                 // German -> translation
    QHash<QString, QString> messages_;
};

}  // namespace lang
