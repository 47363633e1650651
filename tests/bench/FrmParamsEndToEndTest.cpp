// The whole program, offscreen, with zov-meter-emulator (--verbose) on a pseudo-terminal mapped to a
// COM number, its meter 1 of family 2. The user adds the channel and the meter, opens "Настройка
// параметров...", reads the meter, copies it into the profile, changes the point name and a
// threshold, saves the profile as a new file in ConfigFiles and writes it into the meter. The
// emulator's own request log shows both writes with their bytes; after the write's re-read "Отображать
// только отличия" leaves no row of the two written categories. Opened again, the saved profile loads
// back with the changed values.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <vector>

#include "EmulatorProgramKit.h"
#include "editors/FrmCounterParams.h"
#include "panels/PropSchUnit.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"
#include "support/FormControl.h"
#include "support/PromptDouble.h"

namespace frmparamsendtoendtest {

namespace {

using zovtest::Child;

constexpr int Com = 52;

class FrmParamsEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {"--family", "1:2", "--verbose"})); }

  /// Presses the tool bar button of the editor's action, as the user does.
  static void Press(QToolBar* bar, QAction* action) {
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr) << action->objectName().toStdString();
    button->click();
  }
  /// The user types a value into the profile grid (the model's edit, as the grid's editor posts it).
  static void Type(TFrmParams& f, const char* name, const QVariant& value) {
    const TCfgRow row = f.Row(QString::fromLatin1(name));
    ASSERT_TRUE(row.Valid()) << name;
    ASSERT_TRUE(f.Rows().setData(f.Rows().IndexOf(row.Pair, TCfgRowModel::ProfileValue), value, Qt::EditRole))
        << name;
  }
  /// Opens the editor from the main window's action and runs `step` in it, then closes it.
  void InEditor(TMainForm& form, const std::function<void(TFrmParams&)>& step) {
    modals_.ThenForm([step](QWidget& window) {
      auto* editor = qobject_cast<TFrmParams*>(&window);
      if (editor == nullptr) {
        ADD_FAILURE() << "expected the editor, got " << window.objectName().toStdString();
      } else {
        step(*editor);
      }
      window.close();
    });
    form.Action(QStringLiteral("actConfigCounterParams"))->trigger();
  }
  /// The data of the parameter writes (class 9, operation 2) of the object the emulator logged, one
  /// line a write.
  static std::string ParamWrites(const QString& log, int object) {
    QStringList lines;
    const QString head = QStringLiteral("class 9 object %1 operation 2 ").arg(object);
    for (const QString& line : log.split(QLatin1Char('\n')))
      if (line.contains(head)) lines << line.mid(line.indexOf(QLatin1String("data")));
    return lines.join(QLatin1Char('\n')).toStdString();
  }
};

// A write of a new address and point name from the editor: while the editor is still open, its
// caption, the tree's row, the status bar and the meter panel behind it all show the meter as it is
// now.
TEST_F(FrmParamsEndToEnd, AnAddressAndNameWrittenShowEverywhereAtOnce) {
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);
    ASSERT_TRUE(PropSchForm->isVisible());
    InEditor(form, [&](TFrmParams& f) {
      Press(f.CounterConfigActionBar, f.actReadConfigFromCounter);
      f.actCopyConfigToFile->trigger();
      Type(f, "FAddress_Cfg", 9);
      Type(f, "FNamePoint_Cfg", QStringLiteral("Подстанция 7"));
      f.cxButton1->click();
      const auto boxes = zovtest::Prompts().Boxes();
      zovtest::Prompts().Clear();
      EXPECT_TRUE(boxes.empty()) << boxes.front().caption.toStdString() << ": " << boxes.front().text.toStdString();
      EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral("Счетчик 9"))) << f.windowTitle().toStdString();
      EXPECT_EQ(meter->text(0), QStringLiteral("Счетчик 9"));
      EXPECT_EQ(form.StatusPanel1->text(), QStringLiteral("Активный счетчик 9"));
      EXPECT_EQ(zovtest::Control<QLineEdit>(*PropSchForm, "AdrSchLabel")->text(), QStringLiteral("9"));
      EXPECT_EQ(zovtest::Control<QLineEdit>(*PropSchForm, "NameTochEdit")->text(), QStringLiteral("Подстанция 7"));
    });
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

TEST_F(FrmParamsEndToEnd, ReadCopyChangeSaveWriteAndLoadBack) {
  const QString profile = TFrmParams::ProfileFolder() + QStringLiteral("Подстанция.ini");
  QFile::remove(profile);
  QString log;
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);

    InEditor(form, [&](TFrmParams& f) {
      EXPECT_TRUE(f.isVisible());
      EXPECT_FALSE(f.actWriteConfigToCounter->isEnabled()) << "nothing read yet";
      Press(f.CounterConfigActionBar, f.actReadConfigFromCounter);
      EXPECT_TRUE(zovtest::Prompts().Records().empty());
      EXPECT_DOUBLE_EQ(f.GetRowValue(QStringLiteral("FKoeffI")).toDouble(), 40.0);
      EXPECT_DOUBLE_EQ(f.GetRowValue(QStringLiteral("FLowThreshold_Freq")).toDouble(), 122.0);
      f.actCopyConfigToFile->trigger();
      EXPECT_EQ(f.GetRowValue(QStringLiteral("FAddress_Cfg")).toInt(), 1);
      Type(f, "FNamePoint_Cfg", QStringLiteral("Подстанция 7"));
      Type(f, "FLowThreshold_Freq_Cfg", 49.5);

      zovtest::Prompts().QueueFile(profile);
      Press(f.FileConfigToolBar, f.actSaveAsConfigFile);
      EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
      zovtest::Prompts().Clear();
      EXPECT_TRUE(QFile::exists(profile));
      EXPECT_EQ(f.FileConfigName->text(), profile);

      f.cxButton1->click();
      const auto boxes = zovtest::Prompts().Boxes();
      zovtest::Prompts().Clear();
      EXPECT_TRUE(boxes.empty()) << boxes.front().caption.toStdString() << ": " << boxes.front().text.toStdString();
      EXPECT_NE(f.TimeWriteConfigToCounter->text(), QStringLiteral("неизвестно"));
      // The write's re-read: the meter grid shows what the meter holds now.
      EXPECT_EQ(f.GetRowValue(QStringLiteral("FNamePoint")).toString(), QStringLiteral("Подстанция 7"));
      EXPECT_DOUBLE_EQ(f.GetRowValue(QStringLiteral("FLowThreshold_Freq")).toDouble(), 49.5);
      Child<QCheckBox>(f, "ShowOnlyDiff")->click();
      for (int p = 0; p < f.Rows().PairCount(); ++p) {
        const TCfgPair& pair = f.Rows().Pair(p);
        if (pair.IsEditor() && (pair.Top == 0 || pair.Top == 1)) {
          EXPECT_FALSE(pair.Visible) << pair.Name[cfgProfile].toStdString();
        }
      }
      Child<QCheckBox>(f, "ShowOnlyDiff")->click();
    });
    form.ChannelList.CloseAllChannels();

    InEditor(form, [&](TFrmParams& f) {
      // Other values in the profile first, so that the load has something to bring back.
      Type(f, "FNamePoint_Cfg", QStringLiteral("Цех"));
      Type(f, "FLowThreshold_Freq_Cfg", 50.5);
      zovtest::Prompts().QueueFile(profile);
      Press(f.FileConfigToolBar, f.actOpenConfigFile);
      EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
      zovtest::Prompts().Clear();
      EXPECT_EQ(f.GetRowValue(QStringLiteral("FNamePoint_Cfg")).toString(), QStringLiteral("Подстанция 7"));
      EXPECT_DOUBLE_EQ(f.GetRowValue(QStringLiteral("FLowThreshold_Freq_Cfg")).toDouble(), 49.5);
      EXPECT_DOUBLE_EQ(f.GetRowValue(QStringLiteral("FKoeffI_Cfg")).toDouble(), 40.0);
    });
  };
  ASSERT_EQ(RunAndClose(user), 0);
  // The emulator logs one line a request: wait until every request it counted is in the log.
  const int requests = Requests();
  emulator_.setReadChannel(QProcess::StandardError);
  log = QString::fromUtf8(emulator_.readAllStandardError());
  while (log.count(QLatin1Char('\n')) < requests && emulator_.waitForReadyRead(10000))
    log += QString::fromUtf8(emulator_.readAllStandardError());
  emulator_.setReadChannel(QProcess::StandardOutput);
  // The meter received the name (20 bytes, Windows-1251, zero-padded) and the threshold (float 49.5),
  // each after the write's selector byte.
  EXPECT_EQ(ParamWrites(log, 4), "data 02 CF EE E4 F1 F2 E0 ED F6 E8 FF 20 37 00 00 00 00 00 00 00 00");
  EXPECT_EQ(ParamWrites(log, 22), "data 02 00 00 46 42");
  EXPECT_EQ(ParamWrites(log, 25), "") << "an unchanged value was written";
  QFile::remove(profile);
}

// The family-2 meter with its GSM, Ethernet and ZigBee modules, losses, power quality and telemetry:
// the read fills each category the meter has and hides the rest; a profile with one value changed in each shown category is written, and the write's re-read
// leaves no difference in any shown row but the modem's own GSM settings, which a write never takes
// from the profile.
class FrmParamsEveryCategory : public FrmParamsEndToEnd {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        StartEmulator(Com, {"--family", "1:2", "--modules", "1:GSM,ETHERNET,ZIGBEE,LOSS,PKE,TIT"}));
  }
  /// The tops (0..10) whose category row is shown.
  static std::vector<int> ShownTops(TFrmParams& f) {
    std::vector<int> shown;
    for (int top = 0; top < static_cast<int>(f.Rows().TopCategories().size()); ++top) {
      const TCfgPair& pair = f.Rows().Pair(f.Rows().TopCategories()[static_cast<std::size_t>(top)]);
      if (pair.Visible && pair.Mark != 2) shown.push_back(top);
    }
    return shown;
  }
};

TEST_F(FrmParamsEveryCategory, ReadFillsWhatTheMeterHasAndOneChangePerCategoryIsWrittenAndReadBack) {
  // One profile row of each top category and how it is changed from what the meter holds.
  struct TChange {
    int top;
    const char* name;  ///< null: the telemetry grid's row 1 of parameter 1
    std::function<QVariant(const QVariant&)> next;
  };
  const auto toggled = [](const QVariant& v) { return QVariant(!CfgIsChecked(v)); };
  const TChange changes[] = {
      {0, "FNamePoint_Cfg", [](const QVariant&) { return QVariant(QStringLiteral("Подстанция 7")); }},
      {1, "FLowThreshold_Freq_Cfg", [](const QVariant&) { return QVariant(49.5); }},
      {2, "FInversionTS1_Cfg", toggled},
      {3, "FSpeedRS485_1_Cfg",
       [](const QVariant& v) { return QVariant(QString::fromLatin1(v.toString() == QLatin1String("19200") ? "4800" : "19200")); }},
      {4, "FCollisionRouteRS485_Cfg", toggled},
      {5, "FNominalU_PKE_Cfg", [](const QVariant&) { return QVariant(231.0); }},
      {6, nullptr, [](const QVariant& v) { return QVariant(v.toDouble() == 1.4 ? 1.6 : 1.4); }},  // a telemetry grid cell
      {7, "FBackliteTime_Indicator_Cfg", [](const QVariant& v) { return QVariant(v.toInt() == 15 ? 20 : 15); }},
      {8, "FTimeGMT_Cfg", [](const QVariant& v) { return QVariant(v.toInt() == 4 ? 5 : 4); }},
      {9, "FZnachPorogToka_Cfg", [](const QVariant&) { return QVariant(2.5); }},
      {10, "FFTransferInitiativeJournal5_Cfg", toggled},
  };
  const auto user = [&](TMainForm& form) {
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);

    InEditor(form, [&](TFrmParams& f) {
      Press(f.CounterConfigActionBar, f.actReadConfigFromCounter);
      EXPECT_TRUE(zovtest::Prompts().Records().empty());
      zovtest::Prompts().Clear();
      // Every category but the initiative output, which this meter lacks, is shown, and every shown
      // category holds what the meter sent.
      const std::vector<int> shown = ShownTops(f);
      EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
      for (int top : shown) {
        int filled = 0;
        for (int p : f.Rows().Descendants(f.Rows().TopCategories()[static_cast<std::size_t>(top)]))
          if (f.Rows().Pair(p).IsEditor() && !f.Rows().Value({p, cfgMeter}).toString().isEmpty()) ++filled;
        EXPECT_GT(filled, 0) << "category " << top << " was not filled";
      }

      f.actCopyConfigToFile->trigger();
      std::vector<int> changed;
      for (const TChange& c : changes) {
        if (std::find(shown.begin(), shown.end(), c.top) == shown.end()) continue;
        const TCfgRow row = c.name ? f.Row(QString::fromLatin1(c.name)) : TCfgRow{f.Rows().TitRow(1, 1), cfgProfile};
        ASSERT_TRUE(row.Valid()) << c.top;
        ASSERT_TRUE(f.Rows().setData(f.Rows().IndexOf(row.Pair, TCfgRowModel::ProfileValue), c.next(f.GetRowValue(row)),
                                     Qt::EditRole))
            << c.top;
        EXPECT_TRUE(f.RowsDiffer({row.Pair, cfgProfile}, {row.Pair, cfgMeter})) << "category " << c.top;
        changed.push_back(row.Pair);
      }
      EXPECT_EQ(changed.size(), shown.size());
      // This meter's ZigBee channel map is empty, which the editor refuses to write: the user ticks one.
      f.SetCheckItem(f.Row(QStringLiteral("FMapChZigBee_Cfg")), 0, true);

      f.cxButton1->click();
      const auto boxes = zovtest::Prompts().Boxes();
      zovtest::Prompts().Clear();
      EXPECT_TRUE(boxes.empty()) << boxes.front().caption.toStdString() << ": " << boxes.front().text.toStdString();
      EXPECT_NE(f.TimeWriteConfigToCounter->text(), QStringLiteral("неизвестно"));
      // The write's re-read: no shown row differs but the modem's own settings.
      for (int p = 0; p < f.Rows().PairCount(); ++p) {
        const TCfgPair& pair = f.Rows().Pair(p);
        if (!pair.IsEditor() || pair.Kind == TCfgKind::Buttons || pair.Mark == 2) continue;
        if (std::find(shown.begin(), shown.end(), pair.Top) == shown.end()) continue;
        if (pair.Name[cfgProfile].contains(QLatin1String("GSM"))) continue;
        EXPECT_FALSE(f.RowsDiffer({p, cfgProfile}, {p, cfgMeter}))
            << pair.Name[cfgProfile].toStdString() << ": " << f.Rows().DisplayText({p, cfgProfile}).toStdString()
            << " / " << f.Rows().DisplayText({p, cfgMeter}).toStdString();
      }
    });
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace frmparamsendtoendtest
