// A run whose log file lies on a full disk: the file layer gives the run's log "/dev/full" to write
// to, so every write into it fails as a full file system fails it. A verification run and a
// calibration run, each started with "Старт" clicked through the window system, say so once, with
// the file's name, in a red line and in the box after the run; the run itself goes its course to
// its last line, every line in the memo.
#include <fcntl.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <optional>

#include "calibration/GainPhaseKit.h"
#include "comm/ClsAnyFile.h"
#include "driver/CurrentValues.h"
#include "model/Schzovsc_ClockHook.h"
#include "platform/ProgramFolder.h"
#include "support/WorkbookReader.h"
#include "shell/MainWForm.h"
#include "support/WindowInput.h"

namespace runlogfulldisktest {

namespace {

constexpr int Family = 2;  // Q64: no clock to trim, which keeps a calibration of the clock item short
constexpr int StartCurrentItem = 0;
constexpr int ClockItem = 6;

class RunLogFullDisk : public gainphasetest::TMetersOnCU {
 protected:
  void SetUp() override {
    TMetersOnCU::SetUp();
    RegisterSetTimeInPoverka([] {});
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      Boxes << box.caption + QLatin1Char('|') + box.text;
      return box.buttons == TPromptButtons::Ok ? std::optional(TPromptAnswer::Ok) : std::nullopt;
    });
  }
  void TearDown() override {
    RegisterSetTimeInPoverka({});
    zovtest::Prompts().Clear();
    TMetersOnCU::TearDown();
  }

  QStringList Boxes;
};

TEST_F(RunLogFullDisk, TheFirstFailedWriteIsSaidOnceAndTheRunGoesOn) {
  const struct {
    const char* name;
    QRadioButton* TCntTestNSetupForm::*mode;
    QListWidget* TCntTestNSetupForm::*items;
    int item;
    /// The run's log folder under the program's folder, and the line of the run's end.
    QString folder;
    QString done;
    /// The meters' self-diagnostics word: calibration writes into FLASH, so its protection is off
    /// (bit 4); verification wants it on.
    double diagnostics;
  } cases[] = {
      {"verification", &TCntTestNSetupForm::PoverkaRadioButton, &TCntTestNSetupForm::TestCheckListBox,
       StartCurrentItem, QStringLiteral("Поверка"), QStringLiteral("Процедура поверки завершена"), 0},
      {"calibration", &TCntTestNSetupForm::NastrRadioButton, &TCntTestNSetupForm::SetupCheckListBox, ClockItem,
       QStringLiteral("Настройка"), QStringLiteral("Процедура настройки завершена"), 16},
  };
  TMainForm main;  // the protocols' numbers and folders are the main window's
  MainForm = &main;
  const auto noMain = qScopeGuard([] { MainForm = nullptr; });
  Form.resize(Form.DesignedSize());
  Form.show();
  Bind(3, Family);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The run's log goes to the full disk; every other new file is made as usual.
    QStringList logs;
    const QString folder = ProgramPath(c.folder) + QLatin1Char('/');
    ClsAnyFile::SetNewFileOpenerForTests([&logs, folder](const QString& name) -> std::optional<int> {
      if (!name.startsWith(folder) || !name.endsWith(QStringLiteral(".txt"))) return std::nullopt;
      logs << name;
      return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    });
    const auto normalFiles = qScopeGuard([] { ClsAnyFile::SetNewFileOpenerForTests(nullptr); });
    for (std::uint8_t address = 1; address <= 3; ++address)
      Meters.UpdateMeter(address, [&c](zovemu::TEmuMeterState& s) {
        s.reading.current.values[SelfDiagnosticsParameter - 1] = c.diagnostics;
      });
    Boxes.clear();
    (Form.*c.mode)->setChecked(true);
    Form.UserLevelComboBox->setCurrentIndex(1);
    QListWidget* items = Form.*c.items;
    for (int k = 0; k < items->count(); ++k) items->item(k)->setCheckState(k == c.item ? Qt::Checked : Qt::Unchecked);
    Form.PageControl->setCurrentWidget(Form.SetupSheet);
    zovtest::ClickThroughWindow(*Form.StartButton);

    ASSERT_EQ(logs.size(), 1) << "the run did not open its log on the full disk";
    const QString said = QStringLiteral("Не удалось записать строку в файл журнала ") + logs[0] +
                         QStringLiteral(": полный журнал есть только на экране");
    const QStringList lines = LogLines();
    const std::string all = lines.join(u'\n').toStdString();
    EXPECT_EQ(RedLines().join(u'\n').toStdString(), said.toStdString()) << all;
    EXPECT_TRUE(lines.contains(c.done)) << all;
    EXPECT_EQ(lines.indexOf(said), 1) << "said at the run's first line";
    EXPECT_EQ(Boxes.join(u'\n').toStdString(), (QStringLiteral("Предупреждение!|") + said).toStdString());
    EXPECT_EQ(Form.RunLogFile, nullptr);
  }
}

}  // namespace

}  // namespace runlogfulldisktest
