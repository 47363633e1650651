#pragma once
// The configuration editor on a channel list with the tree, progress and prompt doubles and the
// access-level dialog double, the meter emulator on a pseudo-terminal behind the channel, and a
// few steps of the user's path (filter keys, a profile value typed into the grid, cells visited on
// the shown editor).

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTreeView>
#include <vector>

#include "editors/FrmCounterParams.h"
#include "model/Schzovsc.h"
#include "panels/PanelKit.h"
#include "platform/CheckComboBox.h"
#include "support/FormControl.h"
#include "support/LevelDialogDouble.h"

namespace editortest {

using zovtest::Control;

/// The profile value cell of a row.
inline QModelIndex ProfileCell(const TFrmParams& form, const char* row) {
  return form.Rows().IndexOf(form.Row(QString::fromLatin1(row)).Pair, TCfgRowModel::ProfileValue);
}

/// How the user moves through the profile grid without typing.
enum class TCellVisit { ByClick, ByArrows };

/// On the shown editor the user visits each row's profile value cell: by a click on it and then on
/// the address row's, or by the arrow keys from the row above down through it and on. Each visit
/// opens the cell's editor and closes it again.
inline void VisitProfileCells(TFrmParams& form, const std::vector<const char*>& rows, TCellVisit way) {
  auto* profile = Control<QTreeView>(form, "VGParamsConfig");
  for (const char* row : rows) {
    if (way == TCellVisit::ByClick) {
      for (const char* cell : {row, "FAddress_Cfg"}) {
        profile->scrollTo(ProfileCell(form, cell));
        QCoreApplication::processEvents();
        QTest::mouseClick(profile->viewport(), Qt::LeftButton, {},
                          profile->visualRect(ProfileCell(form, cell)).center());
        QCoreApplication::processEvents();
      }
      continue;
    }
    const QModelIndex cell = ProfileCell(form, row);
    profile->setCurrentIndex(profile->indexAbove(cell).siblingAtColumn(cell.column()));
    for (int step = 0; step < 2; ++step) {
      QTest::keyClick(profile, Qt::Key_Down);
      QCoreApplication::processEvents();
    }
  }
}

/// Class 9 parameter write of one object: (9, object, 2).
inline zovemu::TEmuKey ParamWrite(std::uint8_t object) {
  return {9, object, 2};
}

class TEditorLine : public paneltest::TPanelLine {
 protected:
  void SetUp() override {
    paneltest::TPanelLine::SetUp();
    EmulateMeter(modeltest::Meter);
    list_.LevelDialog = &level_;
    channel_ = AddLineChannel();
    meter_ = list_.AddMeter(modeltest::Meter);
    form_.SetBenchContext(&list_, false);
    form_.FormShow(nullptr);
  }
  /// An emulated meter at the address with measurement thresholds, TS/TU and a display (family 2,
  /// option-coded).
  void EmulateMeter(std::uint8_t address) {
    if (!emu_.Meter(address)) emu_.AddMeter(address);
    emu_.UpdateMeter(address, [](zovemu::TEmuMeterState& s) {
      s.setup.params[2] = zovemu::EmuFamilyIdentity(2);
      // Debounce times of its four inputs that the editor's rules accept (multiples of 20 ms), so
      // that a copied profile writes back without a stop.
      s.setup.params[54] = {0x8A, 0x06, 0x0A, 0x0A};
      // Distinct IEC 101 poll centres, as a configured meter has them: equal ones stop every write.
      s.comm.conn[16] = {2, 0, 1, 2};
    });
  }
  /// The user presses Ctrl(+Shift)+digit over the editor.
  void Key(int digit, bool shift = false) {
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (shift) modifiers |= Qt::ShiftModifier;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit, modifiers);
    QApplication::sendEvent(&form_, &press);
  }
  /// The user types a value into a profile row (the model's edit, as the grid's editor posts it).
  void Type(const QString& name, const QVariant& value) {
    const TCfgRow row = form_.Row(name);
    ASSERT_TRUE(row.Valid()) << name.toStdString();
    form_.Rows().setData(form_.Rows().IndexOf(row.Pair, TCfgRowModel::ProfileValue), value, Qt::EditRole);
  }
  bool Read() { return form_.ReadConfigFromMeter(nullptr, false); }
  std::vector<std::uint8_t> Param(std::uint8_t object) const {
    return emu_.Meter(meterAddress_)->setup.params.at(object);
  }
  /// The one box shown since the last call, as "caption|text"; else the number of boxes.
  QString Box() {
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    return boxes.size() == 1 ? boxes[0].caption + QLatin1Char('|') + boxes[0].text
                             : QString::number(boxes.size());
  }
  /// The records written to CONN parameter `parameter` (without the parameter byte), in order.
  std::vector<zovemu::TEmuBytes> ConnRecords(std::uint8_t parameter) const {
    std::vector<zovemu::TEmuBytes> sent;
    for (const auto& r : emu_.Requests())
      if (zovemu::TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == zovemu::TEmuKey{8, 1, 2} &&
          !r.frame.data.empty() && r.frame.data[0] == parameter)
        sent.emplace_back(r.frame.data.begin() + 1, r.frame.data.end());
    return sent;
  }
  int Writes() const {
    int n = 0;
    for (const auto& key : Keys()) n += std::get<2>(key) == 2 && std::get<0>(key) == 9 ? 1 : 0;
    return n;
  }

  zovtest::TLevelDialogDouble level_;
  TChannelZovSc* channel_ = nullptr;
  TSchZovSc* meter_ = nullptr;
  std::uint8_t meterAddress_ = modeltest::Meter;
  TFrmParams form_;
};

/// The editor on a channel list with one meter at address 17 on COM 5, never talking to it.
class TEditorAlone : public modeltest::TChannelListTest {
 protected:
  TEditorAlone() {
    list_.AddChannel(Props(5));
    meter_ = list_.AddMeter(17);
    form_.SetBenchContext(&list_, false);
    form_.FormShow(nullptr);
  }
  void Key(int digit, bool shift = false) {
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (shift) modifiers |= Qt::ShiftModifier;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit, modifiers);
    QApplication::sendEvent(&form_, &press);
  }
  TCfgRow P(const char* name) const { return form_.Row(QString::fromLatin1(name)); }
  bool Shown(const char* name) const { return form_.Rows().Pair(P(name).Pair).Visible; }

  TSchZovSc* meter_ = nullptr;
  TFrmParams form_;
};

}  // namespace editortest
