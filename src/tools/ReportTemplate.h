#pragma once
// Report templates: an HTML page for QTextDocument with variables written as {{Name}}
// (a name may hold blanks: {{ZK Abgl}}). Filling asks for every variable in the order
// the template names them and escapes each value for HTML, so a value such as a file
// name "a<b>&c.zev" prints as it is and can never change the layout.
//
// Names beginning with "@" are the report's own and are not asked for: {{@date}} is the
// date and time of filling (yyyy-MM-dd HH:mm).

#include <QString>

#include <functional>

namespace reporting {

// The template with every variable replaced by its escaped value; valueOf is asked for
// each of the program's variables in the order they occur, once per occurrence.
QString fill(const QString& templateText, const std::function<QString(const QString&)>& valueOf);

// The template for a language code in `folder`: "led_<code>.html" when it exists, else
// the German "led_de.html" (which may be missing; the caller says so).
QString templateFor(const QString& folder, const QString& code);

// Where the operator's own templates are kept, saved by "Report Setup": the user's data
// folder, "reports" in it. The shipped templates beside the program stay as installed.
QString userTemplateFolder();

// The template printing uses for a language code: the operator's own in that language, the
// shipped one in it, then the same two in German. When none exists, the shipped German
// one's path (the caller says it is missing).
QString templateToPrint(const QString& shippedFolder, const QString& code);

}  // namespace reporting
