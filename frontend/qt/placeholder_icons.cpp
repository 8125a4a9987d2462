// A strip of film with the tool's initial on it, in the tool's colour.
#include "frontend/qt/placeholder_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <cstring>

namespace frontend {

QIcon placeholderIcon(const char* name) {
  const bool pelko = std::strcmp(name, "PLKVID") == 0;
  constexpr int kSize = 48;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 40, 40));
  painter.drawRoundedRect(QRectF(2, 6, kSize - 4, kSize - 12), 4, 4);
  // The sprocket holes along both edges.
  painter.setBrush(QColor(230, 230, 230));
  for (int x = 6; x < kSize - 6; x += 8) {
    painter.drawRect(x, 8, 4, 4);
    painter.drawRect(x, kSize - 12, 4, 4);
  }
  painter.setBrush(pelko ? QColor(40, 140, 60) : QColor(30, 90, 200));
  painter.drawRect(6, 15, kSize - 12, kSize - 30);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(16);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(6, 15, kSize - 12, kSize - 30), Qt::AlignCenter, pelko ? "P" : "M");
  painter.end();
  return QIcon(pixmap);
}

}  // namespace frontend
