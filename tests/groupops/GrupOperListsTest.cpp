// The group panel's own controls without a line: the numbering of the ticked GSM sub-operations,
// the composite with nothing ticked, and the operation-list files (.sgo) written and read.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "groupops/GrupOper.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace grupoperliststest {

namespace {

using zovtest::Prompts;

class TGroupLists : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override { Prompts().CheckAllUsed(); }

  QCheckBox* Box(int code) const {
    switch (code) {
      case 12: return panel_.RecomposedGSMCheckBox;
      case 13: return panel_.FormatGSMModemCheckBox;
      case 14: return panel_.DellPOGSMModemCheckBox;
      default: return panel_.ReplaseSoftPOGSMModemCheckBox;
    }
  }
  QStringList Numbers() const {
    return {panel_.FormatGSMModemLabel->text(), panel_.RecomposedGSMLabel->text(), panel_.DellPOGSMModemLabel->text(),
            panel_.ReplaseSoftPOGSMModemLabel->text()};
  }
  std::vector<int> TickedCodes() const {
    std::vector<int> codes;
    for (const TChecBoxLable& entry : panel_.TickedGsmOperations) codes.push_back(entry.Code);
    return codes;
  }
  void Chosen(std::initializer_list<int> codes) {
    panel_.ListBoxPrcFavou->clear();
    for (int code : codes) panel_.ListBoxPrcFavou->addItem(GroupProcedure(code).Name);
  }
  QStringList ChosenNames() const {
    QStringList names;
    for (int i = 0; i < panel_.ListBoxPrcFavou->count(); ++i) names << panel_.ListBoxPrcFavou->item(i)->text();
    return names;
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  zovtest::TFreshHome home_;
  TFrmGrupOper panel_;
};

TEST_F(TGroupLists, TickedSubOperationsAreNumberedInTheOrderOfTicking) {
  // Labels in the order Format, Recompose, Delete, Replace after each click.
  const struct {
    int code;
    QStringList numbers;
    std::vector<int> order;
  } steps[] = {
      {13, {"1", "", "", ""}, {13}},
      {12, {"1", "2", "", ""}, {13, 12}},
      {15, {"1", "2", "", "3"}, {13, 12, 15}},
      {12, {"1", "", "", "3"}, {13, 15}},  // unticked: the others keep their numbers
      {14, {"1", "", "4", "3"}, {13, 15, 14}},
      {13, {"", "", "4", "3"}, {15, 14}},
      {15, {"", "", "4", ""}, {14}},
      {14, {"", "", "", ""}, {}},
      {12, {"", "1", "", ""}, {12}},  // all unticked before: numbering starts again
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.code);
    Box(step.code)->click();
    EXPECT_EQ(Numbers(), step.numbers);
    EXPECT_EQ(TickedCodes(), step.order);
  }
}

TEST_F(TGroupLists, TheCompositeWithNothingTickedAsksAndRunsNothing) {
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  panel_.Button13->click();
  ASSERT_EQ(Prompts().Boxes().size(), 1u);
  const zovtest::TPromptRecord box = Prompts().Boxes().front();
  EXPECT_EQ(box.icon, TPromptIcon::Question);
  EXPECT_EQ(box.caption, QStringLiteral("Не выбрано ни одной операции с GSM модулем счетчика"));
  EXPECT_EQ(box.text, QStringLiteral("Выберите хотя бы одну операцию над GSM модулем"));
  EXPECT_FALSE(panel_.Running());
}

TEST_F(TGroupLists, AnOperationListRoundTripsAndReplacesALongerFile) {
  const QString path = home_.File(QStringLiteral("list.sgo"));
  Chosen({1, 3, 2});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  ASSERT_TRUE(panel_.SaveOperationList(path));
  EXPECT_EQ(Read(path), QByteArray("\x01\x03\x02", 3));
  EXPECT_EQ(Prompts().Boxes().back().text, QStringLiteral("Сохранение файла успешно завершено!"));
  panel_.ListBoxPrcFavou->clear();
  ASSERT_TRUE(panel_.LoadOperationList(path));
  EXPECT_EQ(ChosenNames(), (QStringList{GroupProcedure(1).Name, GroupProcedure(3).Name, GroupProcedure(2).Name}));
  EXPECT_TRUE(panel_.SaveButton->isEnabled());

  // Over an older file of five bytes: the user confirms, one byte remains.
  Write(path, QByteArray(5, '\x07'));
  Chosen({9});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  ASSERT_TRUE(panel_.SaveOperationList(path));
  EXPECT_EQ(Read(path), QByteArray("\x09", 1));
  // Cancel keeps the file.
  Chosen({4, 4});
  Prompts().QueueAnswer(TPromptAnswer::Cancel);
  EXPECT_FALSE(panel_.SaveOperationList(path));
  EXPECT_EQ(Read(path), QByteArray("\x09", 1));
}

TEST_F(TGroupLists, LoadingTakesOnlyKnownCodesOfTheFirst300Bytes) {
  const struct {
    const char* name;
    QByteArray bytes;
    QList<int> codes;
  } cases[] = {
      {"unknown bytes skipped", QByteArray("\x03\xFF\x14\x05", 4), {3, 5}},
      {"empty", QByteArray(), {}},
      {"beyond 300 ignored", QByteArray(300, '\x0A') + QByteArray("\x01"), QList<int>(300, 10)},
      {"negative bytes", QByteArray("\x80\xF0\x0F", 3), {15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeOperationList(c.bytes), c.codes);
  }
  const QString path = home_.File(QStringLiteral("in.sgo"));
  Write(path, QByteArray("\x03\xFF\x14\x05", 4));
  ASSERT_TRUE(panel_.LoadOperationList(path));
  EXPECT_EQ(ChosenNames(), (QStringList{GroupProcedure(3).Name, GroupProcedure(5).Name}));
  // A file that cannot be opened leaves the list as it was.
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(panel_.LoadOperationList(home_.File(QStringLiteral("missing.sgo"))));
  EXPECT_EQ(Prompts().Boxes().back().caption, QStringLiteral("Чтение из файла"));
  EXPECT_EQ(ChosenNames().size(), 2);
}

TEST_F(TGroupLists, AListOver300EntriesIsNotSaved) {
  const QString path = home_.File(QStringLiteral("long.sgo"));
  panel_.ListBoxPrcFavou->clear();
  for (int i = 0; i < OperationListCapacity + 1; ++i) panel_.ListBoxPrcFavou->addItem(GroupProcedure(3).Name);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(panel_.SaveOperationList(path));
  EXPECT_FALSE(QFile::exists(path));
  const zovtest::TPromptRecord box = Prompts().Boxes().back();
  EXPECT_EQ(box.icon, TPromptIcon::Warning);
  EXPECT_EQ(box.caption, QStringLiteral("Запись в файл"));
  EXPECT_EQ(box.text, QStringLiteral("Список операций длиннее 300 записей не помещается в файл"));
  delete panel_.ListBoxPrcFavou->takeItem(0);
  EXPECT_TRUE(panel_.SaveOperationList(path));
  EXPECT_EQ(Read(path).size(), OperationListCapacity);
}

}  // namespace

}  // namespace grupoperliststest
