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

}  // namespace reporting
