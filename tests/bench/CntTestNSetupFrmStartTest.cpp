// "Старт" on the bench form over the ЦУ6804М emulator: calibration refused outside the
// technological mode, the bench port taken from the form, the register test files (a missing one
// written, one that yields nothing kept byte for byte with a red line), the mask and the run kind,
// and the nominal voltage and current on all phases.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <optional>

#include "BenchFormCUKit.h"
#include "bench/CU7009.h"
#include "model/Channelzovsc.h"
#include "model/ADERegTests.h"
#include "platform/NumberText.h"
#include "platform/TimePeriod.h"

namespace cnttestnsetupfrmstarttest {

namespace {

using benchformtest::TBenchFormOnCU;

constexpr std::int32_t OtherCom = 48;

class CntTestNSetupFrmStart : public TBenchFormOnCU {
 protected:
  CntTestNSetupFrmStart() : q48_(AdeRegisterTestsQ48), q64_(AdeRegisterTestsQ64), q92_(AdeRegisterTestsQ92) {
    auto channel = std::make_unique<TChannelZovSc>();
    channel->Driver.SetComPort(3);
    channel->AddMeter(17);
    Channels.Channels.push_back(std::move(channel));
  }
  ~CntTestNSetupFrmStart() override {
    AdeRegisterTestsQ48 = q48_;
    AdeRegisterTestsQ64 = q64_;
    AdeRegisterTestsQ92 = q92_;
    SetComPortDevicePath(OtherCom, QString());
  }
  /// The ЦУ6804М chosen, the form shown, the meter bound, the spin box on the bench's port, a
  /// verification of one test chosen (whose run only says that it is not there yet).
  void ShowAndBind() {
    ShowWith(1);
    Form.PoverkaRadioButton->setChecked(true);
    Form.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
    Form.SrcList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    Form.IncludeBtn->click();
    ASSERT_EQ(Form.DstList->count(), 1);
    Form.ComSpinEdit->setValue(Com);
  }
  /// A log line without its time stamp.
  static QString Text(const QString& line) {
    return line.startsWith(QLatin1Char('[')) ? line.mid(line.indexOf(QStringLiteral("] ")) + 2) : line;
  }
  QStringList LinesOf(const QColor& color) const {
    QStringList lines;
    for (QTextBlock b = Form.LogsMemo->document()->begin(); b.isValid(); b = b.next())
      if (!b.text().isEmpty() && b.begin().fragment().charFormat().foreground().color() == color) lines << Text(b.text());
    return lines;
  }
  /// The run that Start hands on stops where nothing answers (no meter on the line here); its
  /// warning boxes are acknowledged as they come.
  void SetUp() override {
    TBenchFormOnCU::SetUp();
    AcknowledgeRunStops();
  }
  static void AcknowledgeRunStops() {
    zovtest::Prompts().SetOperator([](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.buttons == TPromptButtons::Ok) return TPromptAnswer::Ok;
      return std::nullopt;
    });
  }
  /// The red lines that are not the run's own.
  QStringList RedLinesBeforeRun() const { return LinesOf(TCntTestNSetupForm::clRed).filter(QRegularExpression(QStringLiteral("^Файл "))); }
  /// The memo's first line, without its time stamp.
  QString FirstLine() const { return Text(Form.LogsMemo->toPlainText().trimmed().split(QLatin1Char('\n')).value(0)); }
  /// The memo's one line, without its time stamp.
  QString OnlyLine() const {
    const QStringList lines = Form.LogsMemo->toPlainText().trimmed().split(QLatin1Char('\n'));
    return lines.size() == 1 ? Text(lines[0]) : lines.join(QStringLiteral(" | "));
  }
  QString HomeFile(const char* name) const { return Home.File(QString::fromLatin1(name)); }
  QByteArray Bytes(const char* name) const {
    QFile file(HomeFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  TADERegTests q48_, q64_, q92_;
};

TEST_F(CntTestNSetupFrmStart, CalibrationOutsideTheTechnologicalModeRunsNothing) {
  Channels.TechnologicalMode = false;
  ASSERT_NO_FATAL_FAILURE(ShowAndBind());
  BenchOnLine();
  // A mode left over from a technological session, or set by code: the button is off, not the choice.
  Form.NastrRadioButton->setChecked(true);
  Form.ComSpinEdit->setValue(OtherCom);
  Form.StartButton->click();

  EXPECT_EQ(LinesOf(TCntTestNSetupForm::clRed),
            QStringList{QStringLiteral("Настройка счетчиков выполняется только в технологическом режиме")});
  EXPECT_EQ(Form.TestMask, 0u);
  EXPECT_TRUE(Bench().BoundMeters.empty());
  EXPECT_EQ(Bench().Com.PortNumber(), Com);
  EXPECT_TRUE(Bench().Com.Active());
  EXPECT_TRUE(QDir(Home.Path()).entryList({QStringLiteral("ADERegTests_*")}, QDir::Files).isEmpty());
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CntTestNSetupFrmStart, TheRunKindAndMaskComeFromTheFormAndEachBranchSaysWhereItStands) {
  struct TCase {
    QRadioButton* mode;
    int workMode;
  };
  ASSERT_NO_FATAL_FAILURE(ShowAndBind());
  const TCase cases[] = {{Form.PSIRadioButton, 1}, {Form.PoverkaRadioButton, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.workMode);
    c.mode->setChecked(true);
    QListWidget* list = Form.TestCheckListBox;
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(i == 1 || i == 3 ? Qt::Checked : Qt::Unchecked);
    Form.PageControl->setCurrentIndex(0);
    Form.StartButton->click();
    EXPECT_EQ(Form.WorkMode, c.workMode);
    EXPECT_EQ(Form.TestMask, 0b1010u);
    EXPECT_EQ(Form.TestMaskText, QStringLiteral("0101") + QString(list->count() - 4, QLatin1Char('0')));
    EXPECT_EQ(Form.PageControl->currentIndex(), 1);
    EXPECT_EQ(FirstLine(), QStringLiteral("Начало процедуры поверки")) << "the memo starts empty";
    EXPECT_EQ(Bench().BoundMeters.size(), 1u);
    EXPECT_EQ(Form.RunLogFile, nullptr);
  }
  zovtest::Prompts().Clear();

  // Nothing ticked: the box, and no run.
  for (int i = 0; i < Form.TestCheckListBox->count(); ++i) Form.TestCheckListBox->item(i)->setCheckState(Qt::Unchecked);
  Form.LogsMemo->clear();
  ExpectBoxes(1);
  Form.StartButton->click();
  EXPECT_EQ(TakeBoxes(), QStringList{Box(TPromptIcon::Warning, QStringLiteral("Настройка и поверка"),
                                         QStringLiteral("Нет отмеченных операций"))});
  EXPECT_TRUE(Form.LogsMemo->toPlainText().isEmpty());

  const TTimePeriod period(1);
  EXPECT_EQ(period.Result(), 0u);
}

TEST_F(CntTestNSetupFrmStart, TheBenchPortComesFromTheFormAndTheBenchAnswersThere) {
  ASSERT_NO_FATAL_FAILURE(ShowAndBind());
  BenchOnLine();
  // The same number leaves the open port alone.
  Form.StartButton->click();
  EXPECT_TRUE(Bench().Com.Active());
  EXPECT_EQ(Bench().Com.PortNumber(), Com);

  // Another number closes it; the bench opens it under the new number when next brought on line.
  SetComPortDevicePath(Com, QString());
  SetComPortDevicePath(OtherCom, QString::fromStdString(Emu.Path()));
  Form.ComSpinEdit->setValue(OtherCom);
  Form.StartButton->click();
  // The run's activation opened it again under the new number.
  EXPECT_TRUE(Bench().Com.Active());
  EXPECT_EQ(Bench().Com.PortNumber(), OtherCom);

  // "Установить U" from the service tab now reaches the bench on that port, and the panel shows it.
  zovtest::Prompts().Clear();
  Form.UEdit->setText(QStringLiteral("230"));
  ExpectBoxes(1);
  Form.SetUBitBtn->click();
  EXPECT_EQ(TakeBoxes(), QStringList{Box(TPromptIcon::Warning, QStringLiteral("Установка напряжения"),
                                         QStringLiteral("Установлено напряжение!"))});
  EXPECT_TRUE(Bench().Com.Active());
  EXPECT_EQ(Form.VoltageEdit->text(), FloatToStr(230));
}

TEST_F(CntTestNSetupFrmStart, RegisterTestFilesAreWrittenOnlyWhereMissing) {
  struct TCase {
    const char* name;
    QByteArray before;  // empty: no file
    bool kept;
  };
  const QByteArray damaged = "<?xml version=\"1.0\"?>\n<ADE><Registers><AIRMS index=\"1\" Normal";
  const QByteArray noEntries = "<?xml version=\"1.0\"?>\n<ADE><Registers/></ADE>\n";
  const std::string own = AdeRegisterTestsXmlText({{7, 1, 2, 3, 4}});
  const QByteArray valid(own.data(), qsizetype(own.size()));
  const TCase cases[] = {{"missing", {}, false},
                         {"damaged", damaged, true},
                         {"no entries", noEntries, true},
                         {"the staff's own", valid, true}};
  ASSERT_NO_FATAL_FAILURE(ShowAndBind());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {AdeRegisterTestsFileQ48, AdeRegisterTestsFileQ64, AdeRegisterTestsFileQ92})
      QFile::remove(HomeFile(file));
    if (!c.before.isEmpty()) {
      QFile file(HomeFile(AdeRegisterTestsFileQ48));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.before);
    }
    Form.StartButton->click();

    const std::string builtIn = AdeRegisterTestsXmlText(
        TADERegTests(BuiltInAdeRegisterTestsQ64().begin(), BuiltInAdeRegisterTestsQ64().end()));
    EXPECT_EQ(Bytes(AdeRegisterTestsFileQ64).toStdString(), builtIn) << "a missing file is written";
    EXPECT_TRUE(QFile::exists(HomeFile(AdeRegisterTestsFileQ92)));
    if (c.kept) {
      EXPECT_EQ(Bytes(AdeRegisterTestsFileQ48), c.before);
    } else {
      EXPECT_EQ(Bytes(AdeRegisterTestsFileQ48).toStdString(),
                AdeRegisterTestsXmlText(TADERegTests(BuiltInAdeRegisterTestsQ48().begin(),
                                                     BuiltInAdeRegisterTestsQ48().end())));
    }
    const bool yieldsNothing = c.kept && c.before != valid;
    EXPECT_EQ(RedLinesBeforeRun(),
              yieldsNothing ? QStringList{QStringLiteral("Файл ADERegTests_Q48.xml не прочитан: проверка регистров идёт "
                                                         "по встроенной таблице, файл оставлен без изменений")}
                            : QStringList{});
    const TADERegTests expected = c.before == valid ? TADERegTests{{7, 1, 2, 3, 4}}
                                                    : TADERegTests(BuiltInAdeRegisterTestsQ48().begin(),
                                                                   BuiltInAdeRegisterTestsQ48().end());
    EXPECT_EQ(AdeRegisterTestsQ48, expected) << "the run checks with what the file gives, else the built-ins";
  }
}

TEST_F(CntTestNSetupFrmStart, NominalOnAllPhasesSetsTheBenchAndSaysWhat) {
  ShowWith(1);
  BenchOnLine();
  for (const bool high : {true, false}) {
    SCOPED_TRACE(high);
    Form.LogsMemo->clear();
    Emu.ClearKeys();
    EXPECT_TRUE(Form.SetNominalOnAllPhases(high));
    const QString u = high ? QStringLiteral("200") : QStringLiteral("100");
    EXPECT_EQ(OnlyLine(),
              QStringLiteral("Установка напряжения = ") + u + QStringLiteral(" В, тока = 1 А, на все фазы"));
    EXPECT_DOUBLE_EQ(Bench().Voltage, high ? 200 : 100);
    EXPECT_DOUBLE_EQ(Bench().Current, 1);
    EXPECT_EQ(Bench().PhaseState, std::uint8_t(~0x3F)) << "all six phases on";
    const std::vector<std::uint8_t> keys = Keys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), TCUState::KeyU);
    EXPECT_NE(std::find(keys.begin(), keys.end(), TCUState::KeyI), keys.end());
  }

  // The OMICRON test set: the line, nothing sent, true.
  ShowWith(3);
  Form.LogsMemo->clear();
  Emu.ClearKeys();
  EXPECT_TRUE(Form.SetNominalOnAllPhases(false));
  EXPECT_EQ(OnlyLine(),
            QStringLiteral("Установка напряжения = 100 В, тока = 1 А, на все фазы"));
  EXPECT_TRUE(Keys().empty());
}

TEST_F(CntTestNSetupFrmStart, TheOtherBenchesTakeTheirSettingsFromTheForm) {
  // The ЦУ7009: the wattmeter's port, both speeds and the source model; nothing is sent yet.
  ShowWith(2);
  Form.PoverkaRadioButton->setChecked(true);
  Form.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
  Form.SrcList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  Form.IncludeBtn->click();
  Form.ComSpinEdit->setValue(21);
  Form.ComCU7008->setValue(22);
  Form.FSpeedCh_CU7006->setCurrentIndex(1);
  Form.FSpeedCh_CU7008->setCurrentIndex(0);
  Form.FNewCU7006->setChecked(true);
  Form.StartButton->click();
  auto* cu7009 = BenchAs<TCU7009>(Channels.CU7009.get());
  ASSERT_NE(cu7009, nullptr);
  EXPECT_EQ(cu7009->Com.PortNumber(), 21);
  EXPECT_EQ(cu7009->Wattmeter.PortNumber(), 22);
  EXPECT_EQ(ZVCOM::SpeedIndexToBaud(cu7009->Com.SpeedIndex()), 9600);
  EXPECT_EQ(ZVCOM::SpeedIndexToBaud(cu7009->Wattmeter.SpeedIndex()), 2400);
  EXPECT_TRUE(cu7009->IsNewSource());
  EXPECT_EQ(cu7009->BoundMeters.size(), 1u);

  // The OMICRON test set: its mask and whether the chosen script exists; the lamps hidden after.
  ShowWith(3);
  Form.PoverkaRadioButton->setChecked(true);
  Form.SrcList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  Form.IncludeBtn->click();
  QFile script(Home.File(QStringLiteral("script.csv")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.close();
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists);
    for (int i = 0; i < Form.TestCheckListBox->count(); ++i)
      Form.TestCheckListBox->item(i)->setCheckState(i == 6 ? Qt::Checked : Qt::Unchecked);
    Form.ScriptFileName = exists ? script.fileName() : Home.File(QStringLiteral("gone.csv"));
    Form.ErrorPanelOmikron->show();
    Form.StartButton->click();
    EXPECT_EQ(Form.OmicronTestMask, QStringLiteral("00000010"));
    EXPECT_EQ(Form.UseChosenScript, exists);
    EXPECT_TRUE(Form.ErrorPanelOmikron->isHidden());
  }
}

}  // namespace

}  // namespace cnttestnsetupfrmstarttest
