// The commissioning input form offscreen and the action that drives it: the record through the
// controls and back (moved transformer rows and columns included) and through the settings file,
// the date texts, Cancel and no meter, and the scheme list gathered from four folders.
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "CommissioningKit.h"
#include "platform/DateTime.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsVklReport.h"

namespace commissioningtest {
namespace prepvklformtest {

namespace {

using zovtest::DuringWait;
using zovtest::Prompts;

TRepVklEditData FullRecord() {
  TRepVklEditData r;
  r.Doer = QStringLiteral("ООО Наладка");
  r.Customer = QStringLiteral("АО Заказчик");
  r.NameObject = QStringLiteral("ПС-7");
  r.NameConnect = QStringLiteral("Ввод 1");
  r.MountingOrg = QStringLiteral("Монтаж");
  r.Goal = QStringLiteral("периодические");
  r.TestProtocol = QStringLiteral("ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм");
  r.Climate = QStringLiteral("60 %, 745 мм");
  for (int k = 0; k < 3; ++k) {
    const QString n = QString::number(k + 1);
    r.CntrData[std::size_t(k)] = {QStringLiteral("Прибор ") + n, QStringLiteral("Тип ") + n, QStringLiteral("П") + n,
                                  EncodeDate(2023, 1, 10 + k), QStringLiteral("0-500"), QStringLiteral("0.1"),
                                  QStringLiteral("1%")};
    r.TCD[std::size_t(k)] = {QStringLiteral("ТТ") + n, QStringLiteral("Н") + n, QStringLiteral("0.5S"),
                             QStringLiteral("300/5"), QStringLiteral("0.2"), EncodeDate(2022, 5, 1 + k)};
  }
  for (int k = 0; k < 2; ++k)
    r.CntOffData[std::size_t(k)] = {QStringLiteral("СЭТ"), QStringLiteral("123 2001"), QStringLiteral("1"),
                                    QStringLiteral("2"), EncodeDateTime(2024, 2, 28, 9, 15, 0, 0), QStringLiteral("10"),
                                    QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                    EncodeDate(2019, 4, 4)};
  r.IUSData = EncodeDate(2021, 7, 7);
  r.TransfVoltage = QStringLiteral("НАМИ 6000/100");
  r.Resistance = QStringLiteral("10 МОм");
  r.MapResist = false;
  r.PhaseDirect = true;
  r.Conclusion = QStringLiteral("годен");
  r.MasterD = QStringLiteral("инженер");
  r.MasterF = QStringLiteral("Петров");
  r.MemberD = QStringLiteral("техник");
  r.MemberF = QStringLiteral("Иванов");
  r.ChiefDt = EncodeDate(2024, 3, 1);
  r.ChiefF = QStringLiteral("Сидоров");
  return r;
}

class TPrepVklFormTest : public TCommissioningTest {
 protected:
  /// Shows the form as the action does, runs `user` inside the showing and presses `button`.
  bool ShowAndPress(const std::function<void()>& user, QPushButton* button) {
    DuringWait([&] {
      if (user) user();
      button->click();
    });
    return input_.ShowModalOk();
  }
  static QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
};

TEST_F(TPrepVklFormTest, TheRecordGoesThroughTheFormAndTheSettingsFileUnchanged) {
  const TRepVklEditData record = FullRecord();
  input_.PutRecord(record);
  ASSERT_TRUE(ShowAndPress({}, input_.QTimeButton));
  TRepVklEditData taken;
  input_.TakeRecord(taken);
  EXPECT_EQ(taken, record);

  // Across a restart: the settings file, a fresh form, and back.
  const QString path = home_.File(QStringLiteral("zovconf.ini"));
  TSettingsFile file = TSettingsFile::Fresh(path);
  SaveVklReportSection(file, taken);
  ASSERT_TRUE(file.Save());
  TRepVklEditData reread;
  LoadVklReportSection(TSettingsFile::Load(path), reread);
  TPrepVklForm fresh;
  fresh.SchemesFolder = input_.SchemesFolder;
  fresh.PutRecord(reread);
  TRepVklEditData again;
  fresh.TakeRecord(again);
  EXPECT_EQ(again, record);
  EXPECT_EQ(TPrepVklForm::Cell(fresh.DKPStringGrid, 0, 3), QStringLiteral("Зав.№ прибора"));
  EXPECT_EQ(TPrepVklForm::Cell(fresh.DKPStringGrid, 2, 0), QStringLiteral("2"));
}

TEST_F(TPrepVklFormTest, MovedTransformerRowsAndColumnsAreReadWhereTheyStand) {
  const TRepVklEditData record = FullRecord();
  input_.PutRecord(record);
  // The user drags transformer 1 below transformer 3 and the factory number before the type.
  input_.TTStringGrid->verticalHeader()->moveSection(0, 2);
  input_.TTStringGrid->horizontalHeader()->moveSection(2, 1);
  TRepVklEditData taken = record;
  input_.TakeRecord(taken);
  const std::array<int, 3> from = {1, 2, 0};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TTransfCurrentData& original = record.TCD[std::size_t(from[std::size_t(k)])];
    EXPECT_EQ(taken.TCD[std::size_t(k)].TransfType, original.PlantID);
    EXPECT_EQ(taken.TCD[std::size_t(k)].PlantID, original.TransfType);
    EXPECT_EQ(taken.TCD[std::size_t(k)].KoefTransf, original.KoefTransf);
  }
  // Writing the record again fills the cells by where they stand now.
  input_.PutRecord(record);
  EXPECT_EQ(TPrepVklForm::Cell(input_.TTStringGrid, 1, 1), record.TCD[0].TransfType);
  EXPECT_EQ(TPrepVklForm::Cell(input_.TTStringGrid, 0, 2), QStringLiteral("Завод.№"));
}

TEST_F(TPrepVklFormTest, DateTextsAndWhatTheyBecome) {
  TRepVklEditData record = FullRecord();
  record.CntrData[0].DataPover = 0;
  input_.PutRecord(record);
  const struct {
    QTableWidget* grid;
    int row, column;
    const char* typed;
    const char* shownNextTime;
  } cases[] = {
      {input_.DKPStringGrid, 1, 4, "01.02.2023 10:20", "01.02.2023"},         // the time is kept, not shown
      {input_.ISSStringGrid, 1, 4, "01.02.2023 10:20", "01.02.2023 10:20:00"},  // the switch-off time shows it
      {input_.ISSStringGrid, 2, 4, "10:20", "10:20:00"},                        // a time alone
      {input_.TTStringGrid, 1, 6, "не дата", "не дата"},                        // 0, and the cell keeps the text
      {input_.TTStringGrid, 2, 6, "", ""},
  };
  for (const auto& c : cases) TPrepVklForm::SetCell(c.grid, c.row, c.column, QString::fromUtf8(c.typed));
  input_.IUSDataEdit->clear();
  TRepVklEditData taken;
  input_.TakeRecord(taken);
  EXPECT_EQ(taken.CntrData[0].DataPover, EncodeDateTime(2023, 2, 1, 10, 20, 0, 0));
  EXPECT_EQ(taken.TCD[0].DataPover, 0);
  EXPECT_EQ(taken.TCD[1].DataPover, 0);
  EXPECT_EQ(taken.IUSData, EncodeDate(2007, 11, 17));
  input_.PutRecord(taken);
  for (const auto& c : cases)
    EXPECT_EQ(TPrepVklForm::Cell(c.grid, c.row, c.column), QString::fromUtf8(c.shownNextTime)) << c.typed;
  EXPECT_EQ(input_.IUSDataEdit->text(), QStringLiteral("17.11.2007"));
}

TEST_F(TPrepVklFormTest, SchemesFromFourFoldersInTheirOrderAndABrokenOneStillOpensTheForm) {
  WriteScheme(QStringLiteral("Основные/b.bmp"), {10, 10});
  WriteScheme(QStringLiteral("Основные/a.BMP"), {12, 10});
  WriteScheme(QStringLiteral("АСТУЭ/c.bmp"), {14, 10});
  WriteScheme(QStringLiteral("АСКУЭ/d.bmp"), {16, 10});
  WriteScheme(QStringLiteral("e.bmp"), {18, 10});
  WriteScheme(QStringLiteral("notes.png"), {18, 10});
  const QString broken = home_.File(QStringLiteral("Schemes/Основные/z.bmp"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BMnot a picture");
  }
  const QStringList expected = {"Основные\\a.BMP", "Основные\\b.bmp", "Основные\\z.bmp",
                                "Дополнительные\\АСТУЭ\\c.bmp", "Дополнительные\\АСКУЭ\\d.bmp",
                                "Дополнительные\\e.bmp"};
  const struct {
    const char* stored;
    int selected;
    int shownWidth;  ///< 0: no picture
  } cases[] = {{"Дополнительные\\АСКУЭ\\d.bmp", 4, 16}, {"", 0, 12}, {"Основные\\gone.bmp", 0, 12}, {"Основные\\z.bmp", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    TRepVklEditData record;
    record.ImageShemaFile = QString::fromUtf8(c.stored);
    input_.PutRecord(record);
    bool shown = false;
    ASSERT_TRUE(ShowAndPress([&] { shown = input_.isVisible(); }, input_.QTimeButton));
    EXPECT_TRUE(shown);
    EXPECT_EQ(Items(input_.ImageShemListBox), expected);
    EXPECT_EQ(input_.ImageShemListBox->currentRow(), c.selected);
    EXPECT_EQ(input_.SelectedScheme(), input_.ImageShemPaths[c.selected]);
    EXPECT_TRUE(input_.SelectedScheme().startsWith(input_.SchemesFolder + QLatin1Char('/')));
    EXPECT_EQ(input_.ShownPicture.width(), c.shownWidth);
    TRepVklEditData taken;
    input_.TakeRecord(taken);
    EXPECT_EQ(taken.ImageShemaFile, expected[c.selected]);
  }
  // A click on an entry shows its picture at once, and that is the one the protocol takes.
  input_.ImageShemListBox->setCurrentRow(5);
  EXPECT_EQ(input_.ShownPicture.width(), 18);
  EXPECT_EQ(input_.SelectedScheme(), home_.File(QStringLiteral("Schemes/e.bmp")));
}

TEST_F(TPrepVklFormTest, NoSchemesLeaveTheChoiceEmpty) {
  TRepVklEditData record;
  record.ImageShemaFile = QStringLiteral("Основные\\a.bmp");
  input_.PutRecord(record);
  ASSERT_TRUE(ShowAndPress({}, input_.QTimeButton));
  EXPECT_EQ(input_.ImageShemListBox->count(), 0);
  EXPECT_TRUE(input_.SelectedScheme().isEmpty());
  TRepVklEditData taken;
  input_.TakeRecord(taken);
  EXPECT_TRUE(taken.ImageShemaFile.isEmpty());
}

// ---- The action. ----

TEST_F(TPrepVklFormTest, NoMeterOnlyWarns) {
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  // The meters are gone from the tree.
  while (List().CurrentMeter != nullptr) ASSERT_TRUE(List().DeleteCurrentMeter());
  // Were the form shown, this would close it; it must stay unrun.
  bool shown = false;
  QTimer::singleShot(0, &input_, [&] {
    shown = input_.isVisible();
    if (shown) input_.CancelButton->click();
  });
  form_->Action(QStringLiteral("actProtoNaladka"))->trigger();
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Нет активного счетчика!"));
  EXPECT_FALSE(shown);
  EXPECT_EQ(reports_.Previews, 0);
}

TEST_F(TPrepVklFormTest, CancelKeepsTheRecordAndMakesNoReportOkTakesItAndBuilds) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const TRepVklEditData before = FullRecord();
  form_->RepVklEditData = before;
  DuringWait([&] {
    input_.NameObjectEdit->setText(QStringLiteral("набрано"));
    input_.CancelButton->click();
  });
  form_->Action(QStringLiteral("actProtoNaladka"))->trigger();
  EXPECT_EQ(form_->RepVklEditData, before);
  EXPECT_EQ(reports_.Previews, 0);
  EXPECT_EQ(emu_.RequestCount(), 0u);

  DuringWait([&] {
    // What was typed before Cancel was overwritten by the record when the form was shown again.
    EXPECT_EQ(input_.NameObjectEdit->text(), before.NameObject);
    input_.NameObjectEdit->setText(QStringLiteral("ПС-8"));
    input_.QTimeButton->click();
  });
  form_->Action(QStringLiteral("actProtoNaladka"))->trigger();
  EXPECT_EQ(form_->RepVklEditData.NameObject, QStringLiteral("ПС-8"));
  EXPECT_EQ(form_->RepVklEditData.DtMeasure, Now());
  ASSERT_EQ(reports_.Previews, 1);
  EXPECT_EQ(reports_.Text("NameObjFRLabel"), QStringLiteral("ПС-8"));
  EXPECT_TRUE(Prompts().Boxes().empty());
}

}  // namespace

}  // namespace prepvklformtest
}  // namespace commissioningtest
