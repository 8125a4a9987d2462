// How the front end's windows and dialogs name their widgets, so that tests
// and the tool dialogs find a control as its template named it.
#pragma once

#include <QString>
#include <QVariant>

namespace frontend {

// A numbered control: its controlId property and the objectName
// "control<id>".
template <typename Widget>
Widget* withControlId(Widget* widget, int controlId) {
  widget->setProperty("controlId", controlId);
  widget->setObjectName(QStringLiteral("control%1").arg(controlId));
  return widget;
}

// A control without a number, named after its role.
template <typename Widget>
Widget* withRole(Widget* widget, const char* role) {
  widget->setObjectName(QString::fromLatin1(role));
  return widget;
}

}  // namespace frontend
