// A verification run on the ЦУ6804М emulator from end to end, with the form's own test procedures
// and protocol writer: three family-2 meters, the start-current, no-creep, current-error and energy
// tests ticked, the phase dialog answered; the protocol workbook read back with openpyxl holds each
// meter's results in its rows, and the run's log ends with "Конец поверки" (also when the template is
// missing, which costs only the protocol).
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <mutex>

#include "VerificationMetersKit.h"
#include "bench/CUState.h"
#include "bench/Correctuiunit.h"
#include "model/Schzovsc.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/Win1251.h"
#include "support/DocumentRecorder.h"
#include "support/DuringWait.h"
#include "support/ModalHand.h"
#include "support/PumpUntil.h"
#include "ProtocolBands.h"
#include "support/WorkbookReader.h"

namespace cu6804runendtoendtest {

namespace {

/// The places' errors as the bench shows them.
class TPlaceErrors final : public zovemu::TCu6804Emulator::TRig {
 public:
  explicit TPlaceErrors(std::array<double, 3> errors) : errors_(errors) {}
  void SourceChanged(const zovemu::TCu6804Emulator::TSourceKeys&) override {}
  double Power() override { return 1000; }
  double PlaceError(int place) override { return errors_.at(std::size_t(place)); }

 private:
  const std::array<double, 3> errors_;
};

std::vector<std::uint8_t> Family2Number(int n) {
  return verificationtest::Identity(2, 0, QStringLiteral("640000100") + QString::number(n), 0x01, 0x12);
}

class CU6804RunEndToEnd : public verificationtest::TVerificationMeters {
 protected:
  void SetUp() override {
    TVerificationMeters::SetUp();
    Emu.AttachRig(&Places);
    AcknowledgeWarnings();
    ASSERT_TRUE(zovtest::InstallReportTemplates(Home.Path()));
    QDir().mkpath(Home.File(QStringLiteral("TablesTests")));
  }
  void TearDown() override {
    Emu.AttachRig(nullptr);
    zovtest::Prompts().Clear();
    TVerificationMeters::TearDown();
  }
  void WriteTable(int kind, const QStringList& rows) {
    const QString name = TCntTestNSetupForm::TestTableFileName(Meter(0).DevInfo, kind, false);
    QFile file(Home.File(QStringLiteral("TablesTests/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел\r\n") +
                             rows.join(QStringLiteral("\r\n"))));
  }

  TPlaceErrors Places{{0.12, -0.34, 0.56}};
  zovtest::TModalHand Hand;
  zovtest::TDocumentRecorder Documents;
  QStringList& Opened = Documents.Paths;
};

TEST_F(CU6804RunEndToEnd, TheRunWritesTheMetersResultsIntoTheProtocol) {
  ASSERT_NO_FATAL_FAILURE(BindWith({Family2Number(1), Family2Number(2), Family2Number(3)}));
  MarkParamsRead();
  Meter(0).DevInfo.SetByte(22, 0x01);
  Meter(0).DevInfo.SetByte(23, 0x12);
  WriteTable(0, {QStringLiteral("230;0.01;1;L;111111;5;1;Active;1")});
  WriteTable(4, {QStringLiteral("230;0.02;1;L;111111;1;1;Active;1")});
  WriteTable(8, {QStringLiteral("230;5;1;L;111111;1;1;Active;1")});
  WriteTable(10, {QStringLiteral("230;5;1;L;111111;10;1;Active;1"), QStringLiteral("230;0.5;0.5;L;111111;10;1;Active;1")});
  Emu.SetPlace(1, {.startPassed = false});
  const std::array<double, 3> currentErrors = {0.2, -0.1, 0.3};
  for (std::uint8_t a = 1; a <= 3; ++a)
    Meters.UpdateMeter(a, [&](zovemu::TEmuMeterState& s) {
      for (std::size_t k = 0; k < 3; ++k) s.reading.current.values.at(16 + k) = 5 * (1 + currentErrors[a - 1] / 100);
    });
  Hand.Then([](QDialog& dialog) { dynamic_cast<TCorrectUIForm&>(dialog).OkButton->click(); });

  Form.LogsMemo->clear();
  Form.TestMask = (1u << 0) | (1u << 4) | (1u << 8) | (1u << 10);
  Form.RunVerification();

  const QStringList lines = LogLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.last(), QStringLiteral("Конец поверки")) << lines.join('\n').toStdString();
  EXPECT_EQ(Hand.Pending(), 0u);
  QStringList written;
  QDirIterator it(ProgramPath(QStringLiteral("Поверка")), {QStringLiteral("Поверка(*.xlsx")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) written << it.next();
  ASSERT_EQ(written.size(), 1) << lines.join('\n').toStdString();
  EXPECT_EQ(Opened, written);

  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(written[0])) << cells.Error().toStdString();
  const auto rowOf = [&](const QString& title) { return verificationtest::BandFirstRow(cells, title); };
  const auto at = [&](const char* column, int row) { return cells.Value(0, QString::fromLatin1(column) + QString::number(row)); };
  const int start = rowOf(QStringLiteral("Стартовый ток"));
  EXPECT_EQ(at("E", start).toString(), QStringLiteral("тест прошел"));
  EXPECT_EQ(at("F", start).toString(), QStringLiteral("не прошел тест"));
  EXPECT_EQ(at("G", start).toString(), QStringLiteral("тест прошел"));
  EXPECT_EQ(at("E", start + 1).toString(), QStringLiteral("--"));
  const int creep = rowOf(QStringLiteral("Отсутствие самохода"));
  EXPECT_EQ(at("E", creep).toString(), QStringLiteral("тест прошел"));
  const int current = rowOf(QStringLiteral("Погрешность измерения тока, %"));
  const char* phaseColumns[3][3] = {{"E", "F", "G"}, {"H", "I", "J"}, {"K", "L", "M"}};
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(at(phaseColumns[m][k], current).toDouble(), currentErrors[std::size_t(m)], 1e-3) << m << k;
  const int energy = rowOf(QStringLiteral("Погрешность измерения активной энергии прямого направления, %"));
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(at("A", energy + p).toDouble(), p + 1);
    EXPECT_NEAR(at("J", energy + p).toDouble(), 0.12, 1e-3);
    EXPECT_NEAR(at("K", energy + p).toDouble(), -0.34, 1e-3);
    EXPECT_NEAR(at("L", energy + p).toDouble(), 0.56, 1e-3);
  }
  EXPECT_TRUE(at("A", energy + 2).isNull());
}

}  // namespace

namespace {

// A run stopped while the bench shows the voltage entry of its start-current test leaves the driver
// no entry screen it trusts: the service tab's "Установить U" keys U before the digits and sets the
// voltage, and the next "Старт" sets voltage and current and runs to its end.
TEST_F(CU6804RunEndToEnd, ARunStoppedDuringAnEntryLeavesTheBenchReadyForTheNext) {
  ASSERT_NO_FATAL_FAILURE(BindWith({Family2Number(1)}));
  MarkParamsRead();
  Meter(0).DevInfo.SetByte(22, 0x01);
  Meter(0).DevInfo.SetByte(23, 0x12);
  WriteTable(0, {QStringLiteral("230;0.01;1;L;111111;5;1;Active;1")});
  Form.TestMask = 1u << 0;
  // The operator cancels as soon as the bench shows the voltage entry of the test.
  TCUState& bench = Bench();
  const std::function<void()> panel = bench.OnStateChange;
  bool armed = false;
  bool cancelled = false;
  OnLogLine(QStringLiteral("Тест стартового тока"), [&](const QString&) { armed = true; });
  bench.OnStateChange = [&] {
    if (panel) panel();
    if (armed && !cancelled && bench.ScreenState == 1) {
      cancelled = true;
      zovtest::DuringWait([this] { Progress.PressCancel(); });
    }
  };
  Form.LogsMemo->clear();
  Form.RunVerification();
  bench.OnStateChange = panel;
  ASSERT_TRUE(cancelled) << LogLines().join('\n').toStdString();
  EXPECT_TRUE(LogHas(QStringLiteral("Не удалось установить напряжение!"))) << LogLines().join('\n').toStdString();

  Emu.ClearKeys();
  zovtest::Prompts().Clear();
  AcknowledgeWarnings();
  Form.UEdit->setText(QStringLiteral("230"));
  Form.SetUBitBtn->click();
  const std::vector<std::uint8_t> keys = Emu.KeyBytes();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), TCUState::KeyU);
  EXPECT_EQ(bench.Voltage, 230);
  const std::vector<zovtest::TPromptRecord> boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Установлено напряжение!"));

  Form.LogsMemo->clear();
  Form.RunVerification();
  const QStringList lines = LogLines();
  EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("Конец поверки")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.filter(QStringLiteral("Не удалось установить")).isEmpty()) << lines.join('\n').toStdString();
  EXPECT_TRUE(LogHas(QStringLiteral("Установлен ток I = "))) << lines.join('\n').toStdString();
}

// The key pause after the activation's "Сброс" that ends early ends the run with the reason in the
// activation's message: the operator's "Отмена", or a wait whose loop was ended from outside, which
// is neither a cancel nor a pause run to its end.
TEST_F(CU6804RunEndToEnd, AnActivationWhoseKeyPauseEndsEarlySaysWhy) {
  struct TCase {
    const char* name;
    bool quit;
    QString reason;
  };
  const TCase cases[] = {
      {"Отмена", false, QStringLiteral("Операция отменена пользователем")},
      {"a quit of the application", true, QStringLiteral("Ожидание прервано без отмены и без ответа")},
  };
  ASSERT_NO_FATAL_FAILURE(BindWith({Family2Number(1)}));
  MarkParamsRead();
  WriteTable(0, {QStringLiteral("230;0.01;1;L;111111;5;1;Active;1")});
  Form.TestMask = 1u << 0;
  bool armed = false;
  bool quit = false;
  OnLogLine(QStringLiteral("Aктивация поверочной установки..."), [&](const QString&) {
    if (!armed) return;
    armed = false;
    if (quit)
      zovtest::QuitDuringWait();
    else
      zovtest::DuringWait([this] { Progress.PressCancel(); });
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Emu.ClearKeys();
    Form.LogsMemo->clear();
    zovtest::Prompts().Clear();
    AcknowledgeWarnings();
    armed = true;
    quit = c.quit;
    Form.RunVerification();
    if (c.quit) zovtest::ClearQuit();
    EXPECT_FALSE(armed);
    const QString message = QStringLiteral("Ошибка активации поверочной установки\n") + c.reason;
    EXPECT_TRUE(RedLines().join(u'\n').contains(message)) << LogLines().join(u'\n').toStdString();
    const std::vector<zovtest::TPromptRecord> boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
    EXPECT_FALSE(LogHas(QStringLiteral("Конец поверки")));
    // The bench got the reset key, and nothing after its pause ended. The pause ends before the
    // emulator's thread has read the key off the line, so it is waited for.
    EXPECT_TRUE(zovtest::PumpUntil([&] { return !Emu.KeyBytes().empty(); }));
    EXPECT_EQ(Emu.KeyBytes(), (std::vector<std::uint8_t>{TCUState::KeyReset}));
  }
}

// Without the protocol template the run still ends: a red line says the protocol was not written.
TEST_F(CU6804RunEndToEnd, AMissingTemplateCostsTheProtocolNotTheRun) {
  ASSERT_NO_FATAL_FAILURE(BindWith({Family2Number(1), Family2Number(2)}));
  MarkParamsRead();
  Meter(0).DevInfo.SetByte(22, 0x01);
  Meter(0).DevInfo.SetByte(23, 0x12);
  WriteTable(0, {QStringLiteral("230;0.01;1;L;111111;5;1;Active;1")});
  ASSERT_TRUE(QFile::remove(Home.File(QStringLiteral("TemplatePover.xlsx"))));
  Form.LogsMemo->clear();
  Form.TestMask = 1u << 0;
  Form.RunVerification();
  const QStringList lines = LogLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.last(), QStringLiteral("Конец поверки"));
  EXPECT_TRUE(Meter(1).TestVerdicts(0).Passed());
  const QStringList red = RedLines();
  ASSERT_EQ(red.size(), 1) << red.join('\n').toStdString();
  EXPECT_TRUE(red[0].startsWith(QStringLiteral("Не удалось записать протокол поверки: Не найден шаблон отчета: ")));
  EXPECT_TRUE(Opened.isEmpty());
}

}  // namespace

}  // namespace cu6804runendtoendtest
