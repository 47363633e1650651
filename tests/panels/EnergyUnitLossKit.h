#pragma once
// The energy panel's loss-model tab against the meter emulator on a pseudo-terminal: two meters of
// family 2, software 5.12, with a plausible loss model; the loss model as the meter's own bytes; the
// controls by name and the user's clicks, keys and pastes through the panel's window.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <cstring>

#include "model/AllchannelsLineKit.h"
#include "panels/EnergyUnitKit.h"
#include "panels/NomLossAuth.h"
#include "panels/PanelKit.h"
#include "platform/FloatSpinEdit.h"
#include "support/MeterEmulatorSetupState.h"
#include "support/WindowInput.h"

namespace energylosstest {

using namespace energypanel;
using zovemu::TEmuKey;

inline const TEmuKey SeasonRead{14, 1, 14}, SeasonWrite{14, 1, 13}, IntervalRead{17, 1, 2}, IntervalWrite{17, 1, 1},
    ModelRead{14, 1, 9}, ModelWrite{14, 1, 10};

/// The loss model as the meter's own bytes: 40 per season, floats little-endian at odd offsets.
struct TModelBytes {
  std::array<std::uint8_t, 80> bytes{};
  float F(int season, int offset) const {
    float v;
    std::memcpy(&v, &bytes[std::size_t(season * 40 + offset)], 4);
    return v;
  }
  void SetF(int season, int offset, float v) {
    std::memcpy(&bytes[std::size_t(season * 40 + offset)], &v, 4);
  }
  std::uint8_t B(int season, int offset) const { return bytes[std::size_t(season * 40 + offset)]; }
  void SetB(int season, int offset, std::uint8_t v) { bytes[std::size_t(season * 40 + offset)] = v; }
};
// Offsets of the six losses, their enable bytes, NormU, NormI and the two modes.
constexpr int LossAt[6] = {0, 5, 10, 15, 20, 25};
constexpr int NormUAt = 30, NormIAt = 34, ModeAAt = 38, ModeRAt = 39;

/// A plausible model: every term accounted, winter 10..60 W, summer 11..61, 57.7 V, 5 A, summation.
inline TModelBytes Plausible() {
  TModelBytes m;
  for (int season = 0; season < 2; ++season) {
    for (int i = 0; i < 6; ++i) {
      m.SetF(season, LossAt[i], float(10 * (i + 1) + season));
      m.SetB(season, LossAt[i] + 4, 1);
    }
    m.SetF(season, NormUAt, 57.7f);
    m.SetF(season, NormIAt, 5);
  }
  m.SetB(0, ModeAAt, 1);
  m.SetB(0, ModeRAt, 1);
  return m;
}

/// The season-change bytes the meter keeps: summer month, day, hour, then the winter's.
using TSeasonBytes = std::array<std::uint8_t, 6>;

class TLossTabLine : public paneltest::TPanelLine {
 protected:
  TLossTabLine() : ui_(panel_) {
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.AddMeter(2);
    emu_.AddMeter(2);
    for (std::uint8_t address : {modeltest::Meter, std::uint8_t(2)})
      SetMeter(address, 2, 5, 12, Plausible(), 15);
    FNomLossAuto = &calculator_;
    Select(0);
    panel_.show();
    ui_.Tab("PrmEnergyLossTabSheet");
  }
  ~TLossTabLine() override { FNomLossAuto = nullptr; }

  void SetMeter(std::uint8_t address, int family, int major, int minor, const TModelBytes& model,
                int interval) {
    emu_.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      s.setup.params[1] = {std::uint8_t(major), std::uint8_t(minor)};
      s.setup.params[2] = zovemu::EmuFamilyIdentity(family);
      s.reading.energy.lossModel = model.bytes;
      s.reading.lossProfile.interval = std::uint8_t(interval);
      s.reading.lossProfile.seasons = {3, 31, 2, 10, 27, 3};
    });
    Identify(Meter(address - 1), family);
  }
  TModelBytes Stored(std::uint8_t address = modeltest::Meter) const {
    TModelBytes m;
    m.bytes = emu_.Meter(address)->reading.energy.lossModel;
    return m;
  }
  void SetSeasons(const TSeasonBytes& seasons, std::uint8_t address = modeltest::Meter) {
    emu_.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) { s.reading.lossProfile.seasons = seasons; });
  }
  TSeasonBytes StoredSeasons(std::uint8_t address = modeltest::Meter) const {
    return emu_.Meter(address)->reading.lossProfile.seasons;
  }
  TSchZovSc& Meter(int index) { return *list_.CurrentChannel->Meters[std::size_t(index)]; }
  void Select(int index) {
    list_.SelectNodeByData(&Meter(index));
    panel_.CurrentObjectChanged();
  }
  TFloatSpinEdit* Edit(const char* name) { return Find<TFloatSpinEdit>(panel_, name); }
  QCheckBox* Check(const char* name) { return Find<QCheckBox>(panel_, name); }
  QComboBox* Combo(const char* name) { return Find<QComboBox>(panel_, name); }
  void Query() { ui_.Click("QueryLossButton"); }
  void Save(TPromptAnswer answer = TPromptAnswer::Ok) {
    prompt_.QueueAnswer(answer);
    ui_.Click("SaveLossButton");
  }
  /// The boxes shown since the last look, as "caption|text".
  QStringList Shown() {
    QStringList shown;
    for (const auto& box : prompt_.Boxes()) shown << box.caption + QLatin1Char('|') + box.text;
    prompt_.Clear();
    return shown;
  }

  /// The user clicks the button through the panel's window.
  void Press(const char* button) { zovtest::ClickThroughWindow(*Find<QPushButton>(panel_, button)); }
  /// "Записать" clicked through the window, the question answered.
  void SaveThroughWindow(TPromptAnswer answer = TPromptAnswer::Ok) {
    prompt_.QueueAnswer(answer);
    Press("SaveLossButton");
  }
  /// The user clicks into the box, selects its text and types `text` over it, then leaves it.
  void TypeInto(QWidget& box, const QString& text) {
    zovtest::ClickThroughWindow(box);
    zovtest::KeyThroughWindow(box, Qt::Key_A, Qt::ControlModifier);
    zovtest::KeyThroughWindow(box, Qt::Key_Delete);
    zovtest::TypeThroughWindow(box, text);
    zovtest::KeyThroughWindow(box, Qt::Key_Tab);
  }
  /// The user pastes `text` over the box's text (a text no key would let in), then leaves it.
  void PasteInto(QWidget& box, const QString& text) {
    const QString kept = QGuiApplication::clipboard()->text();
    QGuiApplication::clipboard()->setText(text);
    zovtest::ClickThroughWindow(box);
    zovtest::KeyThroughWindow(box, Qt::Key_A, Qt::ControlModifier);
    zovtest::KeyThroughWindow(box, Qt::Key_V, Qt::ControlModifier);
    zovtest::KeyThroughWindow(box, Qt::Key_Tab);
    QGuiApplication::clipboard()->setText(kept);
  }

  TFNomLossAuto calculator_;
  TEnergyForm panel_;
  TEnergyControls ui_;
};

}  // namespace energylosstest
