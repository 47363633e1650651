// The commissioning protocol as a new user makes it, through the program's own entry with every
// form it creates: a channel to the emulated meter on a pseudo-terminal, "Протоколы" → "Протокол
// наладки узла учета...", the form filled and a scheme from "Schemes/Основные" picked, "Просмотр
// отчета": the two-page preview shows the meter's values, the diagrams and the scheme; a Shift+click
// edits the executor, and the PDF, RTF and spreadsheet exports carry the edit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/ProgramStart.h"
#include "model/Channelzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/NumberText.h"
#include "platform/ReportPreview.h"
#include "reports/PrepVklFormUnit.h"
#include "reports/SchSborDMUnit.h"
#include "shell/MainWForm.h"
#include "support/DocumentTools.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace commissioningendtoendtest {

namespace {

using zovtest::Prompts;

constexpr int Com = 73;

const TReportObject* ShownObject(const TPreparedReport& report, const QString& name) {
  for (const TPreparedPage& page : report.Pages)
    for (const TReportObject& object : page.Objects)
      if (object.Name == name) return &object;
  return nullptr;
}

TEST(CommissioningEndToEnd, FormPreviewEditAndExportsAgainstTheEmulatedMeter) {
  for (const char* tool : {"/usr/bin/pdftotext", "/usr/bin/soffice", "/usr/bin/python3"})
    if (!zovtest::ToolInstalled(QLatin1String(tool))) GTEST_SKIP() << tool << " is not installed";
  zovtest::TFreshHome home;
  Prompts().Clear();
  zovemu::TMeterEmulator emulator;
  emulator.AddMeter(1);
  zovemu::TEmuPtyLine line(emulator);
  SetComPortDevicePath(Com, QString::fromStdString(line.SlavePath()));
  QDir().mkpath(home.File(QStringLiteral("Schemes/Основные")));
  QImage scheme(300, 120, QImage::Format_RGB32);
  scheme.fill(Qt::darkGreen);
  ASSERT_TRUE(scheme.save(home.File(QStringLiteral("Schemes/Основные/Звезда.bmp")), "BMP"));
  const QString edit = QStringLiteral("Исполнитель после правки");
  const QString pdf = home.File(QStringLiteral("p.pdf")), rtf = home.File(QStringLiteral("p.rtf")),
                xlsx = home.File(QStringLiteral("p.xlsx"));

  QStringList seen;
  QString uab, current;
  bool diagrams = false, schemeShown = false;
  int pages = 0;
  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm& main) {
    TChProp properties;
    properties.ComPort = Com;
    properties.AnswerTimeout = 60000;
    TChannelZovSc* channel = main.ChannelList.AddChannel(properties);
    main.ChannelList.AddMeter(1);
    main.ChannelList.SelectNodeByData(channel->GetMeterByAddress(1));
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == PrepVklForm && !seen.contains(QStringLiteral("form"))) {
        seen << QStringLiteral("form");
        PrepVklForm->DoerMemo->setPlainText(QStringLiteral("ООО Наладка"));
        EXPECT_EQ(PrepVklForm->ImageShemListBox->currentItem()->text(), QStringLiteral("Основные\\Звезда.bmp"));
        PrepVklForm->QTimeButton->click();
      } else if (auto* preview = qobject_cast<TReportPreview*>(modal); preview != nullptr) {
        user.stop();
        seen << QStringLiteral("preview");
        const TPreparedReport& shown = preview->Report();
        pages = int(shown.Pages.size());
        uab = ShownObject(shown, QStringLiteral("UABFRLabel"))->Text;
        current = ShownObject(shown, QStringLiteral("IAFRLabel"))->Text;
        diagrams = !ShownObject(shown, QStringLiteral("FazVectorDiagrammaPicture"))->Picture.isNull() &&
                   !ShownObject(shown, QStringLiteral("PowerVectorDiagrammaPicture"))->Picture.isNull();
        schemeShown = ShownObject(shown, QStringLiteral("ShemVklPicture"))->Picture.size() == QSize(300, 120);
        // The user waits past the first half second, then Shift+clicks the executor.
        SchSborDM->LastPreviewTick -= 1000;
        Prompts().QueueText(edit);
        const TReportObject* doer = ShownObject(shown, QStringLiteral("DoerFRLabel"));
        preview->SetPageIndex(0);
        auto* view = preview->findChild<QWidget*>(QStringLiteral("PageView"));
        const double zoom = preview->Zoom();
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(int((doer->Left + doer->Width / 2) * zoom), int((doer->Top + doer->Height / 2) * zoom)));
        for (const QString& path : {pdf, rtf, xlsx}) Prompts().QueueFile(path);
        preview->ExportPdf();
        preview->ExportRtf();
        preview->ExportSpreadsheet();
        preview->reject();
      }
    });
    user.start();
    main.Action(QStringLiteral("actProtoNaladka"))->trigger();
    main.ChannelList.CloseAllChannels();
    return 0;
  };
  ASSERT_EQ(RunProgram(hooks), 0);
  ClearComPortOverrides();

  EXPECT_EQ(seen, (QStringList{"form", "preview"}));
  EXPECT_EQ(pages, 2);
  // The emulated meter: 230 V and 5 A per phase, two-wattmeter connection.
  EXPECT_EQ(uab, QStringLiteral("398.37").replace(QLatin1Char('.'), DecimalSeparator()));
  EXPECT_EQ(current, QStringLiteral("5.000").replace(QLatin1Char('.'), DecimalSeparator()));
  EXPECT_TRUE(diagrams);
  EXPECT_TRUE(schemeShown);
  QString error;
  const QString text = zovtest::PdfText(pdf, &error);
  EXPECT_TRUE(text.contains(edit)) << error.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Протокол")));
  const QString converted = zovtest::ConvertToPdf(rtf, home.File(QStringLiteral("rtf")), &error);
  ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
  EXPECT_TRUE(zovtest::PdfText(converted).contains(edit));
  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(xlsx)) << cells.Error().toStdString();
  EXPECT_EQ(cells.SheetCount(), 2);
}

}  // namespace

}  // namespace commissioningendtoendtest
