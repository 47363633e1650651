#pragma once
// The event-journal panel's controls by object name, and stored records made to show given texts.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <cstring>

#include "model/Schzovsc.h"
#include "panels/EventArhUnit.h"
#include "protocol/EventRecords.h"

namespace eventpanel {

template <class T>
T* Find(const QWidget& form, const char* name) {
  auto* widget = form.findChild<T*>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

/// The journal rows the cases use: two stamps, and one stamp with data (the ТУ commands).
inline constexpr int TwoStampRow = 0;
inline constexpr int TuCommandRow = 38;

/// The meter as a parameter read leaves it: family and ratios known.
inline void Identify(TSchZovSc& meter, int family) {
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(family), 0);
  meter.VoltageRatio = {1, 45000};
  meter.CurrentRatio = {1, 45000};
  meter.ParamsReadTime = 45000;
}

/// A stored ТУ-command record (CP56Time2a form); `variant` changes the ТУ number and the currents,
/// so that the texts of the variants differ in length.
inline TEventRecExt TuRecord(int variant) {
  TEventRecExt record;
  record.Flags = TEventRecExt::Cp56Flag;
  record.EventTime = 45300.5;
  record.Raw[7] = 0xE0;   // a command of no named kind, from no channel
  record.Raw[12] = 0xFF;  // a result code the meter's table does not name
  record.Raw[8] = static_cast<std::uint8_t>(variant % 32);
  const float currents[] = {1.0f, 1.5f, 1.25f, 1.125f};
  for (std::size_t phase = 0; phase < 3; ++phase) {
    const float value = currents[(variant / 32 >> (2 * phase)) & 3];
    std::memcpy(&record.Raw[14 + 4 * phase], &value, 4);
  }
  return record;
}

/// A ТУ record whose text has exactly `length` characters; fails the test when no variant has.
inline TEventRecExt TuRecordOfLength(int length, int family) {
  for (int variant = 0; variant < 32 * 64; ++variant) {
    const TEventRecExt record = TuRecord(variant);
    if (EventRecordToText(record, TuCommandRow, family).size() == length) return record;
  }
  ADD_FAILURE() << "no ТУ record of " << length << " characters";
  return {};
}

struct TEventControls {
  explicit TEventControls(const TEventArhForm& form)
      : list(Find<QListWidget>(form, "ArhTypeLBox")),
        all(Find<QCheckBox>(form, "AllCheckBox")),
        grid(Find<QTableWidget>(form, "EventArhStringGrid")),
        count(Find<QLabel>(form, "LabCount")),
        longText(Find<QLabel>(form, "StrEvent1Label")),
        name(Find<QLabel>(form, "ArhNameLabel")),
        form_(form) {}

  /// The user clicks item `row` of the journal list.
  void Highlight(int row) const {
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
  }
  void Tick(int row, bool on = true) const {
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  void Click(const char* button) const { Find<QPushButton>(form_, button)->click(); }
  /// Whether the eight service controls are shown (the panel itself need not be on screen).
  bool ServiceRowsShown() const {
    bool all = true;
    bool none = true;
    for (const char* name :
         {"Label2", "Button1", "Label3", "Button2", "Label4", "Button3", "Label5", "Button4"}) {
      const bool shown = !Find<QWidget>(form_, name)->isHidden();
      all = all && shown;
      none = none && !shown;
    }
    EXPECT_TRUE(all || none) << "the service rows are shown together";
    return all;
  }
  QString Header(int column) const {
    const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    return item == nullptr ? QString() : item->text();
  }
  /// The cell of the grid's row (header = row 0).
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = grid->item(row - 1, column);
    return item == nullptr ? QStringLiteral("<none>") : item->text();
  }

  QListWidget* list;
  QCheckBox* all;
  QTableWidget* grid;
  QLabel* count;
  QLabel* longText;
  QLabel* name;

 private:
  const TEventArhForm& form_;
};

}  // namespace eventpanel
