#pragma once
// The tariff schedule panel on one emulated meter of family 2 on a pseudo-terminal, with helpers that
// put day schedules and holidays into the emulator in its packed form.

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <array>
#include <vector>

#include "model/Schzovsc.h"
#include "panels/PanelKit.h"
#include "panels/Tabletarifunit.h"

namespace tarifftest {

using zovemu::TEmuKey;

inline const TEmuKey MonthRead{9, 35, 7}, MonthWrite{9, 35, 8}, HolidayRead{9, 36, 9}, HolidayAdd{9, 36, 10},
    HolidayDelete{9, 36, 11}, SessionOpen{7, 1, 6}, SessionClose{7, 1, 7};

/// A day of 48 tariff bytes (0-based) from runs of (first half-hour, tariff 1..8).
inline TTariffBytes Day(std::initializer_list<std::pair<int, int>> runs) {
  TTariffBytes bytes{};
  for (const auto& [first, tariff] : runs)
    for (int slot = first; slot < TariffSlotCount; ++slot)
      bytes[std::size_t(slot)] = std::uint8_t(tariff - 1);
  return bytes;
}

inline std::array<std::uint8_t, 24> Packed(const TTariffBytes& day) {
  std::array<std::uint8_t, 24> packed{};
  for (int i = 0; i < 24; ++i)
    packed[std::size_t(i)] = std::uint8_t(day[std::size_t(2 * i)] | (day[std::size_t(2 * i + 1)] << 4));
  return packed;
}

class TTariffLine : public paneltest::TPanelLine {
 protected:
  TTariffLine() {
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(Meter());
    Meter()->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
    Meter()->ParamsReadTime = 1;  // the parameters count as read: no parameter query first
    Meter()->AccessLevel = 1;
    panel_.show();
  }
  TSchZovSc* Meter() { return list_.CurrentChannel->Meters.front().get(); }
  TTarifTbl& Table() { return Meter()->Tariffs; }
  void MeterDay(int month, int dayType, const TTariffBytes& day) {
    emu_.UpdateMeter(modeltest::Meter, [=](zovemu::TEmuMeterState& m) {
      m.setup.months[{std::uint8_t(month), std::uint8_t(dayType + 1)}] = Packed(day);
    });
  }
  void MeterHolidays(const std::vector<std::pair<int, int>>& dates, const TTariffBytes& day = {}) {
    emu_.UpdateMeter(modeltest::Meter, [=](zovemu::TEmuMeterState& m) {
      m.setup.holidays.clear();
      for (const auto& [month, d] : dates)
        m.setup.holidays.push_back({std::uint8_t(month), std::uint8_t(d), Packed(day)});
    });
  }
  zovemu::TEmuSetupState MeterSetup() {
    zovemu::TEmuSetupState setup;
    emu_.UpdateMeter(modeltest::Meter, [&setup](zovemu::TEmuMeterState& m) { setup = m.setup; });
    return setup;
  }
  QString Cell(int slot) { return panel_.TarifStringGrid->item(slot / 8 + 1, slot % 8)->text(); }
  /// Shows month (1..12) and day type (0..6) as the user picks them.
  void ShowDay(int month, int dayType) {
    panel_.MonthListBox->setCurrentRow(month - 1);
    panel_.DayWListBox->setCurrentRow(dayType);
    panel_.MonthListBoxClick();
  }

  TTableTarifForm panel_;
};

}  // namespace tarifftest
