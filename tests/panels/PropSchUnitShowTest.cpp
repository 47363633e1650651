// The properties panel's refresh over the states a meter object passes through: never read, read,
// identity unknown, each family, the work modes, the pulse-output mode, a pending interval, the SMS
// button's version gate, values without a caption row; and a second meter of the same kind selected
// after the first, which must show nothing of the first.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <functional>
#include <vector>

#include "model/AllchannelsKit.h"
#include "model/CaptionTables.h"
#include "panels/PanelKit.h"
#include "panels/PropSchUnit.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "shell/NotBuiltYet.h"
#include "protocol/DeviceCatalogueTables.h"

namespace propschunitshowtest {

namespace {

constexpr TDateTime ReadTime = 45000.5;

/// The identity of a family: option-coded family 2 with four TS inputs, family 7 with one.
void Identify(TSchZovSc& meter, int family) {
  meter.DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(family), 0);
  if (family == 2) {
    meter.DevInfo.SetByte(22, 4 << 3);
    meter.DevInfo.SetByte(23, 1 << 4);
  }
  if (family == 7) meter.DevInfo.SetByte(22, 2 << 3);
}

/// A meter as a parameter read leaves it.
void Read(TSchZovSc& meter, int family) {
  Identify(meter, family);
  meter.ParamsReadTime = ReadTime;
  meter.FirmwareMajor = 1;
  meter.FirmwareMinor = 21;
  meter.PointName = QStringLiteral("<b>ТП-3</b>");
  meter.CommercialSliceInterval = 30;
  meter.TechnicalSliceInterval = 3;
  meter.LastAccessTime = EncodeDateTime(2024, 3, 9, 8, 5, 7, 0);
  meter.LastAccessLevel = 1;
  meter.RunTimeSinceReset = 93784;
  meter.VerificationDate = 0;
  meter.TsState = 0x05;
  meter.CurrentRatio = {40, ReadTime};
  meter.VoltageRatio = {1.5f, ReadTime};
  meter.DeviceTestVersion = {4, 77};
  meter.VerificationMode = 0;
}

class PropSchShow : public paneltest::TPanelOnMeters<TPropSchForm> {
 protected:
  PropSchShow() : TPanelOnMeters(3, 4) {}
  QString Text(const char* name) {
    if (auto* edit = panel_.findChild<QLineEdit*>(QLatin1String(name))) return edit->text();
    if (auto* label = panel_.findChild<QLabel*>(QLatin1String(name))) return label->text();
    ADD_FAILURE() << name;
    return {};
  }
  bool Shown(const char* name) { return !panel_.findChild<QWidget*>(QLatin1String(name))->isHidden(); }
  bool Enabled(const char* name) { return panel_.findChild<QWidget*>(QLatin1String(name))->isEnabled(); }
  QString Cell(int row, int column) {
    const QTableWidgetItem* item = panel_.SostTS_SGrid->item(row, column);
    return item == nullptr ? QString() : item->text();
  }
};

using TTexts = std::vector<std::pair<const char*, QString>>;

TEST_F(PropSchShow, EachMeterStateShowsItsTexts) {
  const QString unknown = QStringLiteral("Неизвестно");
  const QString runTime = QStringLiteral("1 сут. ") + FormatDateTime(LongTimeFormat(), EncodeTime(2, 3, 4, 0)) +
                          QStringLiteral(" [93784 с]");
  struct TCase {
    const char* name;
    std::function<void(TSchZovSc&)> setup;
    TTexts texts;
  };
  const TCase cases[] = {
      {"never read",
       [](TSchZovSc& m) { Identify(m, 2); },
       {{"VerPoLabel", unknown}, {"txtTestSoftwareVersion", unknown}, {"NameTochEdit", unknown},
        {"SumCommerchLabel", unknown}, {"SumTechLabel", unknown}, {"LastAuthLabel", unknown},
        {"WorkTimeLabel", unknown}, {"ReleaseDateLabel", unknown}, {"PoverDateLabel", unknown},
        {"EditMD5", unknown}, {"KILabel", unknown}, {"WorkModeLabel", unknown}, {"lbTypeShemaText", unknown},
        {"SerNumEdit", QStringLiteral("0123456789")}, {"AdrSchLabel", QStringLiteral("3")}}},
      {"read family 2",
       [](TSchZovSc& m) { Read(m, 2); },
       {{"VerPoLabel", QStringLiteral("v1.21")}, {"txtTestSoftwareVersion", QStringLiteral("4.77")},
        {"NameTochEdit", QStringLiteral("<b>ТП-3</b>")}, {"SumCommerchLabel", QStringLiteral("30 мин.")},
        {"SumTechLabel", QStringLiteral("3 мин.")},
        {"LastAuthLabel", QStringLiteral("09.03.2024 08:05:07 [") + AccessLevelNames[1] + QStringLiteral("]")},
        {"WorkTimeLabel", runTime}, {"PoverDateLabel", QStringLiteral("---------")},
        {"KILabel", QStringLiteral("40")}, {"KULabel", FloatToStr(1.5)}, {"Label2", QStringLiteral("Версия ПО счетчика:")},
        {"Label34", QStringLiteral("Код изготовления:")}, {"UNomLabel", QStringLiteral("57,7/100 В")},
        {"INomLabel", QStringLiteral("1...5 А")}, {"WorkModeLabel", QStringLiteral("Телеметрия")},
        {"CTSMLabel", QStringLiteral("имп./кВт ч (имп/кВАр ч)")}}},
      {"read without a last session",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.LastAccessTime = 0.1;
       },
       {{"LastAuthLabel", QStringLiteral("Счетчик не опрашивали")}}},
      {"network address 0",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.Address = 0;
         m.MeterAddressRead = 17;
       },
       {{"AdrSchLabel", QStringLiteral("17")}}},
      {"family 0", [](TSchZovSc& m) { Read(m, 0); },
       {{"VerPoLabel", QStringLiteral("1.21")}, {"ConstPoverSchLabel", QString::number(100000)}}},
      {"family 1", [](TSchZovSc& m) { Read(m, 1); }, {{"VerPoLabel", QStringLiteral("1.21")}}},
      {"family 7",
       [](TSchZovSc& m) { Read(m, 7); },
       {{"VerPoLabel", QStringLiteral("1.0")}, {"txtTestSoftwareVersion", QStringLiteral("1.21")},
        {"Label2", QStringLiteral("Версия метрологически значимой части ПО:")},
        {"Label34", QStringLiteral("Версия коммуникационной части ПО:")}}},
      {"family 0 work mode 1",
       [](TSchZovSc& m) {
         Read(m, 0);
         m.WorkMode = 1;
       },
       {{"ConstPoverSchLabel", QStringLiteral("500000")}, {"INomLabel", QStringLiteral("1...5 А")}}},
      {"family 1 work mode 2",
       [](TSchZovSc& m) {
         Read(m, 1);
         m.WorkMode = 2;
       },
       {{"ConstPoverSchLabel", QStringLiteral("500000")}, {"INomLabel", QStringLiteral("1...5 А")}}},
      {"identity empty but read",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.DevInfo.Clear();
       },
       {{"SerNumEdit", unknown}, {"TextTypeSchLabel", unknown}, {"ConstTMSchLabel", unknown},
        {"ConstPoverSchLabel", unknown}, {"UNomLabel", unknown}, {"INomLabel", unknown},
        {"TypePortsLabel", unknown}, {"ClassTochActLabel", unknown}, {"ClassTochReactLabel", unknown},
        {"CTSMLabel", QStringLiteral(" ")}, {"CPSMLabel", QStringLiteral(" ")},
        {"VerPoLabel", QStringLiteral("1.21")}}},
      {"pulse outputs not known",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.VerificationMode = TSchZovSc::NotKnownVerificationMode;
       },
       {{"WorkModeLabel", unknown}}},
      {"pulse outputs in verification",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.VerificationMode = 1;
       },
       {{"WorkModeLabel", QStringLiteral("Поверка")}}},
      {"a last-session level without a name",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.LastAccessLevel = 255;
       },
       {{"LastAuthLabel", QStringLiteral("09.03.2024 08:05:07 [255]")}}},
      {"scheme 5",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.ConnectionScheme = 5;
         m.ConnectionSchemeReadTime = ReadTime;
       },
       {{"lbTypeShemaText", QStringLiteral("5")}}},
      {"scheme 1",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.ConnectionScheme = 1;
         m.ConnectionSchemeReadTime = ReadTime;
       },
       {{"lbTypeShemaText", WiringSchemeNames[1]}}},
      {"check sum read",
       [](TSchZovSc& m) {
         Read(m, 2);
         m.FirmwareMd5 = QStringLiteral("1A2B3C4D");
       },
       {{"EditMD5", QStringLiteral("1A2B3C4D")}}},
      {"production year only",
       [](TSchZovSc& m) {
         Read(m, 7);
         m.ProductionYearOnly = 1;
         m.ProductionYear = 2023;
       },
       {{"ReleaseDateLabel", QStringLiteral("2023")}, {"Label11", QStringLiteral("Год изготовления: ")}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSchZovSc& meter = MeterAt(0);
    meter.ResetReadData();
    meter.Address = 3;
    c.setup(meter);
    panel_.ShowMeterProperties();
    for (const auto& [name, text] : c.texts) EXPECT_EQ(Text(name), text) << name;
  }
}

TEST_F(PropSchShow, RowsAndButtonsFollowTheFamilyTheReadAndTheModes) {
  struct TCase {
    const char* name;
    int family;
    bool read;
    bool reprogramming;
    std::uint8_t trapRecords;
    bool technicalRows, actionsEnabled, trapShown, trapEnabled, md5Shown;
  };
  const TCase cases[] = {
      {"family 2 never read", 2, false, false, 0, true, false, false, false, true},
      {"family 2 read", 2, true, false, 0, true, true, false, false, true},
      {"family 7 read", 7, true, false, 3, false, true, false, true, false},
      {"family 7 reprogramming, no records", 7, true, true, 0, false, true, true, false, false},
      {"family 7 reprogramming, three records", 7, true, true, 3, false, true, true, true, false},
      {"family 2 reprogramming", 2, true, true, 3, true, true, false, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSchZovSc& meter = MeterAt(0);
    meter.ResetReadData();
    c.read ? Read(meter, c.family) : Identify(meter, c.family);
    meter.trapJournalInfo[1] = c.trapRecords;
    list_.ReprogrammingMode = c.reprogramming;
    panel_.ShowMeterProperties();
    for (const char* name : {"Label10", "Label17", "Label25", "WorkTimeLabel", "SumTechLabel", "SostTS_SGrid",
                             "SetAuotMenuButton"})
      EXPECT_EQ(Shown(name), c.technicalRows) << name;
    for (const char* name : {"SetPrmButton", "SetAuotMenuButton", "ResetSchButton", "TULineButton",
                             "TmPoverkaButton", "ServiceButton"})
      EXPECT_EQ(Enabled(name), c.actionsEnabled) << name;
    EXPECT_EQ(Shown("trapBtn"), c.trapShown);
    EXPECT_EQ(Enabled("trapBtn"), c.trapEnabled);
    EXPECT_EQ(Shown("EditMD5"), c.md5Shown);
    EXPECT_EQ(Shown("LabelMD5"), c.md5Shown);
    EXPECT_TRUE(Enabled("QPropSchButton"));
  }
}

TEST_F(PropSchShow, TheSmsButtonOpensFromDeviceTestVersion4_128OnFamily2Only) {
  EXPECT_EQ(SmsMinDeviceTestVersion.Major, 4);
  EXPECT_EQ(SmsMinDeviceTestVersion.Minor, 128);
  struct TCase {
    int family;
    std::uint8_t major, minor;
    bool shown, enabled;
  };
  const TCase cases[] = {{2, 4, 127, true, false}, {2, 4, 128, true, true}, {2, 5, 0, true, true},
                         {2, 3, 200, true, false}, {0, 5, 0, false, false}, {1, 5, 0, false, false},
                         {7, 5, 0, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << int(c.major) << "." << int(c.minor));
    TSchZovSc& meter = MeterAt(0);
    Read(meter, c.family);
    meter.DeviceTestVersion = {c.major, c.minor};
    panel_.ShowMeterProperties();
    EXPECT_EQ(Shown("Btn_SMSConfig"), c.shown);
    if (c.shown) {
      EXPECT_EQ(Enabled("Btn_SMSConfig"), c.enabled);
    }
    EXPECT_EQ(panel_.UpdateSmsButton(), c.family == 2);
  }
}

// The TS grid draws its cells itself, cheaper than the general item drawing: a cell must look
// exactly as the style draws it, plain, selected and with the focus frame, with a text and empty.
TEST_F(PropSchShow, TsCellsLookAsTheStyleDrawsThem) {
  QTableWidget& grid = *panel_.SostTS_SGrid;
  QAbstractItemDelegate* own = grid.itemDelegate();
  QStyledItemDelegate plain;
  // The current cell of a grid with the focus has the focus frame.
  panel_.show();
  panel_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel_));
  grid.setFocus();
  grid.setCurrentCell(0, 1);
  ASSERT_TRUE(grid.hasFocus());
  // Family 2 has four TS inputs, family 7 one: its other cells stay empty.
  for (const int family : {2, 7}) {
    Read(MeterAt(0), family);
    panel_.ShowMeterProperties();
    ASSERT_FALSE(Cell(0, 0).isEmpty());
    ASSERT_EQ(Cell(0, 1).isEmpty(), family == 7);
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(testing::Message() << "family " << family << (selected ? ", selected" : ""));
      grid.clearSelection();
      if (selected) grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
      const QImage drawn = grid.grab().toImage();
      grid.setItemDelegate(&plain);
      const QImage styled = grid.grab().toImage();
      grid.setItemDelegate(own);
      EXPECT_EQ(drawn, styled);
    }
  }
}

TEST_F(PropSchShow, APendingIntervalNamesTheNextFullHourOfTheMeterClock) {
  TSchZovSc& meter = MeterAt(0);
  Read(meter, 2);
  struct TCase {
    const char* name;
    std::uint32_t pendingCommercial, pendingTechnical;
    bool commercialShown, technicalShown;
  };
  const TCase cases[] = {{"none", 0, 0, false, false},
                         {"equal to the current ones", 30, 3, false, false},
                         {"commercial 20", 20, 0, true, false},
                         {"technical 5", 0, 5, false, true}};
  // The meter's clock stands at 12:34 of some day: the change comes at 13:00 meter time.
  const TDateTime meterNow = EncodeDateTime(2024, 3, 9, 12, 34, 0, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    meter.NewCommercialSliceInterval = c.pendingCommercial;
    meter.NewTechnicalSliceInterval = c.pendingTechnical;
    meter.ClockDifference = meterNow - Now();
    panel_.ShowMeterProperties();
    EXPECT_EQ(Shown("NewIntSumCLabel"), c.commercialShown);
    EXPECT_EQ(Shown("NewIntSumTLabel"), c.technicalShown);
    if (c.commercialShown) {
      EXPECT_EQ(Text("NewIntSumCLabel"), QStringLiteral("Смена интервала на 20 мин. произойдет в 13:00 времени счетчика"));
    }
    if (c.technicalShown) {
      EXPECT_EQ(Text("NewIntSumTLabel"), QStringLiteral("Смена интервала на 5 мин. произойдет в 13:00 времени счетчика"));
    }
  }
}

TEST_F(PropSchShow, ASecondMeterOfTheSameKindShowsNothingOfTheFirst) {
  panel_.show();
  Read(MeterAt(0), 2);  // four TS inputs
  MeterAt(0).PointName = QStringLiteral("Первый");
  MeterAt(0).TsState = 0x0F;
  Select(0);
  EXPECT_EQ(Cell(0, 3), QStringLiteral("ТС4"));
  EXPECT_EQ(Cell(1, 3), QStringLiteral("1"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("1"));

  // The built-in family-2 identity is not option-coded: one TS input.
  Read(MeterAt(1), 2);
  MeterAt(1).DevInfo.SetByte(23, 0);
  MeterAt(1).PointName = QStringLiteral("Второй");
  MeterAt(1).TsState = 0;
  Select(1);
  EXPECT_EQ(Text("NameTochEdit"), QStringLiteral("Второй"));
  EXPECT_EQ(Text("AdrSchLabel"), QStringLiteral("4"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("ТС1"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("0"));
  for (int column = 1; column < 4; ++column) {
    EXPECT_EQ(Cell(0, column), QString()) << column;
    EXPECT_EQ(Cell(1, column), QString()) << column;
  }

  // A meter never read: what the first meter showed is gone.
  MeterAt(0).ResetReadData();
  Select(0);
  EXPECT_EQ(Text("NameTochEdit"), QStringLiteral("Неизвестно"));
  EXPECT_FALSE(Enabled("SetPrmButton"));
}

TEST_F(PropSchShow, TheServiceButtonShowsOnlyInTheTechnologicalModeAndTheButtonsStillToComeSaySo) {
  // Showing hides it outside the technological mode; only the access-level refresh shows it again.
  const auto showWith = [this](bool technological) {
    panel_.hide();
    list_.TechnologicalMode = technological;
    panel_.show();
    return Shown("ServiceButton");
  };
  EXPECT_TRUE(showWith(true));
  EXPECT_FALSE(showWith(false));
  EXPECT_FALSE(showWith(true));
  panel_.ShowAccessLevel();
  EXPECT_TRUE(Shown("ServiceButton"));
  Read(MeterAt(0), 2);
  panel_.ShowMeterProperties();
  // The parameter dialog is handed over by the program entry once it exists.
  for (const char* name : {"SetPrmButton"}) {
    SCOPED_TRACE(name);
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    panel_.findChild<QPushButton*>(QLatin1String(name))->click();
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(prompt_.Boxes()[0].icon, TPromptIcon::Information);
    EXPECT_TRUE(prompt_.Boxes()[0].text.endsWith(NotBuiltText()));
    prompt_.Clear();
  }
}

TEST(StreamTuActionText, WritesTheWordOfTheOperationOrNothing) {
  const std::pair<int, QString> cases[] = {{0, QStringLiteral("чтение")}, {1, QStringLiteral("включение")},
                                           {2, QStringLiteral("отключение")}, {3, QString()}, {-1, QString()}};
  for (const auto& [operation, word] : cases) {
    QString text;
    QTextStream stream(&text);
    StreamTuActionText(stream, operation) << '|';
    stream.flush();
    EXPECT_EQ(text, word + QLatin1Char('|')) << operation;
  }
}

}  // namespace

}  // namespace propschunitshowtest
