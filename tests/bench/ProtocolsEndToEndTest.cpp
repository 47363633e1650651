// The programming and tariff protocols, a saved report and the text and Excel reports as a new user
// makes them, through the program's own entry with every form it creates: a channel to the emulated
// meter on a pseudo-terminal; "Протокол программирования счетчика" previewed and saved to ".fp3";
// the tariff protocol previewed; the saved file reopened through "Открыть отчет из файла..."; then
// "Текстовый отчет..." and "Табличный отчет (Excel)..." each through the query dialog, the first
// reading the meter and the second answered "No" to the re-read question.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "app/ProgramStart.h"
#include "model/Channelzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportPreview.h"
#include "reports/MainReportUnit.h"
#include "shell/MainWForm.h"
#include "support/DocumentTools.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace protocolsendtoendtest {

namespace {

using zovtest::Prompts;

constexpr int Com = 74;

/// Every text of the shown pages, one per line.
QString ShownText(const TPreparedReport& report) {
  QStringList texts;
  for (const TPreparedPage& page : report.Pages)
    for (const TReportObject& object : page.Objects)
      if (!object.Text.isEmpty()) texts << object.Text;
  return texts.join(QLatin1Char('\n'));
}

TEST(ProtocolsEndToEnd, ProtocolsSavedReportAndQueryReportsAgainstTheEmulatedMeter) {
  zovtest::TFreshHome home;
  Prompts().Clear();
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  zovemu::TMeterEmulator emulator;
  emulator.AddMeter(1);
  zovemu::TEmuPtyLine line(emulator);
  SetComPortDevicePath(Com, QString::fromStdString(line.SlavePath()));
  const QString saved = home.File(QStringLiteral("programming.fp3"));
  const QString reports = home.File(QStringLiteral("reports"));
  ASSERT_TRUE(QDir().mkpath(reports));

  // What the user saw, in the order of the steps below.
  QStringList previews;
  QString programmingText, reopenedText, tariffText, factoryNumber;
  int queryDialogs = 0;
  std::size_t requestsBeforeExcel = 0, requestsAfterExcel = 0;
  QStringList afterText, afterExcel;

  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm& main) {
    TChProp properties;
    properties.ComPort = Com;
    properties.AnswerTimeout = 60000;
    TChannelZovSc* channel = main.ChannelList.AddChannel(properties);
    main.ChannelList.AddMeter(1);
    TSchZovSc* meter = channel->GetMeterByAddress(1);
    main.ChannelList.SelectNodeByData(meter);

    // The user answers whatever modal window comes up.
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* preview = qobject_cast<TReportPreview*>(modal); preview != nullptr) {
        previews << ShownText(preview->Report());
        if (previews.size() == 1) {
          Prompts().QueueFile(saved);
          preview->SaveToFile();
        }
        preview->reject();
      } else if (auto* query = qobject_cast<TMainReportForm*>(modal); query != nullptr) {
        ++queryDialogs;
        Prompts().QueueFile(reports);
        query->changeReportPathButton->click();
        query->cbrunExcel->setChecked(false);  // no viewer is started for the finished files
        query->OkButton->click();
      }
    });
    user.start();

    main.Action(QStringLiteral("actProtoProgCounter"))->trigger();
    main.Action(QStringLiteral("actProtoProgTarif"))->trigger();
    Prompts().QueueFile(saved);
    main.Action(QStringLiteral("actLoadReport"))->trigger();

    main.Action(QStringLiteral("actReportTxt"))->trigger();
    afterText = QDir(reports).entryList(QDir::Files);
    factoryNumber = meter->DevInfo.GetFactoryNumber();
    requestsBeforeExcel = emulator.RequestCount();
    Prompts().QueueAnswer(TPromptAnswer::No);
    main.Action(QStringLiteral("actReportExcel"))->trigger();
    requestsAfterExcel = emulator.RequestCount();
    afterExcel = QDir(reports).entryList(QDir::Files);
    main.ChannelList.CloseAllChannels();
    return 0;
  };
  ASSERT_EQ(RunProgram(hooks), 0);
  ClearComPortOverrides();

  ASSERT_EQ(previews.size(), 3) << "programming, tariff and the reopened file";
  programmingText = previews[0];
  tariffText = previews[1];
  reopenedText = previews[2];
  ASSERT_FALSE(factoryNumber.isEmpty());
  EXPECT_TRUE(programmingText.contains(factoryNumber));
  EXPECT_TRUE(programmingText.contains(QStringLiteral("Программирование выполнил:")));
  EXPECT_TRUE(tariffText.contains(factoryNumber));
  EXPECT_NE(tariffText, programmingText);
  EXPECT_EQ(reopenedText, programmingText) << "the saved file reopens as it was saved";

  // The text report read the meter after the query dialog; the Excel report, answered "No", read
  // nothing more and wrote its workbook beside it.
  EXPECT_EQ(queryDialogs, 1);
  ASSERT_EQ(afterText.size(), 1);
  EXPECT_TRUE(afterText[0].startsWith(QStringLiteral("Report_")) && afterText[0].contains(factoryNumber))
      << afterText[0].toStdString();
  EXPECT_EQ(requestsAfterExcel, requestsBeforeExcel);
  ASSERT_EQ(afterExcel.size(), 2);
  QString workbook;
  for (const QString& name : afterExcel)
    if (name.endsWith(QStringLiteral(".xlsx"))) workbook = QDir(reports).filePath(name);
  ASSERT_FALSE(workbook.isEmpty());
  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(workbook)) << cells.Error().toStdString();
  EXPECT_GE(cells.SheetCount(), 1);
  QFile text(QDir(reports).filePath(afterText[0]));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_FALSE(text.readAll().isEmpty());
}

}  // namespace

}  // namespace protocolsendtoendtest
