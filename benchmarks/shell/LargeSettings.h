#pragma once
// The settings file of a large installation, for the benchmarks that start the main window from one:
// channels of every kind, each with its modem commands and 10 meters.

#include <QFile>
#include <QSize>
#include <QString>

#include "platform/Win1251.h"

inline constexpr int LargeSettingsMetersPerChannel = 10;

/// The file of `channels` channels; the window opens maximized, or at `window` when not.
inline QByteArray LargeSettingsFile(int channels, QSize window = QSize(1024, 768), bool maximized = true) {
  QString text = QStringLiteral("[MainPar]\r\nWindowState=%1\r\nTop=0\r\nLeft=0\r\nHeight=%2\r\nWidth=%3\r\n")
                     .arg(maximized ? 2 : 0)
                     .arg(window.height())
                     .arg(window.width());
  for (int i = 0; i < channels; ++i) {
    const QString c = QString::number(i);
    auto line = [&](const QString& key, const QString& value) {
      text += c + key + u'=' + value + QStringLiteral("\r\n");
    };
    line("ChComPort", QString::number(i + 1));
    line("ChDebug", "0");
    line("ChType", QString::number(i % 7));
    line("ChTimeout", "1000");
    line("ChIPAdr", QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200));
    line("ChPhoneNumber", QStringLiteral("+7 900 000-%1").arg(i, 4, 10, QLatin1Char('0')));
    line("ChModemCmdCount", "2");
    line("ChModemCmd0", "ATZ");
    line("ChModemCmd1", "AT&F E0 V1");
    for (int m = 0; m < LargeSettingsMetersPerChannel; ++m)
      line("SchAdr" + QString::number(m), QString::number(m + 1));
  }
  return EncodeWin1251(text);
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}
