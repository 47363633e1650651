// The configuration editor's communication interfaces against the meter emulator on a
// pseudo-terminal: the serial channels with and without their records, the CAN speed by family,
// Ethernet's checks and its switched-off form, ZigBee's and PLC's checks, and the network keys that
// never reach a log.

#include <gtest/gtest.h>

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "FrmParamsCategoryKit.h"
#include "driver/ExecutionCodeTable.h"
#include "driver/MeterTypes.h"
#include "platform/ProgramFolder.h"
#include "support/LogSecrets.h"
#include "support/WindowInput.h"

namespace frmparamsinterfacestest {

namespace {

using editortest::Identity;
using editortest::OptCan;
using editortest::OptEthernet;
using editortest::OptTwoRs485;
using editortest::OptZigBee;
using editortest::TopComm;
using zovtest::Control;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Ch1Speed = 1, Ch2Speed = 2, CanSpeed = 5, Ethernet = 7, ZigBee = 8, Ch1Params = 11,
                       Ch2Params = 12, GsmParams = 6, GsmChannel = 13, PollCentres = 16, Plc = 17;

/// The execution code of the emulator's factory number, listed as a family-7 device with `options`.
TExecutionCodeTableScope Family7Code(std::uint8_t options) {
  return TExecutionCodeTableScope({{QStringLiteral("012345"), options, QStringLiteral("Test")}});
}

/// Ethernet on at 10.0.0.5 with the two ports' protocol codes (the 21-byte record).
Bytes EthernetRecord(std::uint8_t port1, std::uint8_t port2) {
  return {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1, 0xAC, 0x17, 0xAD, 0x17, 30, 0, 1, port1, port2};
}

class TInterfaces : public editortest::TCategoryLine {
 protected:
  /// The meter of the family and options; its IEC 101 poll centres differ, as the IEC block requires.
  void Meter(int family, std::uint8_t options) {
    Emulate(Identity(family, 1, options));
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.comm.conn[PollCentres] = {2, 0, 1, 2};
      // Serial channels as the profile's protocol rows put them after a read (9600, 8 data bits).
      s.comm.conn[Ch1Params] = {0, 0, 0, 6, 3, 0, 0};
      s.comm.conn[Ch2Params] = {0, 0, 0, 6, 3, 0, 0};
    });
  }
  /// A meter from test version 4.77 (the 21-byte Ethernet record) with channel records, the options,
  /// RS-485-1's record and, when given, Ethernet's.
  void Newer(std::uint8_t options, const Bytes& channel, const Bytes& ethernet) {
    Meter(2, options);
    UpdateMeter([&](zovemu::TEmuMeterState& s) {
      s.versionLow = 77;
      s.comm.generation = 2;
      s.comm.channelParams = true;
      s.comm.conn[Ch1Params] = channel;
      if (!ethernet.empty()) s.comm.conn[Ethernet] = ethernet;
    });
  }
  /// Meter `address` as a newer meter too, with RS-485-1's record `channel` and, when given,
  /// Ethernet's: the second meter a profile copied from the first is loaded into.
  void NewerSecond(std::uint8_t address, std::uint8_t options, const Bytes& channel, const Bytes& ethernet) {
    emu_.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      s.setup.params[2] = Identity(2, 1, options);
      s.versionLow = 77;
      s.comm.generation = 2;
      s.comm.channelParams = true;
      s.comm.conn[PollCentres] = {2, 0, 1, 2};
      s.comm.conn[Ch1Params] = channel;
      if (!ethernet.empty()) s.comm.conn[Ethernet] = ethernet;
    });
  }
  /// A newer meter with RS-485-1's record `channel`, read and copied into the shown, active editor,
  /// and the editor of the profile's RX->TX cell opened by a double click; `cell` is that cell.
  void OpenRxTxEditor(const Bytes& channel, QModelIndex& cell) {
    Newer(0, channel, {});
    form_.resize(900, 700);
    form_.show();
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    ReadAndCopy({TopComm});
    auto* profile = Control<QTreeView>(form_, "VGParamsConfig");
    cell = editortest::ProfileCell(form_, "FDelayAnswerRS485_1_Cfg");
    profile->scrollTo(cell);
    QCoreApplication::processEvents();
    QTest::mouseDClick(profile->viewport(), Qt::LeftButton, {}, profile->visualRect(cell).center());
    QCoreApplication::processEvents();
    ASSERT_NE(profile->indexWidget(cell), nullptr) << "no editor opened";
  }
  /// Ticks exactly the listed items of the profile's ZigBee channel map.
  void Channels(std::initializer_list<int> items) {
    const TCfgRow map = form_.Row(QStringLiteral("FMapChZigBee_Cfg"));
    for (int k = 0; k < form_.GetCheckItemCount(map); ++k) form_.SetCheckItem(map, k, false);
    for (int k : items) form_.SetCheckItem(map, k, true);
  }
  /// Writes and checks the outcome: `box` empty, the write passes without a box.
  void ExpectWrite(const QString& box) {
    if (!box.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(Write(), box.isEmpty());
    EXPECT_EQ(Box().toStdString(), (box.isEmpty() ? QStringLiteral("0") : box).toStdString());
  }
};

TEST_F(TInterfaces, SerialChannelsWithAndWithoutTheirRecords) {
  // The meter's RX->TX time of 12.34 ms shows as 12; left as copied, it goes back as the meter holds
  // it, so the records do not differ and nothing is written.
  const Bytes stored{0, 0, 0, 6, 3, 0xD2, 0x04};
  for (bool records : {true, false}) {
    SCOPED_TRACE(records);
    Meter(2, OptTwoRs485);
    UpdateMeter([&](zovemu::TEmuMeterState& s) {
      s.comm.channelParams = records;
      s.comm.generation = records ? 2 : 1;  // the older meters lack the channel records
      s.comm.conn[Ch1Params] = stored;
      s.comm.conn[Ch2Params] = stored;
      s.comm.conn[Ch1Speed] = {6};
      s.comm.conn[Ch2Speed] = {6};
    });
    ReadAndCopy({TopComm});
    EXPECT_EQ(Get("FSpeedRS485_1").toInt(), 5);
    EXPECT_EQ(Shown("FProtoRS485_1_Cfg"), records);
    EXPECT_EQ(Shown("FDelayAnswerRS485_2_Cfg"), records);
    if (records) {
      EXPECT_EQ(Get("FDelayAnswerRS485_1").toInt(), 12);
      ExpectWrite({});
      EXPECT_EQ(ConnWrites(), std::vector<int>{});
      EXPECT_EQ(Conn(Ch1Params), stored);
    } else {
      Set("FSpeedRS485_1_Cfg", 7);
      ExpectWrite({});
      EXPECT_EQ(ConnWrites(), std::vector<int>{Ch1Speed});
      EXPECT_EQ(Conn(Ch1Speed), Bytes{8});
    }
  }
}

// A meter whose records the editor shows only in part: the format of a transparent port (which a
// read, a copy and a load used to overwrite with the protocol's preset), an interval under DLMS, an
// RX->TX time in hundredths of a millisecond, Ethernet port protocols without an item. Read, copy
// and write send nothing, and the meter keeps its records byte for byte.
TEST_F(TInterfaces, ReadCopyAndWriteLeaveRecordsTheEditorShowsInPart) {
  const QString dlms = QStringLiteral("DLMS/SLIP"), iec104 = QStringLiteral("МЭК104");
  const struct {
    const char* name;
    Bytes channel;
    Bytes ethernet;
    QString port1, port2;  ///< what the ports' protocol rows show: a code without an item as its number
  } cases[] = {
      {"transparent, 7 bits, even parity, 250 ms",
       {0xFA, 0, 2, 6, 0x12, 0, 0},
       EthernetRecord(0, 3),
       dlms,
       iec104},
      {"DLMS at 50 ms", {0x32, 0, 0, 6, 3, 0, 0}, EthernetRecord(0, 3), dlms, iec104},
      {"IEC 101, RX->TX 12.34 ms", {0, 0, 1, 6, 0x13, 0xD2, 0x04}, EthernetRecord(0, 3), dlms, iec104},
      {"Ethernet protocol codes 1 and 2",
       {0, 0, 0, 6, 3, 0, 0},
       EthernetRecord(1, 2),
       QStringLiteral("1"),
       QStringLiteral("2")},
      {"DLMS 8N1, protocols 0 and 3", {0, 0, 0, 6, 3, 0, 0}, EthernetRecord(0, 3), dlms, iec104},
  };
  const auto shown = [this](const char* row) {
    return form_.Rows().DisplayText(form_.Row(QString::fromLatin1(row)));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Newer(OptEthernet, c.channel, c.ethernet);
    ReadAndCopy({TopComm});
    EXPECT_EQ(shown("FProtPort1Ethernet_Cfg"), c.port1);
    EXPECT_EQ(shown("FProtPort2Ethernet_Cfg"), c.port2);
    ExpectWrite({});
    EXPECT_EQ(ConnWrites(), std::vector<int>{});
    EXPECT_EQ(Conn(Ch1Params), c.channel);
    EXPECT_EQ(Conn(Ethernet), c.ethernet);
  }
}

// The user still wins: "12" typed into the RX->TX cell that shows 12 (the meter's 12.34 ms) sends
// 12 ms, and picking "Прозрачный" presets 8 data bits, no parity, 1 stop bit and 100 ms.
TEST_F(TInterfaces, TheUsersEditsOfRowsShownInPartAreWritten) {
  const Bytes iec{0, 0, 1, 6, 0x13, 0xD2, 0x04};
  // Typed into the cell's editor on the shown editor, keys through its window.
  QModelIndex cell;
  ASSERT_NO_FATAL_FAILURE(OpenRxTxEditor(iec, cell));
  zovtest::KeyThroughWindow(form_, Qt::Key_A, Qt::ControlModifier);
  zovtest::TypeThroughWindow(form_, QStringLiteral("12"));
  zovtest::KeyThroughWindow(form_, Qt::Key_Return);
  QCoreApplication::processEvents();
  ExpectWrite({});
  EXPECT_EQ(Conn(Ch1Params), (Bytes{0, 0, 1, 6, 0x13, 0xB0, 0x04}));
  form_.hide();

  Newer(0, iec, {});
  ReadAndCopy({TopComm});
  Type(QStringLiteral("FProtoRS485_1_Cfg"), QStringLiteral("Прозрачный"));
  ExpectWrite({});
  EXPECT_EQ(Conn(Ch1Params), (Bytes{100, 0, 2, 6, 3, 0xD2, 0x04}));
}

// A number typed past a row's range loses no key: "700" in RX->TX (0..655 ms) shows 655 when the
// entry ends, and the meter gets 655 ms, not 70.
TEST_F(TInterfaces, ANumberTypedPastARowsRangeEndsAtTheRangesEnd) {
  const Bytes iec{0, 0, 1, 6, 0x13, 0xD2, 0x04};
  QModelIndex cell;
  ASSERT_NO_FATAL_FAILURE(OpenRxTxEditor(iec, cell));
  auto* spin = qobject_cast<QSpinBox*>(Control<QTreeView>(form_, "VGParamsConfig")->indexWidget(cell));
  ASSERT_NE(spin, nullptr) << "no number editor opened";
  zovtest::KeyThroughWindow(form_, Qt::Key_A, Qt::ControlModifier);
  zovtest::TypeThroughWindow(form_, QStringLiteral("700"));
  zovtest::KeyThroughWindow(form_, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(cell.data().toString(), QStringLiteral("655"));
  ExpectWrite({});
  EXPECT_EQ(Conn(Ch1Params), (Bytes{0, 0, 1, 6, 0x13, 0xDC, 0xFF}));
  form_.hide();
}

// A group load reads each meter before its write: no read presets the user's format again, and a
// row the user left writes each meter's own value (RX->TX copied as 12 ms from one meter at 12.00 ms
// and one at 12.34 ms).
TEST_F(TInterfaces, AGroupLoadGivesEveryMeterTheUsersFormat) {
  constexpr std::uint8_t Second = 2;
  const struct {
    const char* name;
    Bytes first, second;
    Bytes firstWritten, secondWritten;
  } cases[] = {
      {"RX->TX 0",
       {0, 0, 0, 6, 3, 0, 0},
       {0, 0, 0, 6, 3, 0, 0},
       {0x2C, 1, 2, 6, 0x12, 0, 0},
       {0x2C, 1, 2, 6, 0x12, 0, 0}},
      {"RX->TX 12.00 and 12.34 ms",
       {0, 0, 0, 6, 3, 0xB0, 0x04},
       {0, 0, 0, 6, 3, 0xD2, 0x04},
       {0x2C, 1, 2, 6, 0x12, 0xB0, 0x04},
       {0x2C, 1, 2, 6, 0x12, 0xD2, 0x04}},
  };
  EmulateMeter(Second);
  TSchZovSc* second = list_.AddMeter(Second);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Newer(0, c.first, {});
    NewerSecond(Second, 0, c.second, {});
    list_.SelectNodeByData(meter_);
    form_.SetBenchContext(&list_, false);
    ReadAndCopy({TopComm});
    Type(QStringLiteral("FProtoRS485_1_Cfg"), QStringLiteral("Прозрачный"));
    Type(QStringLiteral("FCountInfoBitRS485_1_Cfg"), QStringLiteral("7"));
    Type(QStringLiteral("FParityRS485_1_Cfg"), QStringLiteral("четный"));
    Type(QStringLiteral("FDelayRS485_1_Cfg"), 300);
    form_.SetSelectedMeters([&] { return std::vector<TSchZovSc*>{meter_, second}; });
    form_.GruppSelectCfg(nullptr);
    EXPECT_EQ(Box().toStdString(), "0");
    EXPECT_EQ(emu_.Meter(meterAddress_)->comm.conn.at(Ch1Params), c.firstWritten);
    EXPECT_EQ(emu_.Meter(Second)->comm.conn.at(Ch1Params), c.secondWritten);
    // The profile keeps the user's format.
    EXPECT_EQ(Get("FProtoRS485_1_Cfg").toInt(), 2);
    EXPECT_EQ(Get("FCountInfoBitRS485_1_Cfg").toInt(), 2);
    EXPECT_EQ(Get("FParityRS485_1_Cfg").toInt(), 2);
    EXPECT_EQ(Get("FDelayRS485_1_Cfg").toInt(), 300);
  }
}

// A serial record whose protocol or speed code has no item shows the code as a number; a profile
// copied from it and loaded into a meter with other codes gives that meter the same number.
TEST_F(TInterfaces, ACodeWithoutAnItemLoadsIntoAnotherMeterAsItsNumber) {
  constexpr std::uint8_t Second = 2;
  const Bytes secondHeld{0, 0, 0, 6, 3, 0, 0};
  const struct {
    const char* name;
    Bytes first;
    const char* row;    ///< the profile row that shows the code
    const char* shown;  ///< as the row shows it
  } cases[] = {
      {"protocol 7", {0, 0, 7, 6, 3, 0, 0}, "FProtoRS485_1_Cfg", "7"},
      {"speed code 12", {0, 0, 0, 12, 3, 0, 0}, "FSpeedRS485_1_Cfg", "11"},
  };
  EmulateMeter(Second);
  TSchZovSc* second = list_.AddMeter(Second);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Newer(0, c.first, {});
    NewerSecond(Second, 0, secondHeld, {});
    list_.SelectNodeByData(meter_);
    form_.SetBenchContext(&list_, false);
    ReadAndCopy({TopComm});
    EXPECT_EQ(form_.Rows().DisplayText(form_.Row(QString::fromLatin1(c.row))), QString::fromLatin1(c.shown));
    form_.SetSelectedMeters([&] { return std::vector<TSchZovSc*>{meter_, second}; });
    form_.GruppSelectCfg(nullptr);
    EXPECT_EQ(Box().toStdString(), "0");
    // The first meter already holds the profile; the second gets the first one's record whole.
    Bytes sent{Ch1Params};
    sent.insert(sent.end(), c.first.begin(), c.first.end());
    EXPECT_EQ(DataOf({8, 1, 2}), std::vector<Bytes>{sent});
    EXPECT_EQ(emu_.Meter(Second)->comm.conn.at(Ch1Params), c.first);
    EXPECT_EQ(Conn(Ch1Params), c.first);
  }
}

// A profile copied from a meter whose Ethernet ports carry codes without an item (1 and 2, shown as
// their numbers) loads into a meter with other codes whole, whether the copy is in the grid or went
// through a profile file; a protocol value that no code stands for is refused before anything of
// the meter is written, by a box that shows it. "Загрузить" is clicked on a fresh editor per case.
enum class TProfileOrigin { Copied, SavedFile };
struct TGroupLoadCase {
  const char* name;
  TProfileOrigin origin;
  const char* port2;  ///< typed into the profile's second protocol row after the copy; empty: left
  bool refused;
};
const TGroupLoadCase GroupLoadCases[] = {
    {"Copied", TProfileOrigin::Copied, "", false},
    {"SavedAndOpened", TProfileOrigin::SavedFile, "", false},
    {"CodePastAByte", TProfileOrigin::Copied, "256", true},
    {"NoCode", TProfileOrigin::Copied, "IEC", true},
};

class TEthernetGroupLoad : public TInterfaces, public ::testing::WithParamInterface<TGroupLoadCase> {};

TEST_P(TEthernetGroupLoad, AProfileCopiedFromAMeterLoadsEveryEthernetCodeIntoAnyMeter) {
  constexpr std::uint8_t Second = 2;
  const Bytes firstChannel{0x32, 0, 0, 6, 3, 0, 0}, secondChannel{0, 0, 0, 6, 3, 0, 0};
  const TGroupLoadCase& c = GetParam();
  const QString port2 = QString::fromLatin1(c.port2);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("ethernet.ini"));
  EmulateMeter(Second);
  TSchZovSc* second = list_.AddMeter(Second);
  bool group = false;
  form_.SetGroupLoading([&group] { return group; });
  form_.SetSelectedMeters([&] { return std::vector<TSchZovSc*>{meter_, second}; });
  form_.resize(900, 700);
  form_.show();
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  Newer(OptEthernet, firstChannel, EthernetRecord(1, 2));
  NewerSecond(Second, OptEthernet, secondChannel, EthernetRecord(0, 3));
  list_.SelectNodeByData(meter_);
  form_.SetBenchContext(&list_, false);
  // "Загрузить" is offered with a profile file open while several meters are selected: the copy
  // is made over an open file, or saved into one that is opened again.
  if (c.origin == TProfileOrigin::Copied) {
    ASSERT_TRUE(form_.LoadOrSaveConfigFile(file, TCfgFileDirection::Save));
    group = true;
    prompt_.QueueFile(file);
    form_.actOpenConfigFileExecute(nullptr);
    ReadAndCopy({TopComm});
  } else {
    ReadAndCopy({TopComm});
    ASSERT_TRUE(form_.LoadOrSaveConfigFile(file, TCfgFileDirection::Save));
    Set("FProtPort1Ethernet_Cfg", 0);
    Set("FProtPort2Ethernet_Cfg", 0);
    group = true;
    prompt_.QueueFile(file);
    form_.actOpenConfigFileExecute(nullptr);
  }
  EXPECT_EQ(form_.Rows().DisplayText(form_.Row(QStringLiteral("FProtPort1Ethernet_Cfg"))), QStringLiteral("1"));
  if (!port2.isEmpty()) Type(QStringLiteral("FProtPort2Ethernet_Cfg"), port2);
  prompt_.Clear();
  emu_.ClearRequests();
  if (c.refused) {
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    prompt_.QueueAnswer(TPromptAnswer::Ok);
  }
  form_.resize(900, 700);
  form_.show();
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  QCoreApplication::processEvents();  // the tool bar lays the button out once its action is shown
  QWidget* load = Control<QToolBar>(form_, "CounterConfigActionBar")->widgetForAction(form_.actLoadAllCfginSch);
  ASSERT_NE(load, nullptr);
  ASSERT_TRUE(load->isVisible() && load->isEnabled());
  zovtest::ClickThroughWindow(*load);
  const auto boxes = prompt_.Boxes();
  if (c.refused) {
    // Each meter refuses before its first block: neither meter's channel record goes out.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
      EXPECT_EQ(box.caption, QStringLiteral("Проверка данных"));
      EXPECT_TRUE(box.text.startsWith(QStringLiteral("Недопустимое значение: Протокол Порт2 \"") + port2 +
                                      QLatin1Char('"')))
          << box.text.toStdString();
    }
    EXPECT_EQ(ConnWrites(), std::vector<int>{});
    EXPECT_EQ(emu_.Meter(Second)->comm.conn.at(Ch1Params), secondChannel);
    EXPECT_EQ(emu_.Meter(Second)->comm.conn.at(Ethernet), EthernetRecord(0, 3));
  } else {
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(ConnWrites(), (std::vector<int>{Ch1Params, Ethernet}));
    EXPECT_EQ(emu_.Meter(Second)->comm.conn.at(Ch1Params), firstChannel);
    EXPECT_EQ(emu_.Meter(Second)->comm.conn.at(Ethernet), EthernetRecord(1, 2));
  }
  EXPECT_EQ(Conn(Ch1Params), firstChannel);
  EXPECT_EQ(Conn(Ethernet), EthernetRecord(1, 2));
  prompt_.CheckAllUsed();
  form_.hide();
}

INSTANTIATE_TEST_SUITE_P(Cases, TEthernetGroupLoad, ::testing::ValuesIn(GroupLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TInterfaces, CanSpeedGoesByTheMetersFamily) {
  struct TCase {
    int family;
    std::vector<int> writes;
  };
  const TCase cases[] = {{2, {CanSpeed}}, {0, {Ch2Speed}}, {7, {}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.family);
    Meter(c.family, OptCan);
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.comm.conn[CanSpeed] = {4};
      s.comm.conn[Ch2Speed] = {4};
    });
    ReadAndCopy({TopComm});
    ASSERT_TRUE(Shown("vgcCAN_Cfg"));
    EXPECT_EQ(Get("FSpeedCAN").toInt(), 3);
    Set("FSpeedCAN_Cfg", 5);
    ExpectWrite({});
    EXPECT_EQ(ConnWrites(), c.writes);
    for (int parameter : c.writes) {
      EXPECT_EQ(Conn(static_cast<std::uint8_t>(parameter)), Bytes{6});
    }
  }
}

TEST_F(TInterfaces, EthernetIsCheckedBeforeItIsSent) {
  struct TCase {
    const char* address;
    const char* mask;
    const char* gate;
    int port1, port2;
    QString box;
  };
  const QString title = QStringLiteral("Проверка данных Ethernet|");
  const QString badHost = title + QStringLiteral("Недопустимое значение 'IP адреса счетчика' Ethernet!");
  const TCase cases[] = {
      {"127.0.0.5", "255.255.255.0", "0.0.0.0", 6060, 6061, badHost},
      {"192.168.1.0", "255.255.255.0", "0.0.0.0", 6060, 6061, badHost},
      {"192.168.1.255", "255.255.255.0", "0.0.0.0", 6060, 6061, badHost},
      {"192.168.1.10", "255.255.255.0", "10.0.0.255", 6060, 6061,
       title + QStringLiteral("Недопустимое значение 'IP адреса шлюза' Ethernet!")},
      {"192.168.1.10", "255.255.255.0", "127.0.0.1", 6060, 6061,
       title + QStringLiteral("Недопустимое значение 'IP адреса шлюза' Ethernet!")},
      {"192.168.1.10", "255.255.255.0", "0.0.0.0", 6060, 6060,
       title + QStringLiteral("Не допускается равное значение портов Ethernet!")},
      {"192.168.1", "255.255.255.0", "0.0.0.0", 6060, 6061,
       title + QStringLiteral("Ошибка формата в 'IP адресе Ethernet'!")},
      {"192.168.1.10", "255.255.255.256", "0.0.0.0", 6060, 6061,
       title + QStringLiteral("Ошибка формата в 'Адресе маски подсети' Ethernet!")},
      {"192.168.1.10", "255.255.255.0", "gate", 6060, 6061,
       title + QStringLiteral("Ошибка формата в 'IP адресе шлюза' Ethernet!")},
      {"192.168.1.10", "255.255.255.0", "0.0.0.0", 70000, 6061,
       QStringLiteral("Проверка данных|Недопустимое значение: IP-Порт 1")},
      // The mask is checked for its form only; an all-zero gateway passes.
      {"192.168.1.10", "0.0.0.0", "0.0.0.0", 6060, 6061, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.address + std::string(" ") + c.gate + " " + std::to_string(c.port1));
    Meter(2, OptEthernet);
    ReadAndCopy({TopComm});
    Set("FActiveEthernet_Cfg", true);
    Set("FIPAddressEthernet_Cfg", QString::fromLatin1(c.address));
    Set("FSubNetIPAddressEthernet_Cfg", QString::fromLatin1(c.mask));
    Set("FGateIPAddressEthernet_Cfg", QString::fromLatin1(c.gate));
    Set("FPort1Ethernet_Cfg", c.port1);
    Set("FPort2Ethernet_Cfg", c.port2);
    Set("FTimeOutDataEthernet_Cfg", 20);
    Set("FProtPort1Ethernet_Cfg", 1);
    Set("FProtPort2Ethernet_Cfg", 0);
    ExpectWrite(c.box);
    if (c.box.isEmpty()) {
      EXPECT_EQ(Conn(Ethernet), (Bytes{192, 168, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0xAC, 0x17, 0xAD, 0x17, 20, 0, 1,
                                       3, 0}));
    } else {
      EXPECT_TRUE(ConnWrites().empty());
    }
  }
}

TEST_F(TInterfaces, EthernetSwitchedOffOnlyClearsItsEnableBit) {
  // From test version 4.77 the record carries the ports' protocols (21 bytes); before it, 19.
  const Bytes newer{10, 0, 0, 5, 255, 255, 0, 0, 10, 0, 0, 1, 0xAC, 0x17, 0xAD, 0x17, 30, 0, 1, 0, 3};
  for (int versionLow : {77, 76}) {
    const Bytes on(newer.begin(), newer.begin() + (versionLow == 77 ? 21 : 19));
    Bytes off = on;
    off[18] = 0;
    for (const Bytes& stored : {on, off}) {
      SCOPED_TRACE(versionLow * 10 + stored[18]);
      Meter(2, OptEthernet);
      UpdateMeter([&](zovemu::TEmuMeterState& s) {
        s.versionLow = static_cast<std::uint8_t>(versionLow);
        s.comm.generation = versionLow == 77 ? 2 : 1;  // an older meter: older layouts, no channel records
        s.comm.channelParams = versionLow == 77;
        s.comm.conn[Ethernet] = stored;
      });
      ReadAndCopy({TopComm});
      EXPECT_EQ(Get("FIPAddressEthernet").toString(), QStringLiteral("10.0.0.5"));
      if (versionLow == 77) {
        EXPECT_EQ(Get("FProtPort2Ethernet").toInt(), 1);
      }
      Set("FActiveEthernet_Cfg", false);
      Set("FIPAddressEthernet_Cfg", QStringLiteral("127.0.0.1"));  // not used while off
      ExpectWrite({});
      EXPECT_EQ(ConnWrites(), stored == on ? std::vector<int>{Ethernet} : std::vector<int>{});
      EXPECT_EQ(Conn(Ethernet), off);
    }
  }
}

// A meter's GSM data time-out of 120 min and ZigBee network 20000 lie beyond the rows' typing limits.
// The user moves through those cells on the shown editor, by click and by the arrow keys, then
// writes: the meter still holds what it held, nothing clamped went out.
TEST_F(TInterfaces, CellsVisitedBeyondTheirLimitsGoBackAsTheMeterHoldsThem) {
  Meter(2, OptZigBee | editortest::OptGsm);
  UpdateMeter([](zovemu::TEmuMeterState& s) {
    s.comm.generation = 2;
    s.comm.channelParams = true;
    s.comm.conn[GsmChannel] = {120, 0, 0, 0, 0, 0, 0, 6, 3};
    s.comm.conn[GsmParams] = {120, 0, 0, 0, 0x81};                 // the modem on
    Bytes zigBee{0x00, 0x08, 0x00, 0x00, 0x20, 0x4E, 0x58, 0x02};  // channel 11, network 20000, 600 s
    zigBee.resize(24);
    zigBee.insert(zigBee.end(), {1, 1});  // a router, on
    s.comm.conn[ZigBee] = zigBee;
  });
  // The editor on the screen (its showing clears it, as when the user opens it), then read and copied.
  form_.resize(900, 700);
  form_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  ReadAndCopy({TopComm});
  ASSERT_EQ(Get("FTimeOutDataGSM_Cfg").toInt(), 120);
  ASSERT_EQ(Get("FIDNetZigBee_Cfg").toInt(), 20000);
  const Bytes gsmBefore = Conn(GsmChannel), zigBeeBefore = Conn(ZigBee);
  for (const editortest::TCellVisit way : {editortest::TCellVisit::ByClick, editortest::TCellVisit::ByArrows})
    editortest::VisitProfileCells(form_, {"FTimeOutDataGSM_Cfg", "FIDNetZigBee_Cfg"}, way);
  EXPECT_EQ(Get("FTimeOutDataGSM_Cfg").toInt(), 120);
  EXPECT_EQ(Get("FIDNetZigBee_Cfg").toInt(), 20000);
  ExpectWrite({});
  EXPECT_EQ(Conn(GsmChannel), gsmBefore);
  EXPECT_EQ(Conn(ZigBee), zigBeeBefore);
  form_.hide();
}

TEST_F(TInterfaces, ZigBeeChecksTypeMapAndKey) {
  struct TCase {
    const char* name;
    int type;  ///< 0 coordinator, 1 router, 2 auto
    bool anyNetwork;
    std::initializer_list<int> channels;
    bool crypto;
    const char* key;
    QString box;
  };
  const QString dotted = QStringLiteral("0011.2233.4455.6677.8899.AABB.CCDD.EEFF");
  const QString autoText =
      QStringLiteral("Проверка данных ZigBee|Для типа устройства = Auto недопустимо значение 'любая сеть'\r\n и "
                     "допустим только один разрешенный канал в карте каналов!");
  const QString keyText = QStringLiteral("Проверка данных ZibBee|Ошибка параметров в ключе шифрования!");
  const TCase cases[] = {
      {"auto, one channel", 2, false, {0}, true, "0011.2233.4455.6677.8899.AABB.CCDD.EEFF", {}},
      {"auto, two channels", 2, false, {0, 15}, true, "0011.2233.4455.6677.8899.AABB.CCDD.EEFF", autoText},
      {"auto, any network", 2, true, {0}, true, "0011.2233.4455.6677.8899.AABB.CCDD.EEFF", autoText},
      {"empty map", 1, false, {}, true, "0011.2233.4455.6677.8899.AABB.CCDD.EEFF",
       QStringLiteral("Проверка данных ZigBee|Нужно установить хотя бы один канал в карте каналов!")},
      {"plain key", 1, false, {0}, true, "00112233445566778899AABBCCDDEEFF", {}},
      {"forty characters", 1, false, {0}, true, "0011.2233.4455.6677.8899.AABB.CCDD.EEFF.", keyText},
      {"not hexadecimal", 1, false, {0}, true, "0011.2233.4455.6677.8899.AABB.CCDD.EEFG", keyText},
      {"empty key without encryption", 1, false, {0}, false, "", keyText},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter(2, OptZigBee);
    ReadAndCopy({TopComm});
    Set("FActiveZigBee_Cfg", true);
    Set("FTypeDevZigBee_Cfg", c.type);
    Set("FAnyNetZigBee_Cfg", c.anyNetwork);
    Set("FIDNetZigBee_Cfg", 300);
    Channels(c.channels);
    Set("FUseSecKeyZigBee_Cfg", c.crypto);
    Set("FSecKeyZigBee_Cfg", QString::fromLatin1(c.key));
    Set("FUseGainZigBee_Cfg", true);
    Set("FTimeOutDataZigBee_Cfg", 1800);
    ExpectWrite(c.box);
    if (!c.box.isEmpty()) {
      EXPECT_TRUE(ConnWrites().empty());
      continue;
    }
    // Channel 11 in bit 11; network 300; 1800 s; the key; automatic goes out as 3; on, crypto, gain.
    EXPECT_EQ(Conn(ZigBee), (Bytes{0, 0x08, 0, 0, 0x2C, 0x01, 0x08, 0x07, 0x00, 0x11, 0x22, 0x33, 0x44,
                                   0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
                                   std::uint8_t(c.type == 2 ? 3 : c.type), 7}));
    EXPECT_EQ(Get("FSecKeyZigBee").toString(), dotted);  // the re-read shows it back
  }
}

TEST_F(TInterfaces, OnlyFamilySevenGetsPlcAndItNeverGetsEthernet) {
  const auto codes = Family7Code(ImplementationOption::Plc | ImplementationOption::Rs485);
  struct TCase {
    const char* key;
    QString box;
  };
  const TCase cases[] = {
      {"0000.0000.0000.0000", {}},
      {"0000.0000.0000.000", QStringLiteral("Проверка данных PLC|Ошибка параметров в ключе шифрования!")},
      {"0000.0000.0000.00000", QStringLiteral("Проверка данных PLC|Ошибка параметров в ключе шифрования!")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key);
    Meter(7, OptEthernet);
    UpdateMeter([](zovemu::TEmuMeterState& s) { s.comm.conn[Plc] = {0, 0, 10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}; });
    ReadAndCopy({TopComm});
    ASSERT_TRUE(Shown("vgcChanalPLC_Cfg"));
    EXPECT_EQ(Get("FNode_Key").toString(), QStringLiteral("0102.0304.0506.0708"));
    Set("FOn_Cfg", true);
    Set("FNode_Key_Cfg", QString::fromLatin1(c.key));
    Set("FTimeOutDataPLC_Cfg", QStringLiteral("60"));
    Set("FActiveEthernet_Cfg", false);
    ExpectWrite(c.box);
    EXPECT_EQ(ConnWrites(), c.box.isEmpty() ? std::vector<int>{Plc} : std::vector<int>{});
    if (c.box.isEmpty()) {
      EXPECT_EQ(Conn(Plc), (Bytes{0, 1, 10, 0, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_TRUE(Conn(Ethernet).empty());
  }
  // Nothing of Ethernet was ever asked of the meter either.
  for (const auto& r : emu_.Requests()) {
    EXPECT_FALSE(r.frame.classId == 8 && !r.frame.data.empty() && r.frame.data[0] == Ethernet);
  }
}

TEST_F(TInterfaces, NetworkKeysNeverReachALog) {
  const auto codes = Family7Code(ImplementationOption::Plc | ImplementationOption::ZigBeeMask);
  const QByteArray zigbeeKey = QByteArray::fromHex("5AC319E7B2046DF18E3C72A9D40B65F1");
  const QByteArray plcKey = QByteArray::fromHex("C7E2194BA63DF05E");
  const auto dottedHex = [](const QByteArray& key) {
    QString text;
    for (int i = 0; i < key.size(); ++i) {
      text += QString::fromLatin1(key.mid(i, 1).toHex().toUpper());
      if (i % 2 == 1 && i + 1 < key.size()) text += QLatin1Char('.');
    }
    return text;
  };
  Meter(7, 0);
  meter_->Driver->SetLogLevel(2);
  ReadAndCopy({TopComm});
  ASSERT_TRUE(Shown("vgcZigBee_Cfg"));
  ASSERT_TRUE(Shown("vgcChanalPLC_Cfg"));
  Channels({4});
  Set("FSecKeyZigBee_Cfg", dottedHex(zigbeeKey));
  Set("FUseSecKeyZigBee_Cfg", true);
  Set("FNode_Key_Cfg", dottedHex(plcKey));
  ExpectWrite({});
  ASSERT_EQ(ConnWrites(), (std::vector<int>{ZigBee, Plc}));
  const Bytes zigbee = Conn(ZigBee), plc = Conn(Plc);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(zigbee.data()) + 8, 16), zigbeeKey);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(plc.data()) + 6, 8), plcKey);
  list_.CloseAllChannels();
  QList<QByteArray> secrets{zigbeeKey, plcKey};
  for (const QByteArray& key : {zigbeeKey, plcKey}) {
    secrets << key.toHex() << key.toHex().toUpper() << key.toHex(' ').toUpper() << dottedHex(key).toLatin1();
  }
  zovtest::ExpectLineLogsKeepSecrets(ProgramFolder(), secrets);
}

}  // namespace

}  // namespace frmparamsinterfacestest
