// One table over every window that writes settings to a meter. Each row puts odd values into every
// field its window writes (floats of eight digits, values past a control's range, codes without an
// item, seasons that differ), reads them through the window and writes them back unchanged: the
// meter then holds its own bytes, but for the fields the program sets on every write, which the row
// lists with their reason. The second column types one value through the window: it goes out as
// typed and nothing else moves. A window that writes a meter gets its row here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>

#include "WriteTableKit.h"
#include "WriteTableRecords.h"
#include "editors/FrmCounterParams.h"
#include "editors/ModbusModuleGrid.h"
#include "editors/SetPrmUnit.h"
#include "model/Schzovsc.h"
#include "panels/AuotMenuUnit.h"
#include "panels/EnergyUnit.h"
#include "panels/NomLossAuth.h"
#include "panels/PanelKit.h"
#include "panels/PasswordChangeForm.h"
#include "panels/PropSchUnit.h"
#include "panels/SMSConfig.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/ServiceUnit.h"
#include "panels/SetTimeSeason.h"
#include "panels/SetTimeUnit.h"
#include "panels/Tabletarifunit.h"
#include "platform/Win1251.h"
#include "support/FormControl.h"
#include "support/LevelDialogDouble.h"
#include "support/MeterEmulatorCodec.h"
#include "support/ModalHand.h"
#include "support/NoPauseClock.h"
#include "support/WindowInput.h"

namespace writetabletest {

namespace {

using namespace writetable;
using TState = zovemu::TEmuMeterState;

TBytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
TBytes Float(float f) {
  return Le32(std::bit_cast<std::uint32_t>(f));
}
void SetFloat(std::uint8_t* at, float f) {
  std::memcpy(at, &f, 4);
}

class TWriteTable;
using TRow = writetable::TRow<TWriteTable>;
using TTyped = writetable::TTyped<TWriteTable>;
/// A row whose typed case is still to be written (its window's typed path is not driven yet).
const TTyped NotTypedYet = NoTypedCase<TWriteTable>();
/// A window whose write sets fixed values: there is nothing to type.
const TTyped NothingToType = NoTypedCase<TWriteTable>();

class TWriteTable : public TWriteTableOn<paneltest::TPanelLine> {
 protected:
  void SetUp() override {
    paneltest::TPanelLine::SetUp();
    list_.LevelDialog = &level_;
    AddLineChannel();
    SetTimeForm = &timeDialog_;
    AuotMenuForm = &displayDialog_;
    FNomLossAuto = &calculator_;
    PasswordsChangeForm = &passwordDialog_;
  }
  void TearDown() override {
    window_.reset();
    SetTimeForm = nullptr;
    AuotMenuForm = nullptr;
    PasswordsChangeForm = nullptr;
    PropSchForm = nullptr;
    FNomLossAuto = nullptr;
    paneltest::TPanelLine::TearDown();
  }

 public:
  TAllChannelsZovSc& List() { return list_; }
  zovtest::TPromptDouble& Prompts() override { return prompt_; }
  /// A meter of its own for each row (family 2, software 5.12) with the row's odd values, selected.
  void Meter(const std::function<void(TState&)>& odd) override {
    TState s;
    s.address = ++address_;
    s.setup.params[1] = {5, 12};
    s.setup.params[2] = zovemu::EmuFamilyIdentity(2);
    s.comm.prm[80] = {1};  // Cyrillic SMS: no question about Latin texts
    odd(s);
    emu_.AddMeter(s);
    meter_ = list_.AddMeter(address_);
    list_.SelectNodeByData(meter_);
    // Settings of a meter need the seller's level; the table works with it granted.
    meter_->AccessLevel = 1;
  }
  TRecords Held() const override { return Records(*emu_.Meter(address_)); }

  TSchZovSc* meter_ = nullptr;
  std::uint8_t address_ = 10;
  zovtest::TLevelDialogDouble level_;
  TSetTimeForm timeDialog_;
  TAuotMenuForm displayDialog_;
  TFNomLossAuto calculator_;
  TPasswordsChangeForm passwordDialog_;
  zovtest::TNoPauseClock clock_;
  TClockScope clockScope_{clock_};
};

// ---- The parameter dialog: each tab read and written by its own buttons. ----

struct TPrmTab {
  TSetPrmForm::TPage page;
  const char* query;
  const char* save;
  std::function<void(TSchZovSc&)> flags;
};

TWindowSteps PrmTab(TWriteTable& t, const TPrmTab& tab) {
  auto& form = t.Show(std::make_unique<TSetPrmForm>());
  form.SetMeter(&t.List(), t.meter_);
  EXPECT_TRUE(form.QueryMeterParameters());
  // What the meter's probes would have found: the emulated meter answers them all alike.
  tab.flags(*t.meter_);
  form.FillFromMeter();
  form.PageControl1->setCurrentIndex(tab.page);
  QApplication::processEvents();
  return {[&t, &form, tab] { t.Click(form, tab.query); }, [&t, &form, tab] { t.Click(form, tab.save); }, &form};
}

std::function<TWindowSteps(TWriteTable&)> Prm(TSetPrmForm::TPage page, const char* query, const char* save,
                                              std::function<void(TSchZovSc&)> flags = [](TSchZovSc&) {}) {
  return [=](TWriteTable& t) { return PrmTab(t, {page, query, save, flags}); };
}

/// A tab whose record holds an address and a port: the typed case gives the port 5000, which the
/// record keeps little-endian at `portAt`.
struct TPortTab {
  const char* window;
  std::function<void(TState&)> odd;
  std::uint8_t conn;
  TSetPrmForm::TPage page;
  const char* query;
  const char* save;
  std::function<void(TSchZovSc&)> flags;
  const char* portBox;
  std::size_t portAt;
};

TRow PortRow(const TPortTab& tab) {
  const std::string record = "conn " + std::to_string(tab.conn);
  return {tab.window,
          tab.odd,
          Prm(tab.page, tab.query, tab.save, tab.flags),
          {},
          {tab.portBox, "5000", [record, at = tab.portAt](TRecords& r) { r[record][at] = 0x88, r[record][at + 1] = 0x13; }}};
}

/// The SMS initiative record (76 bytes): five phone fields of 15 bytes, the flag byte (on, and a bit
/// no control shows). The second phone fills its field with no terminating zero.
TBytes GsmInitiative() {
  TBytes r(76, 0);
  const char* phones[] = {"79001234567", "123456789012345", "", "88", ""};
  for (std::size_t i = 0; i < 5; ++i) std::memcpy(r.data() + 15 * i, phones[i], std::strlen(phones[i]));
  r[75] = 0x81;
  return r;
}

/// The Ethernet record of a meter from test version 4.77 (21 bytes) with the ports' protocol codes.
TBytes EthernetRecord(std::uint8_t port1, std::uint8_t port2) {
  return {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1, 0xAC, 0x17, 0xAD, 0x17, 30, 0, 1, port1, port2};
}
/// The ZigBee record: channels 11 and 26 allowed, network id, 600 s, no key, the device type, enabled.
TBytes ZigBee(std::uint16_t id, std::uint8_t type) {
  TBytes r{0x00, 0x08, 0x00, 0x04, std::uint8_t(id), std::uint8_t(id >> 8), 0x58, 0x02};
  r.resize(24);
  r.push_back(type);
  r.push_back(1);
  return r;
}
/// An extended relay record (36 bytes): 1234 ms, the flags byte, a map of every third address with
/// the transparent flow (bit 0) and broadcast frames (bit 255).
TBytes Relay(std::uint8_t flags) {
  TBytes r{0xD2, 0x04, 0x00, flags};
  for (std::size_t i = 0; i < 32; ++i) r.push_back(std::uint8_t(0x49 << (i % 3)));
  r[4] |= 0x01;
  r[35] |= 0x80;
  for (std::size_t i = 5; i <= 9; ++i) r[i] = 0;  // addresses 8..47: none is the meter's own
  return r;
}

// ---- The energy panel's loss tab. ----

/// The loss model with eight-digit values in every field: winter 57.7 V, summer 100 V, summer
/// modes 1 against winter's 0, winter row 4 disabled while holding a value.
std::array<std::uint8_t, 80> OddLossModel() {
  std::array<std::uint8_t, 80> m{};
  for (int season = 0; season < 2; ++season) {
    std::uint8_t* s = &m[std::size_t(season * 40)];
    for (int row = 0; row < 6; ++row) {
      SetFloat(s + row * 5, 1234.5678f + float(row) + 0.25f * float(season));
      s[row * 5 + 4] = 1;
    }
    SetFloat(s + 30, season == 0 ? 57.7f : 100.0f);
    SetFloat(s + 34, season == 0 ? 5.0f : 1.2345678f);
    s[38] = std::uint8_t(season);
    s[39] = std::uint8_t(season == 0 ? 0xFF : 1);
  }
  m[19] = 0;  // winter row 4 disabled, its value kept by the meter
  return m;
}

/// A meter panel shown over the table's channels, for the table's meter.
template <class TPanel>
TPanel& ShownPanel(TWriteTable& t) {
  auto& panel = t.Show(std::make_unique<TPanel>());
  panel.SetChannels(&t.List());
  panel.CurrentObjectChanged();
  return panel;
}

/// A window read by one button and written by another, whose write the user confirms once.
TWindowSteps ReadThenConfirmedWrite(TWriteTable& t, QWidget& window, const char* read, const char* write) {
  return {[&t, &window, read] { t.Click(window, read); },
          [&t, &window, write] {
            t.AnswerOk(1);
            t.Click(window, write);
          },
          &window};
}

TWindowSteps LossTab(TWriteTable& t) {
  auto& panel = ShownPanel<TEnergyForm>(t);
  auto* tabs = zovtest::Control<QTabWidget>(panel, "PageControl1");
  tabs->setCurrentWidget(zovtest::Control<QWidget>(panel, "PrmEnergyLossTabSheet"));
  QApplication::processEvents();
  return ReadThenConfirmedWrite(t, panel, "QueryLossButton", "SaveLossButton");
}

// ---- The SMS editor. ----

TBytes SmsBlock() {
  TBytes b{3};
  const struct {
    std::uint16_t module;
    std::uint8_t index;
    const char* texts[3];
  } entries[] = {{0xFFFE, 255, {"First", "Closed", "Opened"}},
                 {1, 0, {"Second", "C", "O"}},
                 {700, 17, {"Third", "x", "y"}}};
  for (const auto& e : entries) {
    b.insert(b.end(), {std::uint8_t(e.module), std::uint8_t(e.module >> 8), e.index});
    for (const char* text : e.texts) {
      b.insert(b.end(), text, text + std::strlen(text));
      b.push_back(0);
    }
  }
  return b;
}

TWindowSteps SmsEditor(TWriteTable& t) {
  auto form = std::make_unique<TSMSConfig_Form>();
  form->Init(&t.List());
  auto& f = t.Show(std::move(form));
  return {[&t, &f] { t.Click(f, "BtnRead"); },
          [&t, &f] {
            t.AnswerOk(2);
            t.Click(f, "BtnWrite");
          },
          &f};
}

// ---- The tariff editor. ----

TWindowSteps TariffEditor(TWriteTable& t) {
  t.meter_->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
  t.meter_->ParamsReadTime = 1;
  return ReadThenConfirmedWrite(t, ShownPanel<TTableTarifForm>(t), "GetMonTarifButton", "WriteMonTarifButton");
}

// ---- The meter time panel and its season dialog. ----

TWindowSteps TimePanel(TWriteTable& t, bool dialog) {
  auto& panel = ShownPanel<TSchTimeForm>(t);
  return {[&t, &panel] { t.Click(panel, "QTimeButton"); },
          [&t, &panel, dialog] {
            if (!dialog) {
              t.AnswerOk(1);
              t.Click(panel, "SetTimeButton");
              return;
            }
            t.hand_.ThenForm([&t](QWidget& w) {
              if (t.inDialog_) t.inDialog_(w);
              // A switch date other than the computed one is asked about.
              for (int i = 0; i < 2; ++i) t.Prompts().QueueAnswer(TPromptAnswer::Yes);
              zovtest::ClickThroughWindow(*static_cast<TSetTimeForm&>(w).OkButton);
            });
            t.Click(panel, "SetUserPrmButton");
          },
          &panel};
}

// ---- The properties panel's display settings. ----

TPropSchForm& PropertiesPanel(TWriteTable& t) {
  auto& panel = t.Show(std::make_unique<TPropSchForm>());
  PropSchForm = &panel;
  panel.SetChannels(&t.List());
  panel.CurrentObjectChanged();
  return panel;
}

TWindowSteps DisplayDialog(TWriteTable& t) {
  auto& panel = PropertiesPanel(t);
  return {[&t, &panel] { t.Click(panel, "QPropSchButton"); },
          [&t, &panel] {
            t.hand_.ThenForm([&t](QWidget& w) {
              if (t.inDialog_) t.inDialog_(w);
              zovtest::ClickThroughWindow(*zovtest::Control<QPushButton>(w, "OkButton"));
            });
            t.Click(panel, "SetAuotMenuButton");
          },
          &panel};
}

// ---- The properties panel's commands that write the meter. ----

/// The TU register of a single-output meter: the question's Yes switches on, its No off.
TWindowSteps TuRegister(TWriteTable& t) {
  auto& panel = PropertiesPanel(t);
  return {[&t, &panel] { t.Click(panel, "QPropSchButton"); },
          [&t, &panel] {
            t.Prompts().QueueAnswer(t.answer_);
            t.Click(panel, "TULineButton");
          },
          &panel};
}

/// The user answers the TU question with No.
void AnswerNo(TWriteTable& t, QWidget&) {
  t.answer_ = TPromptAnswer::No;
}

/// The consumer's password changed through its dialog; unchanged, the new one is the current one.
TWindowSteps PasswordChange(TWriteTable& t) {
  auto& panel = PropertiesPanel(t);
  return {[&t, &panel] { t.Click(panel, "QPropSchButton"); },
          [&t, &panel] {
            t.hand_.ThenForm([&t](QWidget& w) {
              for (const char* edit : {"L1OldPassEdit", "L1NewPassEdit", "L1ReEnterNewPassEdit"})
                t.TypeInto(w, edit, QStringLiteral("12345678"));
              if (t.inDialog_) t.inDialog_(w);
              zovtest::ClickThroughWindow(*zovtest::Control<QPushButton>(w, "L1ChangeBitBtn"));
            });
            t.Click(panel, "ChangePaswButton");
          },
          &panel};
}

/// The new password typed into both of its edits.
void NewPassword(TWriteTable& t, QWidget&) {
  t.inDialog_ = [&t](QWidget& dialog) {
    for (const char* edit : {"L1NewPassEdit", "L1ReEnterNewPassEdit"})
      t.TypeInto(dialog, edit, QString::fromUtf8(t.typed_.text));
  };
}

// ---- The time panel's defaults: no season switch, the computer's zone. ----

TWindowSteps TimeDefaults(TWriteTable& t) {
  return ReadThenConfirmedWrite(t, ShownPanel<TSchTimeForm>(t), "QTimeButton", "SetTimeParButton");
}

// ---- The service form: one register of the metering chip per click, at the system level. ----

TWindowSteps ServiceRegisters(TWriteTable& t) {
  auto form = std::make_unique<TServiceForm>();
  form->AllChannels = &t.List();
  t.meter_->AccessLevel = 2;
  auto& f = t.Show(std::move(form));
  // The read only logs the register: its edit stays as the user left it.
  return {[&t, &f] { t.Click(f, "ReadAdeButton"); }, [&t, &f] { t.Click(f, "SetAdeButton"); }, &f};
}

// ---- The configuration editor. ----

/// The configuration editor: the meter read, copied into the profile and written back; `viaFile`
/// takes the profile through a saved file first (saved, the profile reset to its defaults, loaded).
TWindowSteps Editor(TWriteTable& t, bool viaFile) {
  auto editor = std::make_unique<TFrmParams>();
  editor->SetBenchContext(&t.List(), false);
  auto& form = t.Show(std::move(editor));
  const auto action = [](QToolBar* bar, QAction* a) { zovtest::ClickThroughWindow(*bar->widgetForAction(a)); };
  return {[&t, &form, action, viaFile] {
            action(form.CounterConfigActionBar, form.actReadConfigFromCounter);
            t.Click(form, "cxButton3");
            if (!viaFile) return;
            const QString path = TFrmParams::ProfileFolder() + QStringLiteral("table.ini");
            t.Prompts().QueueFile(path);
            action(form.FileConfigToolBar, form.actSaveAsConfigFile);
            t.Click(form, "cxButton6");
            t.Prompts().QueueFile(path);
            action(form.FileConfigToolBar, form.actOpenConfigFile);
          },
          [&t, &form] { t.Click(form, "cxButton1"); }, &form};
}

/// One quantity's telemetry record with eight-digit floats, the algorithm bits no row shows (7..15),
/// a fixation period without an item, and the averaging byte of the other mode holding a value.
std::array<std::uint8_t, 40> OddTit(bool longAveraging, std::uint8_t average, std::uint8_t other) {
  TBytes b;
  for (float f : {57.7349f, 0.57734901f}) Put(b, f);
  Put(b, std::uint16_t(0xA521 | (longAveraging ? 1u << 6 : 0u)));
  Put(b, std::uint16_t(7));
  for (float f : {69.281883f, 63.508387f, 51.961523f, 46.188021f}) Put(b, f);
  b.insert(b.end(), {17, 255, longAveraging ? other : average, longAveraging ? average : other});
  for (float f : {86.602539f, -0.12345678f}) Put(b, f);
  std::array<std::uint8_t, 40> record{};
  std::copy(b.begin(), b.end(), record.begin());
  return record;
}

/// The configuration editor's meter: odd values in the rows its profile shows, codes without an item.
void EditorMeter(TState& s) {
  s.setup.params[54] = {0x8A, 0x06, 0x0A, 0x0A};
  s.comm.conn[16] = {2, 0, 1, 2};
  s.setup.params[24] = Float(1234.5677f);
  s.setup.params[6] = Float(230.123459f);
  s.comm.conn[7] = EthernetRecord(1, 2);
  s.setup.params[2][25] |= 1 << 4;  // the telemetry option
  auto& tit = s.archives.tit;
  // 2.2 s of short averaging lies past the short range's end; 1 s of long averaging below the long
  // range's start: either, taken by its seconds, would switch the mode.
  tit.quantities[0] = OddTit(false, 11, 33);
  tit.quantities[1] = OddTit(true, 1, 0x77);
  tit.quantities[2] = OddTit(true, 150, 3);
  // Times past the range a cell takes: each goes back as the meter holds it.
  tit.quantities[3] = OddTit(true, 250, 9);
  tit.quantities[4] = OddTit(false, 0, 9);
  tit.scheme = 0x1234;
  tit.queueDepth = 999;
}

void ClickInstead(TWriteTable& t, QWidget& window) {
  // On its indicator: the box is wider than its caption.
  auto* box = zovtest::Control<QCheckBox>(window, t.typed_.control);
  zovtest::ClickThroughWindow(*box, Qt::LeftButton, QPoint(6, box->height() / 2));
}

/// The typed value goes into the modal dialog the write opens.
void InDialog(TWriteTable& t, QWidget&) {
  t.inDialog_ = [&t](QWidget& dialog) {
    t.TypeInto(dialog, t.typed_.control, QString::fromUtf8(t.typed_.text));
  };
}

/// The user double-clicks the third entry's event cell, types over it and presses Enter.
void TypeIntoCell(TWriteTable&, QWidget& window) {
  auto* grid = zovtest::Control<QTableWidget>(window, "StringGrid1");
  const QRect cell = grid->visualItemRect(grid->item(3, 2));
  zovtest::DoubleClickThroughWindow(*grid->viewport(), Qt::LeftButton, cell.center());
  zovtest::KeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
  zovtest::TypeThroughWindow(window, QStringLiteral("Changed"));
  zovtest::KeyThroughWindow(window, Qt::Key_Return);
}

/// The user double-clicks a profile cell (the one `cell` finds), types the row's text over it and
/// presses Enter.
std::function<void(TWriteTable&, QWidget&)> TypeIntoProfile(std::function<QModelIndex(TFrmParams&)> cell) {
  return [cell](TWriteTable& t, QWidget& window) {
    auto& form = static_cast<TFrmParams&>(window);
    auto* profile = zovtest::Control<QTreeView>(form, "VGParamsConfig");
    const QModelIndex at = cell(form);
    profile->scrollTo(at);
    QApplication::processEvents();
    zovtest::DoubleClickThroughWindow(*profile->viewport(), Qt::LeftButton, profile->visualRect(at).center());
    zovtest::KeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
    zovtest::TypeThroughWindow(window, QString::fromUtf8(t.typed_.text));
    zovtest::KeyThroughWindow(window, Qt::Key_Return);
  };
}

/// The profile's KI typed.
const TTyped EditorKi{"VGParamsConfig", "40", [](TRecords& r) { r["param 24"] = Float(40); },
                      TypeIntoProfile([](TFrmParams& form) {
                        return form.Rows().IndexOf(form.Row(QStringLiteral("FKoeffI_Cfg")).Pair,
                                                   TCfgRowModel::ProfileValue);
                      })};
/// The first telemetry quantity's averaging time typed as 5 s: long averaging, byte 31 the seconds,
/// byte 30 the seconds in 0.2 s units; the bits and values no row shows stay as held.
const TTyped EditorAveraging{"VGParamsConfig", "5",
                             [](TRecords& r) {
                               TBytes& q = r["tit quantities"];
                               q[8] |= 1 << 6;
                               q[30] = 25;
                               q[31] = 5;
                             },
                             TypeIntoProfile([](TFrmParams& form) {
                               return form.Rows().IndexOf(form.Rows().TitRow(0, 1), TCfgRowModel::ProfileValue);
                             })};

/// The third telemetry quantity (150 s of long averaging) with its averaging time typed: the cell
/// shows `shown` once the entry ends, and the record goes out in the mode and with the bytes 30 and 31
/// given (the byte of the other mode as held).
TRow AveragingRow(const char* typed, const char* shown, bool longMode, std::uint8_t units, std::uint8_t seconds) {
  const auto cell = [](TFrmParams& form) {
    return form.Rows().IndexOf(form.Rows().TitRow(2, 1), TCfgRowModel::ProfileValue);
  };
  const auto type = [cell, shown](TWriteTable& t, QWidget& window) {
    TypeIntoProfile(cell)(t, window);
    QApplication::processEvents();
    auto& form = static_cast<TFrmParams&>(window);
    EXPECT_EQ(form.Rows().DisplayText({form.Rows().TitRow(2, 1), cfgProfile}), QString::fromLatin1(shown));
  };
  const auto expect = [longMode, units, seconds](TRecords& r) {
    TBytes& q = r["tit quantities"];
    const std::size_t at = 2 * 40;
    q[at + 8] = std::uint8_t(longMode ? q[at + 8] | 1 << 6 : q[at + 8] & ~(1 << 6));
    q[at + 30] = units;
    q[at + 31] = longMode ? seconds : q[at + 31];
  };
  return {typed, EditorMeter, [](TWriteTable& t) { return Editor(t, false); }, {},
          {"VGParamsConfig", typed, expect, type}};
}

/// Averaging times typed into the editor's grid: one past the range the meter takes ends at its
/// edge when the entry ends; inside it, 0.2 s units up to 2 s (cut to a unit), whole seconds of
/// long averaging above (cut to a second); byte 30 holds the time in units, its low eight bits.
const std::vector<TRow>& AveragingRows() {
  static const std::vector<TRow> rows = {
      AveragingRow("0.1", "0.2", false, 1, 0),     AveragingRow("0.2", "0.2", false, 1, 0),
      AveragingRow("1.3", "1.3", false, 6, 0),     AveragingRow("2", "2", false, 10, 0),
      AveragingRow("2.2", "2.2", true, 11, 2),     AveragingRow("199", "199", true, 995 & 0xFF, 199),
      AveragingRow("200", "200", true, 1000 & 0xFF, 200), AveragingRow("200.5", "200", true, 1000 & 0xFF, 200),
      AveragingRow("250", "200", true, 1000 & 0xFF, 200),
  };
  return rows;
}

/// The configuration editor's row: the meter read, copied into the profile (through a saved file
/// when `viaFile`), one value typed, and written back.
TRow EditorRow(const char* window, bool viaFile, const TTyped& typed) {
  return {window, EditorMeter, [viaFile](TWriteTable& t) { return Editor(t, viaFile); }, {}, typed};
}

/// The user double-clicks the third TS module's register cell, types over it and presses Enter.
void TypeIntoModbus(TWriteTable&, QWidget& window) {
  auto* view = zovtest::Control<QTableView>(window, "viewModbusTS");
  auto* grid = qobject_cast<TModbusGrid*>(view->parentWidget());
  const QModelIndex cell = grid->Model()->index(2, grid->Model()->ColumnOf(TModbusModuleModel::fdRegister));
  zovtest::DoubleClickThroughWindow(*view->viewport(), Qt::LeftButton, view->visualRect(cell).center());
  zovtest::KeyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
  zovtest::TypeThroughWindow(window, QStringLiteral("40100"));
  zovtest::KeyThroughWindow(window, Qt::Key_Return);
}

/// The user double-clicks the grid's first half-hour and types its tariff into the dialog.
void TypeIntoTariff(TWriteTable& t, QWidget& window) {
  auto* grid = zovtest::Control<QTableWidget>(window, "TarifStringGrid");
  t.hand_.ThenForm([&t](QWidget& dialog) {
    t.TypeInto(dialog, "TarifCSpinEdit", QStringLiteral("5"));
    zovtest::ClickThroughWindow(*zovtest::Control<QPushButton>(dialog, "OkButton"));
  });
  zovtest::DoubleClickThroughWindow(*grid->viewport(), Qt::LeftButton,
                                    grid->visualRect(grid->model()->index(1, 0)).center());
}

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {"loss tab",
       [](TState& s) {
         s.reading.energy.lossModel = OddLossModel();
         s.reading.lossProfile.seasons = {13, 31, 2, 10, 27, 3};
         s.reading.lossProfile.interval = 15;
       },
       LossTab,
       {{"loss model", 15, 0xFF, "a disabled row is read as 0 and written so"},
        {"loss model", 16, 0xFF, "a disabled row is read as 0 and written so"},
        {"loss model", 17, 0xFF, "a disabled row is read as 0 and written so"},
        {"loss model", 18, 0xFF, "a disabled row is read as 0 and written so"},
        {"loss seasons", 0, 0xFF, "a month outside 1..12 has no item and is written as 0"}},
       {"NormUEdit", "230",
        [](TRecords& r) {
          SetFloat(&r["loss model"][30], 230.0f);
          SetFloat(&r["loss model"][70], 230.0f);
        }}},

      {"parameter dialog: main tab",
       [](TState& s) {
         s.comm.conn[3] = {0};
         s.comm.conn[11] = {0, 0, 5, 12, 6 << 3 | 3, 150, 0};
         s.comm.conn[12] = {0, 0, 2, 6, 1 << 3 | 1 << 2 | 0, 7, 0};
         s.setup.params[53] = {5, 0};
         s.setup.params[24] = Float(1234.5677f);
         s.setup.params[25] = Float(0.12345678f);
         s.reading.session.sessionTimeout = 0;
       },
       Prm(TSetPrmForm::pgMainParam, "QueryMainParamButton", "SaveMainParamButton"),
       {},
       {"KIEdit", "40", [](TRecords& r) { r["param 24"] = Float(40); }}},
      {"parameter dialog: limits tab",
       [](TState& s) {
         for (std::uint8_t object = 6; object <= 23; ++object)
           s.setup.params[object] = Float(object < 12 ? 230.123459f : object < 18 ? 25.0f : 45.0f);
         s.setup.params[7] = Float(100.0f / 3);
         s.reading.lossProfile.thresholds[1] = {std::bit_cast<std::uint32_t>(1234.5678f),
                                                std::bit_cast<std::uint32_t>(12.345678f)};
       },
       Prm(TSetPrmForm::pgLimits, "QueryLimitsButton", "SaveLimitsButton"),
       {},
       // The lower edit of each pair carries the "Hight" name.
       {"UAHightLevelEdit", "120.5", [](TRecords& r) { r["param 6"] = Float(120.5f); }}},
      {"parameter dialog: TS/TU tab",
       [](TState& s) {
         TBytes d{13, 1, 1, 0, 1, 0, 1, 2, 3, 250, 15};
         const std::uint16_t crc = zovemu::EmuCrc16(d.data(), d.size());
         d.push_back(std::uint8_t(crc));
         d.push_back(std::uint8_t(crc >> 8));
         s.setup.tuDescriptors = d;
         s.setup.params[54] = {0x8A, 0x0A, 0x0A, 0x0A};  // 100 ms each, the first inverted
         s.setup.params[30] = Le32(0);
         s.setup.params[31] = Float(1234.5678f);
       },
       Prm(TSetPrmForm::pgTsTu, "QueryTSTUButton", "SaveTSTUButton"),
       {},
       {"SGcxSpinEdit1", "200", [](TRecords& r) { r["param 54"][0] = 0x80 | 20; }}},
      // A debounce time the tab's step cannot hold is refused before anything is written.
      {"parameter dialog: TS/TU tab, debounce of 30 ms",
       [](TState& s) {
         s.setup.params[54] = {0x03, 0x0A, 0x0A, 0x0A};
         s.setup.params[31] = Float(1234.5678f);
       },
       Prm(TSetPrmForm::pgTsTu, "QueryTSTUButton", "SaveTSTUButton"),
       {},
       NotTypedYet,
       {"Редактирование параметра|Параметр дребезг ТС не кратен 20 мс"}},
      // A debounce time typed off the tab's step is refused, the user told, nothing written.
      {"parameter dialog: TS/TU tab, a debounce typed off its step",
       [](TState& s) {
         s.setup.params[54] = {0x8A, 0x0A, 0x0A, 0x0A};
         s.setup.params[31] = Float(1234.5678f);
       },
       Prm(TSetPrmForm::pgTsTu, "QueryTSTUButton", "SaveTSTUButton"),
       {},
       {"SGcxSpinEdit2", "30", [](TRecords&) {}, {},
        {"Редактирование параметра|Параметр дребезг ТС не кратен 20 мс"}}},
      {"parameter dialog: GSM tab",
       [](TState& s) {
         s.comm.conn[6] = {0xD0, 0x07, 0, 0, 1};
         s.comm.conn[13] = {0xD0, 0x07, 0, 0, 0, 0, 3, 11, 7 << 3 | 3};
         s.comm.conn[26] = {0x88, 0x13, 2, 1};
         s.comm.gsm[{5, 1}] = {0, '-', 0, '-', 0, '-', 60};
       },
       Prm(TSetPrmForm::pgGsm, "QueryGSMButton", "SaveGSMButton",
           [](TSchZovSc& m) {
             m.HasGsm = 1;
             m.HasChannelParams = 1;
           }),
       {},
       {"seTimeOutDataGSM", "30", [](TRecords& r) { r["conn 13"][0] = 30, r["conn 13"][1] = 0; }}},
      PortRow({"parameter dialog: Ethernet tab", [](TState& s) { s.comm.conn[7] = EthernetRecord(1, 2); }, 7,
               TSetPrmForm::pgEthernet, "QueryEthernetButton", "SaveEthernetButton",
               [](TSchZovSc& m) { m.HasEthernet = 1; }, "EthernetPort1CSEdit", 12}),
      {"parameter dialog: PLC tab",
       [](TState& s) { s.comm.conn[17] = {1, 1, 0x40, 0x9C, 0xC0, 0xA8, 1, 2, 3, 4, 5, 6, 7, 8}; },
       Prm(TSetPrmForm::pgPlc, "Button2", "ButtWritePLC", [](TSchZovSc& m) { m.HasPlc = 1; }),
       {},
       {"EdPLCStai", "10", [](TRecords& r) { r["conn 17"][2] = 10, r["conn 17"][3] = 0; }}},
      {"parameter dialog: ZigBee tab",
       [](TState& s) {
         s.comm.conn[8] = ZigBee(20000, 4);
         for (std::uint8_t i = 8; i < 24; ++i) s.comm.conn[8][i] = i;
       },
       Prm(TSetPrmForm::pgZigBee, "QueryZigBeeButton", "SaveZigBeeButton", [](TSchZovSc& m) { m.HasZigBee = 1; }),
       {{"conn 8", 8, 0xFF, "the key without encryption"}, {"conn 8", 9, 0xFF, "the key without encryption"},
        {"conn 8", 10, 0xFF, "the key without encryption"}, {"conn 8", 11, 0xFF, "the key without encryption"},
        {"conn 8", 12, 0xFF, "the key without encryption"}, {"conn 8", 13, 0xFF, "the key without encryption"},
        {"conn 8", 14, 0xFF, "the key without encryption"}, {"conn 8", 15, 0xFF, "the key without encryption"},
        {"conn 8", 16, 0xFF, "the key without encryption"}, {"conn 8", 17, 0xFF, "the key without encryption"},
        {"conn 8", 18, 0xFF, "the key without encryption"}, {"conn 8", 19, 0xFF, "the key without encryption"},
        {"conn 8", 20, 0xFF, "the key without encryption"}, {"conn 8", 21, 0xFF, "the key without encryption"},
        {"conn 8", 22, 0xFF, "the key without encryption"}, {"conn 8", 23, 0xFF, "the key without encryption"}},
       {"IDZigBeeNetCSEdit", "100", [](TRecords& r) { r["conn 8"][4] = 100, r["conn 8"][5] = 0; }}},
      {"parameter dialog: relay to RS-485",
       [](TState& s) { s.comm.conn[14] = Relay(0xFF); },
       Prm(TSetPrmForm::pgRoutRs485, "QueryRoutRS485Button", "SaveRoutRS485Button"),
       {{"conn 14", 3, 0xFE, "relay flags: bits 1-7 zero"}},
       {"TaRoutRs485CSEdit", "500", [](TRecords& r) { r["conn 14"][0] = 0xF4, r["conn 14"][1] = 0x01; }}},
      {"parameter dialog: relay to ZigBee",
       [](TState& s) { s.comm.conn[15] = Relay(0xFE); },
       Prm(TSetPrmForm::pgRoutZigBee, "QueryRoutZigBeeButton", "SaveRoutZigBeeButton"),
       {{"conn 15", 3, 0xFF, "relay flags: bits 1-7 zero, bit 0 (collisions) only on RS-485"}},
       {"TaRoutZigBeeCSEdit", "500", [](TRecords& r) { r["conn 15"][0] = 0xF4, r["conn 15"][1] = 0x01; }}},
      {"parameter dialog: relay to PLC",
       [](TState& s) { s.comm.conn[18] = Relay(0xFF); },
       Prm(TSetPrmForm::pgRoutPlc, "QueryRoutPLCButton", "SaveRoutPLCButton"),
       {{"conn 18", 3, 0xFF, "relay flags: bits 1-7 zero, bit 0 (collisions) only on RS-485"}},
       {"TaRoutPLCCSEdit", "500", [](TRecords& r) { r["conn 18"][0] = 0xF4, r["conn 18"][1] = 0x01; }}},
      {"parameter dialog: IEC 60870-5-101 tab",
       [](TState& s) {
         s.comm.conn[16] = {2, 0, 3, 4};
         for (std::uint8_t object = 56; object <= 65; ++object) s.comm.prm[object] = {0xFF, 0xFF, 0x7F, object};
         for (std::uint8_t object = 66; object <= 69; ++object) s.comm.prm[object] = {std::uint8_t(object + 100)};
         s.comm.prm[74] = {2};
         s.comm.prm[75] = {255};
         s.comm.prm[76] = {0x20, 0x1C};
         s.comm.prm[77] = {0x10, 0x0E};
       },
       Prm(TSetPrmForm::pgIec101, "btGetMEK101Param", "btSetMEK101Param",
           [](TSchZovSc& m) {
             m.HasChannelParams = m.ChannelParamsAnswered = 1;
             m.DeviceTestVersion = {4, 77};
           }),
       {},
       {"seAdrPuIEC1", "7", [](TRecords& r) { r["conn 16"][2] = 7; }}},
      {"parameter dialog: SMS initiative",
       [](TState& s) {
         s.versionLow = 102;
         s.comm.conn[6] = {20, 0, 0, 0, 1};
         s.comm.prm[78] = {0xD0, 0x07};
         // The GSM channel is on (its speed is set): the SMS controls are open to the user.
         s.comm.conn[13] = {0xD0, 0x07, 0, 0, 0, 0, 3, 11, 7 << 3 | 3};
         s.comm.conn[22] = GsmInitiative();
         s.comm.conn[23] = {0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0x81, 0x7E};
       },
       Prm(TSetPrmForm::pgTransferInitiative, "BtGetTransferInitiative", "BtSetTransferInitiative",
           [](TSchZovSc& m) {
             m.HasJournalInitiative = 1;
             m.HasGsmInitiative = 1;
           }),
       {},
       {"LbEdTelephoneNmb4", "89161234567",
        [](TRecords& r) {
          const char typed[] = "89161234567";
          std::fill_n(r["conn 22"].begin() + 45, 15, 0);
          std::copy(typed, typed + std::strlen(typed), r["conn 22"].begin() + 45);
        }}},
      PortRow({"parameter dialog: server initiative",
               [](TState& s) {
                 s.versionLow = 102;
                 s.comm.conn[21] = {10, 0, 0, 9, 0, 0, 1};
               },
               21, TSetPrmForm::pgTransferInitiative, "BtGetTransferInitiative", "BtSetTransferInitiative",
               [](TSchZovSc& m) {
                 m.HasJournalInitiative = 1;
                 m.HasEthernetInitiative = 1;
                 m.HasEthernet = 1;
               },
               "cxIPPort", 4}),
      {"parameter dialog: Modbus RTU tab",
       [](TState& s) {
         // The third module breaks no rule of the table: a row the user edits is checked whole.
         s.modbus.tsModules = {{0xFFFF, 1, 16, 247}, {40001, 700, 3, 0}, {100, 10, 4, 12}};
         s.modbus.tuOutputs = {{0xFFFE, 2, 248}};
       },
       Prm(TSetPrmForm::pgModbusRtu, "BtGetModBusRTU", "BtSetModBusRTU"),
       {},
       {"viewModbusTS", "40100", [](TRecords& r) { r["modbus ts"][14] = 0xA4, r["modbus ts"][15] = 0x9C; },
        TypeIntoModbus}},
      {"parameter dialog: display tab",
       [](TState& s) { s.setup.params[82] = {2}; },
       Prm(TSetPrmForm::pgLcd, "QueryLCDParams", "SaveLCDParams"),
       {},
       {"CheckBoxLCDITransfCoeff", "", [](TRecords& r) { r.erase("param 82"); }, ClickInstead}},
      {"time panel: clock set",
       [](TState& s) {
         OddClock(s);
         s.reading.clock.winterSwitch = {1, 59, 23, 31, 12, 99};
         s.reading.clock.summerSwitch = {1, 1, 1, 29, 2, 24};
       },
       [](TWriteTable& t) { return TimePanel(t, false); },
       {},
       NotTypedYet},
      {"season dialog",
       OddClock,
       [](TWriteTable& t) { return TimePanel(t, true); },
       {},
       {"DSTDeviation", "30", [](TRecords& r) { r["daylight deviation"] = {30}; }, InDialog}},
      {"SMS editor",
       [](TState& s) { s.comm.prm[79] = SmsBlock(); },
       SmsEditor,
       {},
       {"StringGrid1", "Changed",
        [](TRecords& r) {
          TBytes& b = r["prm 79"];
          const TBytes third{'T', 'h', 'i', 'r', 'd'};
          const auto at = std::search(b.begin(), b.end(), third.begin(), third.end());
          b.erase(at, at + 5);
          b.insert(b.begin() + (at - b.begin()), {'C', 'h', 'a', 'n', 'g', 'e', 'd'});
        },
        TypeIntoCell}},
      {"tariff editor",
       [](TState& s) {
         for (std::uint8_t month = 1; month <= 12; ++month)
           for (std::uint8_t type = 1; type <= 7; ++type) {
             std::array<std::uint8_t, 24> packed{};
             for (std::size_t i = 0; i < packed.size(); ++i)
               packed[i] = std::uint8_t((month + type + i) % 8 | ((month * type + i) % 8) << 4);
             s.setup.months[{month, type}] = packed;
           }
         s.setup.holidays = {{1, 7, {0x11, 0x22}}, {12, 31, {0x77, 0x01}}};
       },
       TariffEditor,
       {},
       // January's first day type, its first half-hour: the meter keeps tariff 5 as code 4.
       {"TarifStringGrid", "5", [](TRecords& r) { r["month 1/1"][0] = (r["month 1/1"][0] & 0xF0) | 4; },
        TypeIntoTariff}},
      {"properties panel: display settings",
       [](TState& s) {
         s.setup.params[32] = {30};
         s.setup.params[33] = {44, 1, 0, 0};
         s.setup.params[34] = {0, 2, 3, 4, 0x05};
         s.setup.params[42] = {0x0F};
         s.setup.params[43] = {60};
       },
       DisplayDialog,
       {},
       {"PeriodAuotMenuCSpinEdit", "7", [](TRecords& r) { r["param 32"] = {7}; }, InDialog}},
      EditorRow("configuration editor: meter rows", false, EditorKi),
      EditorRow("configuration editor: a profile saved and loaded", true, EditorKi),
      EditorRow("configuration editor: a telemetry averaging time typed", false, EditorAveraging),
      {"properties panel: TU register",
       [](TState& s) {
         s.setup.params[2] = zovemu::EmuFamilyIdentity(0);
         s.setup.tuRegister = 1;
       },
       TuRegister,
       {{"ade 147", -1, 0xFF, "the query's work-mode read points the flash window at its sector"},
        {"ade 148", -1, 0xFF, "the query's work-mode read points the flash window at its offset"}},
       {"TULineButton", "", [](TRecords& r) { r.erase("tu register"); }, AnswerNo}},
      {"properties panel: password change",
       [](TState& s) { s.passwords[0] = {'1', '2', '3', '4', '5', '6', '7', '8'}; },
       PasswordChange,
       {},
       {"L1NewPassEdit", "87654321",
        [](TRecords& r) { r["password 0"] = {'8', '7', '6', '5', '4', '3', '2', '1'}; }, NewPassword}},
      {"time panel: defaults",
       OddClock,
       TimeDefaults,
       {{"time zone", -1, 0xFF, "the defaults are the computer's whole-hour zone"},
        {"season switch flag", -1, 0xFF, "the defaults switch the seasons off"}},
       NothingToType},
      // The register's edit is not filled by a read: left empty it holds no number to write.
      {"service form: chip registers",
       [](TState& s) { s.setup.ade[1] = 0x89ABCDEF; },
       ServiceRegisters,
       {},
       {"ValADEIntEdit", "-2", [](TRecords& r) { r["ade 1"] = Le32(0xFFFFFFFE); }},
       {"Ошибка перевода формата данных|Неверно задано число :"}},
  };
  return rows;
}

TEST_F(TWriteTable, AnUnchangedWriteSendsBackTheMetersOwnBytes) {
  ExpectUnchangedWrites(*this, Rows());
}

TEST_F(TWriteTable, OneTypedValueGoesOutAsTypedAndNothingElseMoves) {
  ExpectTypedWrites(*this, Rows());
}

TEST_F(TWriteTable, AnAveragingTimeGoesOutAsTheCellShowsIt) {
  ExpectTypedWrites(*this, AveragingRows());
}

}  // namespace

}  // namespace writetabletest
