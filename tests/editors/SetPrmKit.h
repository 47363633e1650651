#pragma once
// The parameter dialog on a channel list with the tree, progress, prompt and access-level doubles:
// alone (the meter object set directly) or with the meter emulator on a pseudo-terminal behind the
// channel. Controls are reached by object name, as the user sees them.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "editors/SetPrmUnit.h"
#include "model/Schzovsc.h"
#include "panels/PanelKit.h"
#include "support/FormControl.h"
#include "support/LevelDialogDouble.h"

namespace setprmtest {

using zovtest::Control;

/// Class 9 parameter write of one object: (9, object, 2).
inline zovemu::TEmuKey ParamWrite(std::uint8_t object) {
  return {9, object, 2};
}

/// The identity the emulator gives a meter of the family, as the meter object would hold it.
inline void GiveIdentity(TSchZovSc& meter, int family) {
  const zovemu::TEmuSetupBytes bytes = zovemu::EmuFamilyIdentity(family);
  meter.DevInfo.Assign(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

/// What every fixture of the dialog shares: reaching controls and pressing buttons.
template <class TBase>
class TDialogBase : public TBase {
 protected:
  template <class T>
  T* C(const char* name) {
    return Control<T>(form_, name);
  }
  QLineEdit* Edit(const char* name) { return C<QLineEdit>(name); }
  void Press(const char* name) { C<QPushButton>(name)->click(); }
  /// The user types a whole new text into an edit (as textEdited reports it).
  void Type(const char* name, const QString& text) {
    QLineEdit* edit = Edit(name);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  bool TabShown(TSetPrmForm::TPage page) const { return form_.PageShown(page); }
  /// Whether the control shows when its tab is the one shown.
  bool OnPage(const char* name) {
    QWidget* w = C<QWidget>(name);
    for (QWidget* page : form_.Pages)
      if (page->isAncestorOf(w)) return w->isVisibleTo(page);
    return false;
  }

  TSetPrmForm form_;
};

/// The dialog on a channel list with one meter at address 17 on COM 5, never talking to it.
class TDialogAlone : public TDialogBase<modeltest::TChannelListTest> {
 protected:
  TDialogAlone() {
    list_.AddChannel(Props(5));
    meter_ = list_.AddMeter(17);
    form_.SetMeter(&list_, meter_);
  }
  /// A meter object as a full parameter read of the family leaves it.
  void ReadAs(int family) {
    GiveIdentity(*meter_, family);
    meter_->ParamsReadTime = 45000;
    meter_->PointName = QStringLiteral("Подстанция");
    meter_->CurrentRatio.Value = 40;
    meter_->VoltageRatio.Value = 1;
    meter_->CommercialSliceInterval = 30;
    meter_->TechnicalSliceInterval = 3;
    meter_->SessionTimeout = 60;
    meter_->MeterAddressRead = 17;
    meter_->HasTsTu = 1;
    meter_->HasThresholds = 1;
    meter_->HasRs485 = 1;
  }

  TSchZovSc* meter_ = nullptr;
};

/// The dialog on the emulated meter 1 (family 2 unless a test says otherwise), parameters read.
class TDialogLine : public TDialogBase<paneltest::TPanelLine> {
 protected:
  void SetUp() override {
    paneltest::TPanelLine::SetUp();
    SetFamily(2);
    list_.LevelDialog = &level_;
    channel_ = AddLineChannel();
    meter_ = list_.AddMeter(modeltest::Meter);
    form_.SetMeter(&list_, meter_);
  }
  void SetFamily(int family) {
    emu_.UpdateMeter(modeltest::Meter, [family](zovemu::TEmuMeterState& s) {
      s.setup.params[2] = zovemu::EmuFamilyIdentity(family);
    });
  }
  /// The dialog opened as the properties panel opens it: parameters read, then filled.
  void Open() {
    // Settings of this meter need the seller's level; the tests work with it granted.
    meter_->AccessLevel = 1;
    ASSERT_TRUE(form_.QueryMeterParameters()) << prompt_.Boxes().size();
    form_.FillFromMeter();
    emu_.ClearRequests();
  }
  std::vector<std::uint8_t> Param(std::uint8_t object, std::uint8_t address = modeltest::Meter) const {
    return emu_.Meter(address)->setup.params.at(object);
  }
  /// Parameter writes (class 9) sent since the last ClearRequests.
  int Writes() const {
    int n = 0;
    for (const auto& key : Keys()) n += std::get<0>(key) == 9 && std::get<2>(key) == 2 ? 1 : 0;
    return n;
  }
  bool Sent(const zovemu::TEmuKey& key) const { return CountOf(key) > 0; }
  /// CONN parameter writes (class 8) of parameter `parameter` sent since the last ClearRequests.
  int ConnWrites(std::uint8_t parameter) const {
    int n = 0;
    for (const auto& r : emu_.Requests())
      n += r.frame.classId == 8 && r.frame.operation == 2 && !r.frame.data.empty() && r.frame.data[0] == parameter;
    return n;
  }
  /// The CONN parameter as the emulated meter holds it (empty when never written).
  std::vector<std::uint8_t> Conn(std::uint8_t parameter) const {
    const auto state = emu_.Meter(modeltest::Meter);
    const auto found = state->comm.conn.find(parameter);
    return found != state->comm.conn.end() ? found->second : std::vector<std::uint8_t>{};
  }
  void SetConn(std::uint8_t parameter, std::vector<std::uint8_t> bytes) {
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& s) { s.comm.conn[parameter] = bytes; });
  }
  /// The boxes shown since the last call, each as "caption|text".
  QStringList Boxes() {
    QStringList shown;
    for (const auto& box : prompt_.Boxes()) shown << box.caption + QLatin1Char('|') + box.text;
    prompt_.Clear();
    return shown;
  }

  zovtest::TLevelDialogDouble level_;
  TChannelZovSc* channel_ = nullptr;
  TSchZovSc* meter_ = nullptr;
};

}  // namespace setprmtest
