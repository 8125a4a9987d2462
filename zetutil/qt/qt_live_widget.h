// Window handles of zetutil are keys that may name anything, or nothing
// that still exists: a handle is used as a widget only when it is one of
// the application's widgets at this moment.
#pragma once

#include <QApplication>
#include <QWidget>

namespace zet {

inline QWidget* liveWidget(void* handle) {
  if (!handle) return nullptr;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget == handle) return widget;
  }
  return nullptr;
}

}  // namespace zet
