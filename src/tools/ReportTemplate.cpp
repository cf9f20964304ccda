/*
 * Finds report templates and replaces the variables in them. Both lookups build file names such as
 * led_en.html from the language code and end at a German path without checking that it exists.
 * templateToPrint looks in the operator's folder as well as the shipped one, templateFor in a
 * single folder. fill works on text alone and does not touch files.
 */
#include "tools/ReportTemplate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace reporting {

namespace {

// "{{", a name without braces or line breaks, "}}".
const QRegularExpression& variablePattern()
{
    // A name needs at least one character, so {{}} does not match and stays in the text as it is.
    static const QRegularExpression pattern(QStringLiteral("\\{\\{([^{}\\r\\n]+)\\}\\}"));
    return pattern;
}

QString ownValue(const QString& name)
{
    if (name == QLatin1String("@date"))
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // An unknown name with "@" shows up in the report instead of vanishing: {{@x}} becomes Var
    // n/f:"@x".
    return QStringLiteral("Var n/f:\"") + name + QLatin1Char('"');
}

bool isOwn(const QString& name)
{
    return name.startsWith(QLatin1Char('@'));
}

}  // namespace

QString fill(const QString& templateText, const std::function<QString(const QString&)>& valueOf)
{
    QString out;
    out.reserve(templateText.size());
    // The end of the last match: in a{{X}}b the match spans 1 to 6, so "a", the value and then the
    // rest from 6, "b", are appended.
    qsizetype done = 0;
    for (const auto& match : variablePattern().globalMatch(templateText)) {
        out += QStringView(templateText).sliced(done, match.capturedStart() - done);
        const QString name = match.captured(1);
        out += (isOwn(name) ? ownValue(name) : valueOf(name)).toHtmlEscaped();
        done = match.capturedEnd();
    }
    out += QStringView(templateText).sliced(done);
    return out;
}

QString userTemplateFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("reports"));
}

QString templateToPrint(const QString& shippedFolder, const QString& code)
{
    const QString own = QStringLiteral("led_") + code + QStringLiteral(".html");
    const QString german = QStringLiteral("led_de.html");
    const QDir user(userTemplateFolder());
    const QDir shipped(shippedFolder);
    // For the code "de" both pairs are the same, which only repeats two checks.
    QStringList candidates;
    if (!code.isEmpty())
        candidates << user.filePath(own) << shipped.filePath(own);
    candidates << user.filePath(german) << shipped.filePath(german);
    for (const QString& candidate : std::as_const(candidates))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return shipped.filePath(german);
}

QString templateFor(const QString& folder, const QString& code)
{
    const QDir dir(folder);
    const QString own = dir.filePath(QStringLiteral("led_") + code + QStringLiteral(".html"));
    if (!code.isEmpty() && QFileInfo(own).isFile())
        return own;
    return dir.filePath(QStringLiteral("led_de.html"));
}

}  // namespace reporting
