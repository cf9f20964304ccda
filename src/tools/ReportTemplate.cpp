#include "tools/ReportTemplate.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace reporting {

namespace {

// "{{", a name without braces or line breaks, "}}".
const QRegularExpression& variablePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\{([^{}\\r\\n]+)\\}\\}"));
    return pattern;
}

QString ownValue(const QString& name)
{
    if (name == QLatin1String("@date"))
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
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

QString templateFor(const QString& folder, const QString& code)
{
    const QDir dir(folder);
    const QString own = dir.filePath(QStringLiteral("led_") + code + QStringLiteral(".html"));
    if (!code.isEmpty() && QFileInfo(own).isFile())
        return own;
    return dir.filePath(QStringLiteral("led_de.html"));
}

}  // namespace reporting
