#include "shell/AboutPictures.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/ProgramFolder.h"

namespace {

const QColor Deep(0x1F, 0x4E, 0x79);
const QColor Light(0x9D, 0xC3, 0xE6);
const QColor Spark(0xF2, 0xC0, 0x3D);

/// A lightning bolt inside the rectangle: the sign of electricity the program meters.
void DrawBolt(QPainter& painter, const QRectF& box) {
  const auto at = [&](double x, double y) {
    return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
  };
  QPainterPath bolt;
  bolt.moveTo(at(0.58, 0.0));
  bolt.lineTo(at(0.15, 0.58));
  bolt.lineTo(at(0.46, 0.58));
  bolt.lineTo(at(0.36, 1.0));
  bolt.lineTo(at(0.85, 0.38));
  bolt.lineTo(at(0.54, 0.38));
  bolt.closeSubpath();
  painter.fillPath(bolt, Spark);
}

}  // namespace

QPixmap ProgramIconPixmap() {
  QPixmap icon(32, 32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Deep);
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  DrawBolt(painter, QRectF(8, 4, 16, 24));
  return icon;
}

std::optional<QPixmap> FileMainIcon(const QString& fileName) {
  const QString file = QFileInfo(fileName).canonicalFilePath();
  if (file.isEmpty() || file != QFileInfo(ProgramFileName()).canonicalFilePath()) return std::nullopt;
  return ProgramIconPixmap();
}

QPixmap MakerLogoPixmap() {
  QPixmap logo(96, 240);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, logo.height());
  gradient.setColorAt(0, Deep);
  gradient.setColorAt(1, Light);
  painter.fillRect(logo.rect(), gradient);
  DrawBolt(painter, QRectF(24, 24, 48, 72));
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(28);
  painter.setFont(font);
  painter.drawText(QRectF(0, 120, logo.width(), 40), Qt::AlignCenter, QStringLiteral("Zov"));
  return logo;
}
