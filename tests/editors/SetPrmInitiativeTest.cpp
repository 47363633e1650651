// "Инициативный выход" of the parameter dialog: the input check, the journal list and its
// "Выделить все", and against the meter emulator the records the group writes send, the SMS pause
// and period that go back only when they were read, and the tab-wide query and write.

#include <gtest/gtest.h>

#include <QListWidget>

#include "SetPrmKit.h"
#include "support/EmuRequestKeys.h"

namespace setprminitiativetest {

namespace {

using setprmtest::ParamWrite;
using zovemu::TEmuBytes;
using zovemu::TEmuReply;

constexpr std::uint8_t EthernetInitiativeParam = 21, JournalsParam = 23, GsmChannelParam = 13;
using zovemu::ConnReadKey;
const zovemu::TEmuKey SmsTimeoutWrite{37, 14, 0};

// ---- Without a line: the input check and the journal list. ----

class TSetPrmInitiativeAlone : public setprmtest::TDialogAlone {
 protected:
  void SetUp() override {
    ReadAs(2);
    meter_->HasJournalInitiative = 1;
    meter_->JournalInitiative.ReadTime = 45000;
    form_.FillFromMeter();
  }
  QListWidget* Journals() { return C<QListWidget>("ArhTypeLBox"); }
};

TEST_F(TSetPrmInitiativeAlone, InputCheckRefusesWhatNoPhoneNumberIs) {
  struct TCase {
    bool useGsm;
    const char* phone;  ///< typed into "Телефон 3"
    bool passes;
  };
  const TCase cases[] = {
      {true, "", true},
      {true, "+79161234567", true},
      {true, "7916 1234567", false},
      {true, "7916-1234567", false},
      {true, "1e16", false},              // above 10^15; sixteen digits do not fit into the edit
      {true, "999999986991104", true},    // 10^15 as a 32-bit float
      {true, "999999986991105", false},
      {true, "-5", false},
      {false, "not a number", true},  // an unused channel's phones are not looked at
  };
  EXPECT_EQ(Edit("LbEdTelephoneNmb3")->maxLength(), 15);
  for (const TCase& c : cases) {
    C<QCheckBox>("UseGSM")->setChecked(c.useGsm);
    Edit("LbEdTelephoneNmb3")->setText(QString::fromUtf8(c.phone));
    if (!c.passes) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(form_.CheckTransferInitiativeInput(), c.passes) << c.phone;
    QStringList boxes;
    for (const auto& box : prompt_.Boxes()) boxes << box.caption + QLatin1Char('|') + box.text;
    prompt_.Clear();
    EXPECT_EQ(boxes, c.passes ? QStringList{} : QStringList{QStringLiteral("Проверка данных|Ошибка формата в 'Телефон 3'!")})
        << c.phone;
  }
}

TEST_F(TSetPrmInitiativeAlone, ServerAddressIsCheckedFirstWhenTheChannelIsUsed) {
  C<QCheckBox>("UseEthernet")->setChecked(true);
  Edit("cxIPAdress")->setText(QStringLiteral("10.0.0"));
  C<QCheckBox>("UseGSM")->setChecked(true);
  Edit("LbEdTelephoneNmb1")->setText(QStringLiteral("x"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(form_.CheckTransferInitiativeInput());
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].text, QStringLiteral("Ошибка формата в 'IP адресе'!"));
  prompt_.Clear();
}

TEST_F(TSetPrmInitiativeAlone, SelectAllFollowsTheListAndTicksEveryItem) {
  QListWidget* list = Journals();
  auto* all = C<QCheckBox>("AllCheckBox");
  ASSERT_GT(list->count(), 0);
  EXPECT_FALSE(all->isChecked()) << "nothing selected in the meter";
  all->setChecked(true);
  for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
  // One item cleared: the box follows, and no other item changes.
  list->item(3)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(all->isChecked());
  EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
  list->item(3)->setCheckState(Qt::Checked);
  EXPECT_TRUE(all->isChecked());
  all->setChecked(false);
  for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
}

TEST_F(TSetPrmInitiativeAlone, EmptyJournalListCountsAsAllTicked) {
  form_.JournalDescs.clear();
  form_.FillTransferInitiativeJournals(true);
  EXPECT_EQ(Journals()->count(), 0);
  EXPECT_TRUE(C<QCheckBox>("AllCheckBox")->isChecked()) << "0 of 0";
}

TEST_F(TSetPrmInitiativeAlone, OnlyInitiativeJournalsAreOfferedAndPowerQualityFrom4_102) {
  for (const auto& [minor, pke] : {std::pair{77, false}, std::pair{102, true}}) {
    meter_->DeviceTestVersion = {4, static_cast<std::uint8_t>(minor)};
    form_.FillFromMeter();
    const QList<QListWidgetItem*> found =
        Journals()->findItems(QStringLiteral("Отклонение частоты (выход за нормально допустимый порог)"), Qt::MatchExactly);
    EXPECT_EQ(found.size(), pke ? 1 : 0) << minor;
    EXPECT_TRUE(Journals()->findItems(QStringLiteral("Архив изменения тока нулевой последовательности (I0)"),
                                      Qt::MatchExactly)
                    .isEmpty())
        << "loss journals are never sent";
  }
}

// ---- Against the emulator. ----

class TSetPrmInitiative : public setprmtest::TDialogLine {
 protected:
  void OpenOn(int generation, std::uint8_t minor, bool gsmOn = false) {
    meter_->ResetReadData();
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& s) {
      s.comm.generation = generation;
      s.versionLow = minor;
      s.comm.conn.erase(JournalsParam);  // a set another layout wrote has that layout's length
      if (gsmOn) s.comm.conn[GsmChannelParam] = {20, 0, 0, 0, 0, 0, 0, 6, 3};
    });
    Open();
    meter_->HasJournalInitiative = 1;
    meter_->HasEthernetInitiative = 0;
    meter_->HasGsmInitiative = 0;
    meter_->HasEthernet = 1;
    form_.FillFromMeter();
    emu_.ClearRequests();
  }
  TEmuBytes Stored(std::uint8_t parameter) const {
    return emu_.Meter(modeltest::Meter)->comm.conn.at(parameter);
  }
  void TickOnly(const QString& journal) {
    auto* list = C<QListWidget>("ArhTypeLBox");
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(list->item(i)->text() == journal ? Qt::Checked : Qt::Unchecked);
  }
};

TEST_F(TSetPrmInitiative, JournalSelectionSetsTheJournalsBitInTheMetersLayout) {
  struct TCase {
    int generation;
    std::uint8_t minor;
    const char* journal;
    TEmuBytes expected;
  };
  const TCase cases[] = {
      {1, 77, "Архив канала ТУ Modbus RTU", {0, 0, 0, 0, 0, 0x04}},  // journal 43
      {2, 102, "Архив канала ТУ Modbus RTU", {0, 0, 0, 0, 0, 0x04, 0}},
      {2, 102, "Отклонение частоты (выход за нормально допустимый порог)", {0, 0, 0, 0, 0, 0x08, 0}},  // 44
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.journal);
    OpenOn(c.generation, c.minor);
    Press("BtGetTransferInitiative");
    ASSERT_TRUE(Boxes().isEmpty());
    TickOnly(QString::fromUtf8(c.journal));
    Press("BtSetTransferInitiative");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Stored(JournalsParam), c.expected);
    const QList<QListWidgetItem*> items =
        C<QListWidget>("ArhTypeLBox")->findItems(QString::fromUtf8(c.journal), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->checkState(), Qt::Checked) << "shown after the re-query";
  }
}

TEST_F(TSetPrmInitiative, ClearedServerChannelSendsTheStoredRecordWithEnabledCleared) {
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) {
    s.comm.conn[EthernetInitiativeParam] = {10, 0, 0, 9, 0x50, 0x00, 1};
  });
  OpenOn(2, 77);
  Press("Button5");
  EXPECT_EQ(Edit("cxIPAdress")->text(), QStringLiteral("10.0.0.9"));
  C<QCheckBox>("UseEthernet")->setChecked(false);
  Edit("cxIPAdress")->setText(QStringLiteral("garbage"));
  Press("Button4");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Stored(EthernetInitiativeParam), (TEmuBytes{10, 0, 0, 9, 0x50, 0x00, 0}));
}

TEST_F(TSetPrmInitiative, SmsPauseAndPeriodGoBackOnlyWhenTheyWereRead) {
  for (const std::uint8_t minor : {76, 77}) {
    const bool read = minor >= 77;
    OpenOn(2, minor, true);
    meter_->HasGsmInitiative = 1;
    Press("Button1");
    ASSERT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(CountOf({37, 14, 1}), read ? 1 : 0) << int(minor);
    emu_.ClearRequests();
    Press("Button3");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(CountOf(SmsTimeoutWrite), read ? 1 : 0) << int(minor);
    EXPECT_EQ(CountOf(ParamWrite(78)), read ? 1 : 0) << int(minor);
    EXPECT_EQ(CountOf({8, 1, 2}), 1) << "the initiative record itself";
  }
}

TEST_F(TSetPrmInitiative, TabQueryStopsAtARefusedJournalRead) {
  OpenOn(2, 77);
  meter_->HasEthernetInitiative = 1;
  zovemu::TEmuMatch journals = paneltest::Match(ConnReadKey);
  journals.dataPrefix = {JournalsParam};
  emu_.AddRule(journals, {TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("BtGetTransferInitiative");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(
      QStringLiteral("Обмен данными|Не удалось считать параметры инициативной настройки журналов: ")));
  EXPECT_EQ(CountOf(ConnReadKey), 1) << "no Ethernet query after it";
}

TEST_F(TSetPrmInitiative, TabWriteWithNoGroupReadSendsNothing) {
  OpenOn(2, 77);
  form_.BtSetTransferInitiativeClick();
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(Boxes().isEmpty());
}

}  // namespace

}  // namespace setprminitiativetest
