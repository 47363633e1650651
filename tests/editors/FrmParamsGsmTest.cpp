// The configuration editor's GSM interface against the meter emulator on a pseudo-terminal:
// switching the modem on and off with and without the GSM channel record, the 30-second restart
// countdown and the re-read after it, the modem settings written only while the modem is on,
// Cancel during the countdown, and the GPRS rows that are never sent (nor logged).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "FrmParamsKit.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/ChProp.h"
#include "platform/Clock.h"
#include "support/DuringWait.h"
#include "support/EmuRequestKeys.h"
#include "support/LogSecrets.h"
#include "support/NoPauseClock.h"
#include "support/NoSleepClock.h"

namespace frmparamsgsmtest {

namespace {

using editortest::TEditorLine;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;

constexpr int TopComm = 3;
using zovemu::ConnReadKey;
using zovemu::ConnWriteKey;
constexpr std::uint8_t GsmParams = 6, GsmChannel = 13;
const TEmuKey ChannelTypeWrite{37, 1, 0};
const TEmuKey DialModeWrite{37, 1, 3};
const TEmuKey ResetWrite{37, 5, 0};
const QString CountdownHead = QStringLiteral("Инициализация модема GSM осталось ");

TEmuBytes ChannelRecord(std::uint32_t timeout, std::uint16_t delay, std::uint8_t protocol, std::uint8_t speed) {
  return {std::uint8_t(timeout), std::uint8_t(timeout >> 8), std::uint8_t(timeout >> 16), std::uint8_t(timeout >> 24),
          std::uint8_t(delay),   std::uint8_t(delay >> 8),   protocol,
          speed,                 4};
}
TEmuBytes ParamsRecord(std::uint32_t timeout, std::uint8_t flags) {
  return {std::uint8_t(timeout), std::uint8_t(timeout >> 8), std::uint8_t(timeout >> 16), std::uint8_t(timeout >> 24),
          flags};
}
TEmuBytes Text(const char* text) {
  return TEmuBytes(text, text + std::strlen(text));
}

/// The meter's modem: on or off, with the GSM channel record (newer meters) or the GSM parameters
/// (older meters, whose other flag bits must come back as they were).
struct TModem {
  bool on = true;
  bool records = true;
};

class TGsmEditor : public TEditorLine {
 protected:
  void SetUp() override {
    TEditorLine::SetUp();
    Update([](zovemu::TEmuMeterState& s) {
      s.setup.params[2][23] |= 1 << 6;  // the identity lists GSM
      // Serial channels at 9600 bit/s, so that the channels' own write before GSM has nothing to do.
      s.comm.conn[11] = s.comm.conn[12] = {0, 0, 0, 6, 4, 0, 0};
      s.comm.conn[1] = s.comm.conn[2] = {6};
      s.comm.conn[16] = {2, 0, 1, 2};  // IEC poll centres 1 and 2: equal ones stop every write
    });
  }
  void Update(const std::function<void(zovemu::TEmuMeterState&)>& change) { emu_.UpdateMeter(meterAddress_, change); }
  void Modem(TModem modem) {
    Update([modem](zovemu::TEmuMeterState& s) {
      s.comm.generation = modem.records ? 2 : 1;
      s.comm.channelParams = modem.records;
      s.comm.conn[GsmChannel] = ChannelRecord(20, 0, 0, modem.on ? 6 : 0);
      s.comm.conn[GsmParams] = ParamsRecord(20, modem.on ? 0x81 : 0x80);
      const char* phones[] = {"111", "222", "333", "444", "555"};
      for (int k = 0; k < 5; ++k) s.comm.gsm[{4, std::uint8_t(3 * k + 1)}] = Text(phones[k]);
      s.comm.gsm[{5, 1}] = {1, '-', 2, '-', 3, '-', 4};
      s.comm.gsm[{1, 1}] = {3};  // DATA channel
      s.comm.gsm[{1, 4}] = {2};  // waits for a call
    });
  }
  /// The meter read whole, the profile copied from it, and only "Интерфейсы связи" left in the filter.
  void ReadAndCopy() {
    Key(0);
    ASSERT_TRUE(Read()) << Box().toStdString();
    ASSERT_TRUE(meter_->HasGsm);
    form_.actCopyConfigToFileExecute(nullptr);
    for (int i = 0; i < form_.FilterParams->ItemCount(); ++i) form_.FilterParams->SetChecked(i, false);
    form_.FilterParams->SetChecked(TopComm + 1, true);
    form_.FilterParamsPropertiesEditValueChanged(nullptr);
    emu_.ClearRequests();
    progressStart_ = progress_.Texts().size();
  }
  bool Write() { return form_.WriteConfigToMeter(nullptr, false); }
  void Set(const char* name, const QVariant& value) { form_.SetRowValue(QString::fromLatin1(name), value); }
  QVariant Get(const char* name) const { return form_.GetRowValue(QString::fromLatin1(name)); }
  int ConnReads(std::uint8_t parameter) const {
    int n = 0;
    for (const auto& r : emu_.Requests())
      n += TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == ConnReadKey &&
                   !r.frame.data.empty() && r.frame.data[0] == parameter
               ? 1
               : 0;
    return n;
  }
  /// Requests that change a field of the modem's object: every operation but the reads (1, 4, 7, ...).
  int ModuleChanges(std::uint8_t object) const {
    int n = 0;
    for (const auto& r : emu_.Requests())
      n += r.frame.classId == 37 && r.frame.object == object && r.frame.operation % 3 != 1 ? 1 : 0;
    return n;
  }
  /// The phone-book writes (or clears of empty numbers).
  int PhoneBookWrites() const { return ModuleChanges(4); }
  /// The countdown texts the write showed, in order.
  std::vector<QString> Countdown() const {
    std::vector<QString> texts;
    for (std::size_t i = progressStart_; i < progress_.Texts().size(); ++i)
      if (progress_.Texts()[i].startsWith(CountdownHead)) texts.push_back(progress_.Texts()[i]);
    return texts;
  }
  bool Shown(const QString& text) const {
    return std::find(progress_.Texts().begin() + std::ptrdiff_t(progressStart_), progress_.Texts().end(), text) !=
           progress_.Texts().end();
  }
  static std::vector<QString> FullCountdown() {
    std::vector<QString> texts;
    for (int s = 30; s >= 1; --s) texts.push_back(CountdownHead + QString::number(s) + QStringLiteral(" сек"));
    return texts;
  }

  std::size_t progressStart_ = 0;
  // The 30 one-second pauses of the restart pass at once; answers keep their real time-outs.
  zovtest::TNoPauseClock clock_{false};
  TClockScope clockScope_{clock_};
};

TEST_F(TGsmEditor, SwitchingTheModemSendsItsRecordThenWaitsRereadsAndWritesTheModemSettings) {
  struct TCase {
    const char* name;
    TModem meter;
    bool profileOn;
    int timeout;   ///< profile data time-out; the meter holds 20
    int protocol;  ///< profile protocol item; the meter holds 0
    int interval;  ///< profile interval (ms); the meter holds 0
    std::vector<TEmuBytes> channel;  ///< GSM channel records sent
    std::vector<TEmuBytes> params;   ///< GSM parameters sent
    bool restart;                    ///< countdown and re-read
    bool settings;                   ///< the changed phone reaches the modem
  };
  const TCase cases[] = {
      {"on, switched off: speed 0", {true, true}, false, 20, 0, 0, {ChannelRecord(20, 0, 0, 0)}, {}, false, false},
      {"on, switched off, the time-out differs: the meter's own time-out goes, then the wait", {true, true}, false,
       30, 0, 0, {ChannelRecord(20, 0, 0, 0)}, {}, true, false},
      {"off, switched on: speed 115200", {false, true}, true, 20, 0, 0, {ChannelRecord(20, 0, 0, 10)}, {}, true, true},
      {"off, switched on, no channel record", {false, false}, true, 20, 0, 0, {}, {ParamsRecord(20, 0x81)}, true, true},
      {"on, only the time-out differs: the stored speed", {true, true}, true, 30, 0, 0,
       {ChannelRecord(30, 0, 0, 6)}, {}, true, true},
      {"on, nothing of the record differs", {true, true}, true, 20, 0, 0, {}, {}, false, true},
      {"on, only the interval differs", {true, true}, true, 20, 0, 50, {ChannelRecord(20, 50, 0, 6)}, {}, true, true},
      {"on, only the protocol differs", {true, true}, true, 20, 2, 0, {ChannelRecord(20, 0, 2, 6)}, {}, true, true},
      {"off and staying off, the time-out differs", {false, true}, false, 30, 0, 0, {ChannelRecord(30, 0, 0, 0)},
       {}, true, false},
      {"off and staying off, nothing differs", {false, true}, false, 20, 0, 0, {}, {}, false, false},
      {"on, switched off, no channel record", {true, false}, false, 20, 0, 0, {}, {ParamsRecord(20, 0x80)}, false,
       false},
      {"on, switched off, no channel record, the time-out differs", {true, false}, false, 30, 0, 0, {},
       {ParamsRecord(30, 0x80)}, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Modem(c.meter);
    ReadAndCopy();
    Set("FActiveGSM_Cfg", c.profileOn);
    Set("FTimeOutDataGSM_Cfg", c.timeout);
    Set("FProtoGSM_Cfg", c.protocol);
    Set("FDelayGSM_Cfg", c.interval);
    Set("FPhoneNumber2GSM_Cfg", QStringLiteral("999"));
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(ConnRecords(GsmChannel), c.channel);
    EXPECT_EQ(ConnRecords(GsmParams), c.params);
    EXPECT_EQ(Countdown(), c.restart ? FullCountdown() : std::vector<QString>{});
    // The re-read after the restart, then the editor's own re-read at the end of every write.
    EXPECT_EQ(ConnReads(c.meter.records ? GsmChannel : GsmParams), c.restart ? 2 : 1);
    EXPECT_EQ(Shown(QStringLiteral("Запрос данных модуля GSM")), c.restart);
    EXPECT_EQ(PhoneBookWrites(), c.settings ? 5 : 0);
    EXPECT_EQ(Get("FActiveGSM").toBool(), c.profileOn);
  }
}

TEST_F(TGsmEditor, ModemSettingsGoOnlyWhereTheyDiffer) {
  Modem({true, true});
  ReadAndCopy();
  EXPECT_EQ(Get("FDayResetGSM").toInt(), 1);
  EXPECT_EQ(Get("FPhoneNumber3GSM").toString(), QStringLiteral("333"));
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(CountOf(ChannelTypeWrite) + CountOf(DialModeWrite) + CountOf(ResetWrite) + PhoneBookWrites(), 0);

  ReadAndCopy();
  Set("FTypeChGSM_Cfg", 1);  // GPRS
  Set("FModeDialGSM_Cfg", 1);
  Set("FDayResetGSM_Cfg", 31);
  Set("FHourResetGSM_Cfg", 23);
  Set("FMinuteResetGSM_Cfg", 59);
  Set("FSecondResetGSM_Cfg", 59);
  Set("FPhoneNumber3GSM_Cfg", QStringLiteral("3330"));
  ASSERT_TRUE(Write()) << Box().toStdString();
  const auto gsm = emu_.Meter(meterAddress_)->comm.gsm;
  EXPECT_EQ(gsm.at({1, 1}), TEmuBytes{1});
  EXPECT_EQ(gsm.at({1, 4}), TEmuBytes{1});
  EXPECT_EQ(gsm.at({5, 1}), (TEmuBytes{31, '-', 23, '-', 59, '-', 59}));
  // One number changed: the whole book goes.
  EXPECT_EQ(PhoneBookWrites(), 5);
  EXPECT_EQ(gsm.at({4, 7}), Text("3330"));
  EXPECT_EQ(gsm.at({4, 1}), Text("111"));
  EXPECT_EQ(Countdown(), std::vector<QString>{});
}

TEST_F(TGsmEditor, GprsServerAndTimeOutRowsAreComparedButNeverSent) {
  Modem({true, true});
  Update([](zovemu::TEmuMeterState& s) {
    s.comm.gsm[{3, 4}] = Text("user");
    s.comm.gsm[{3, 10}] = Text("apn.one");
  });
  ReadAndCopy();
  EXPECT_EQ(Get("FLoginGPRS").toString(), QStringLiteral("user"));
  Set("FLoginGPRS_Cfg", QStringLiteral("other"));
  Set("FPasswordGPRS_Cfg", QStringLiteral("Pw9sEcr3t"));
  Set("FAPNGPRS_Cfg", QStringLiteral("apn.two"));
  Set("FIPAddressGSM_Cfg", QStringLiteral("10.1.2.3"));
  Set("FIPPortGSM_Cfg", 9000);
  Set("FPhoneNumberCSD_Cfg", QStringLiteral("5550101"));
  Set("FtimeoutGPRS_Cfg", 7);
  EXPECT_TRUE(form_.RowsDiffer(form_.Row(QStringLiteral("FLoginGPRS_Cfg")), form_.Row(QStringLiteral("FLoginGPRS"))));
  ASSERT_TRUE(Write()) << Box().toStdString();
  // Server and internet texts, port, GPRS and SMS time-outs: only ever read.
  for (std::uint8_t object : {2, 3, 13, 14}) EXPECT_EQ(ModuleChanges(object), 0) << int(object);
  // Nor the GSM records, the TCP server or the server address.
  for (std::uint8_t parameter : {GsmParams, GsmChannel, std::uint8_t(26), std::uint8_t(27)})
    EXPECT_TRUE(ConnRecords(parameter).empty()) << int(parameter);
  EXPECT_EQ(Get("FLoginGPRS").toString(), QStringLiteral("user"));
  EXPECT_EQ(Get("FLoginGPRS_Cfg").toString(), QStringLiteral("other"));
}

TEST_F(TGsmEditor, ValuesBeyondTheirFieldsStopBeforeAnythingIsSent) {
  const struct {
    const char* row;
    QVariant value;
    const char* caption;
  } cases[] = {
      {"FDelayGSM_Cfg", 70000, "Межкадровый интервал (мс)"},
      {"FDayResetGSM_Cfg", 256, "Дни"},
      {"FTimeOutDataGSM_Cfg", -1, "Тайм-аут данных (мин.)"},
  };
  Modem({true, true});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ReadAndCopy();
    Set(c.row, c.value);
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(Write());
    EXPECT_EQ(Box(), QStringLiteral("Проверка данных|Недопустимое значение: ") + QString::fromUtf8(c.caption));
    EXPECT_TRUE(ConnRecords(GsmChannel).empty());
  }
}

TEST_F(TGsmEditor, AMeterOfAnotherFamilyStopsTheReadAtItsGsmRead) {
  Update([](zovemu::TEmuMeterState& s) {
    s.setup.params[2] = zovemu::EmuFamilyIdentity(1);
    s.comm.generation = 1;
  });
  Key(0);
  // Family 1 lists no GSM by its options: the read is made to believe it has one.
  ASSERT_TRUE(Read());
  meter_->HasGsm = 1;
  TCfgRun run;
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(form_.ReadGsmStep(run));
  EXPECT_EQ(Box(), QStringLiteral("Обмен данными|GSM не поддерживается счетчиком!"));
}

// ---- Cancel during the countdown ----

class TGsmCancel : public TGsmEditor {
 protected:
  // Real one-second pauses: the user cancels the first of them.
  zovtest::TNoSleepClock realPauses_;
  TClockScope realScope_{realPauses_};
};

TEST_F(TGsmCancel, CancelEndsTheCountdownWithNoBoxAndTheMeterIsReadAgain) {
  Modem({false, true});
  ReadAndCopy();
  Set("FActiveGSM_Cfg", true);
  Set("FPhoneNumber2GSM_Cfg", QStringLiteral("999"));
  // Once the switch-on record has gone, the user presses Cancel as soon as the countdown waits.
  auto poll = std::make_shared<std::function<void()>>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  *poll = [this, weak = std::weak_ptr<std::function<void()>>(poll), done] {
    if (done->load()) return;
    if (progress_.Text().startsWith(CountdownHead) && meter_->Driver->IsWaiting()) {
      done->store(true);
      progress_.PressCancel();
      return;
    }
    if (const auto again = weak.lock()) zovtest::DuringWait(*again);
  };
  emu_.SetObserver([poll](const zovemu::TEmuRecord& record) {
    if (TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == ConnWriteKey)
      zovtest::DuringWait(*poll);
  });
  EXPECT_FALSE(Write());
  emu_.SetObserver({});
  done->store(true);
  EXPECT_TRUE(prompt_.Boxes().empty());
  EXPECT_EQ(ConnRecords(GsmChannel), std::vector<TEmuBytes>{ChannelRecord(20, 0, 0, 10)});
  const std::vector<QString> shown = Countdown();
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), 30u);
  EXPECT_FALSE(Shown(QStringLiteral("Запрос данных модуля GSM")));
  EXPECT_EQ(PhoneBookWrites(), 0);
  // The editor read the meter again: the modem is on now.
  EXPECT_EQ(ConnReads(GsmChannel), 1);
  EXPECT_TRUE(Get("FActiveGSM").toBool());
}

// ---- The GPRS password in the logs ----

class TGsmLogged : public TGsmEditor {
 protected:
  void SetUp() override {
    TGsmEditor::SetUp();
    TChProp p;
    list_.ReadChannelProperties(channel_, p);
    p.LogLevel = 2;
    list_.ApplyChannelProperties(channel_, p);
  }
};

TEST_F(TGsmLogged, TheGprsPasswordReachesNoLog) {
  Modem({true, true});
  Update([](zovemu::TEmuMeterState& s) { s.comm.gsm[{3, 7}] = Text("Qz7wX3vK"); });
  ReadAndCopy();
  ASSERT_EQ(Get("FPasswordGPRS").toString(), QStringLiteral("Qz7wX3vK"));
  Set("FPasswordGPRS_Cfg", QStringLiteral("Pw9sEcr3t"));
  Set("FPhoneNumber1GSM_Cfg", QStringLiteral("1110"));
  Set("FTimeOutDataGSM_Cfg", 25);  // a restart and its re-read, which reads the password again
  ASSERT_TRUE(Write()) << Box().toStdString();
  ASSERT_EQ(Countdown(), FullCountdown());
  list_.CloseAllChannels();
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {QByteArray("Qz7wX3vK"), QByteArray("Pw9sEcr3t")},
                                     QByteArray("1110"));
}

}  // namespace

}  // namespace frmparamsgsmtest
