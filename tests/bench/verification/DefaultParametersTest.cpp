// The default parameters after verification against emulated meters on a pseudo-terminal, through
// the real configuration editor and the shipped default profile: a meter missing from the tree, a
// missing profile, a refused session or write, no meter; each meter keeps its address.
#include <QAction>
#include <QFile>

#include "ClockModeKit.h"
#include "editors/FrmCounterParams.h"
#include "model/Allchannels.h"

namespace defaultparameterstest {

namespace {

using namespace clockmodetest;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

class DefaultParameters : public TClockModeMeters {
 protected:
  DefaultParameters() : previous_(FrmParams) { FrmParams = &Editor; }
  ~DefaultParameters() override { FrmParams = previous_; }

  /// `count` family-2 meters as a configured meter answers the editor's read.
  void BindMeters(int count) {
    Bind(count, 2);
    for (int i = 1; i <= count; ++i)
      Meters.UpdateMeter(std::uint8_t(i), [](zovemu::TEmuMeterState& s) {
        s.setup.params[2] = zovemu::EmuFamilyIdentity(2);
        s.setup.params[54] = {0x8A, 0x06, 0x0A, 0x0A};
        s.comm.conn[16] = {2, 0, 1, 2};
      });
    Meters.ClearRequests();
    Form.FindMeterChannel = [this](const TSchZovSc* meter) -> TChannelZovSc* {
      return meter == missing_ ? nullptr : Channels.Channels.front().get();
    };
  }
  void LeaveOutOfTree(int index) { missing_ = &Meter(index); }
  /// Parameter writes (class 9, operation 2) that reached the meter.
  std::size_t ParamWrites(std::uint8_t address) const {
    std::size_t n = 0;
    for (const zovemu::TEmuRecord& r : Meters.Requests())
      n += r.frame.address == address && r.frame.classId == 9 && r.frame.operation == 2 ? 1 : 0;
    return n;
  }
  /// Writes of the network address (CONN parameter 3).
  std::size_t AddressWrites() const {
    std::size_t n = 0;
    for (const zovemu::TEmuRecord& r : Meters.Requests())
      n += r.frame.classId == 8 && r.frame.operation == 2 && !r.frame.data.empty() && r.frame.data[0] == 3 ? 1 : 0;
    return n;
  }
  static QString Done(int address) {
    return QStringLiteral("Конфигурирование завершено успешно: Счетчик %1 на канале %2")
        .arg(address)
        .arg(gainphasetest::MeterCom);
  }
  int Count(const QStringList& lines, const QString& text) const {
    int n = 0;
    for (const QString& line : lines) n += line.contains(text) ? 1 : 0;
    return n;
  }

  TFrmParams Editor;

 private:
  TFrmParams* previous_;
  const TSchZovSc* missing_ = nullptr;
};

// A meter the tree no longer holds is named and skipped; the others get the profile and keep
// their own addresses although the profile holds another one.
TEST_F(DefaultParameters, EveryMeterInTheTreeGetsTheProfileAndKeepsItsAddress) {
  BindMeters(3);
  LeaveOutOfTree(1);
  EXPECT_TRUE(Form.WriteDefaultParameters());
  EXPECT_TRUE(RedLineHas(QStringLiteral("Не удалось определить канал для счетчика2"))) << RedLines().join('\n').toStdString();
  EXPECT_TRUE(LogHas(Done(1)));
  EXPECT_FALSE(LogHas(Done(2)));
  EXPECT_TRUE(LogHas(Done(3)));
  EXPECT_GT(ParamWrites(1), 0u);
  EXPECT_EQ(RequestCountTo(2), 0u);
  EXPECT_GT(ParamWrites(3), 0u);
  EXPECT_EQ(AddressWrites(), 0u);
  EXPECT_EQ(Meters.Addresses(), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(Meter(2).Address, 3);
  EXPECT_FALSE(Editor.isVisible());
  EXPECT_EQ(Channels.CurrentMeter, &Meter(2));
}

// Without the profile every meter is still read, then named in red with the path; nothing is written.
TEST_F(DefaultParameters, AMissingProfileWritesNothing) {
  BindMeters(2);
  const QString path = TFrmParams::ProfileFolder() + TFrmParams::DefaultProfileName();
  const QString kept = path + QStringLiteral(".kept");
  QFile::remove(kept);
  ASSERT_TRUE(QFile::rename(path, kept));
  ExpectBoxes(2);  // the editor's own "Открытие файла" per meter
  EXPECT_TRUE(Form.WriteDefaultParameters());
  QFile::rename(kept, path);
  const QStringList red = RedLines();
  EXPECT_EQ(Count(red, QStringLiteral("Не удалось прочитать файл конфигурации параметров по-умолчанию: ")), 2);
  EXPECT_EQ(Count(red, path), 2);
  for (std::uint8_t address : {1, 2}) {
    EXPECT_GT(RequestCountTo(address), 0u);
    EXPECT_EQ(ParamWrites(address), 0u);
    EXPECT_FALSE(LogHas(Done(address)));
  }
}

// The success line is the write's: a meter that refused the write is named in red, not as done, and
// a meter refusing its session is shown and skipped.
TEST_F(DefaultParameters, ARefusedWriteOrSessionIsNotReportedAsDone) {
  BindMeters(2);
  TEmuMatch write;
  write.address = 1;
  write.classId = 9;
  write.operation = 2;
  Meters.AddRule(write, {TEmuReply::Answer(2)}, true);
  RefuseSessions(2);
  zovtest::Prompts().SetOperator([](const zovtest::TPromptRecord&) { return std::optional(TPromptAnswer::Ok); });
  EXPECT_TRUE(Form.WriteDefaultParameters());
  EXPECT_FALSE(LogHas(Done(1)));
  EXPECT_TRUE(RedLineHas(QStringLiteral("Не удалось записать конфигурацию параметров по-умолчанию в счетчик: Счетчик 1 на канале %1")
                             .arg(gainphasetest::MeterCom)));
  EXPECT_TRUE(RedLineHas(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком")));
  bool sessionBox = false;
  for (const zovtest::TPromptRecord& box : zovtest::Prompts().Boxes())
    sessionBox |= box.caption == QStringLiteral("Предупреждение!") &&
                  box.text.startsWith(QStringLiteral("Не удалось открыть сеанс обмена со счетчиком\n"));
  EXPECT_TRUE(sessionBox);
  EXPECT_FALSE(LogHas(Done(2)));
  zovtest::Prompts().Clear();
}

TEST_F(DefaultParameters, NoBoundMeterOnlyEndsTheProgress) {
  BindMeters(1);
  Bench().BoundMeters.clear();
  Channels.BeginProgress(QStringLiteral("Процесс поверки"), QStringLiteral("x"), 5);
  const QStringList before = LogLines();
  EXPECT_TRUE(Form.WriteDefaultParameters());
  EXPECT_EQ(LogLines(), before);
  EXPECT_EQ(Meters.RequestCount(), 0u);
  EXPECT_FALSE(Progress.Visible());
}

}  // namespace

}  // namespace defaultparameterstest
