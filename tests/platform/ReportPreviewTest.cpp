// The preview window driven as a user would: clicks with buttons and modifiers, find, page
// navigation, save and load through the file choosers, exports that show an edit.
#include "platform/ReportPreview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ReportSamples.h"
#include "platform/ReportExport.h"
#include "platform/ReportFile.h"
#include "platform/ReportPainter.h"
#include "support/DocumentTools.h"
#include "support/PromptDouble.h"

namespace reportpreviewtest {

namespace {

struct TClick {
  QString Name;
  Qt::MouseButton Button;
  Qt::KeyboardModifiers Modifiers;
};

class ReportPreviewTest : public ::testing::Test {
 protected:
  void TearDown() override { zovtest::Prompts().CheckAllUsed(); }
  void SetUp() override {
    zovtest::Prompts().Clear();
    preview_ = std::make_unique<TReportPreview>(report_);
    preview_->show();
  }
  void Trigger(const char* action) {
    QAction* a = preview_->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
  }
  /// Clicks the page view at the centre of an object of the shown page.
  void ClickObject(const QString& name, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const TPreparedPage& page = report_.Pages[std::size_t(preview_->PageIndex())];
    for (const TReportObject& object : page.Objects)
      if (object.Name == name) {
        QWidget* view = preview_->findChild<QWidget*>(QStringLiteral("PageView"));
        const QPointF centre = QRectF(object.Left, object.Top, object.Width, object.Height).center() * preview_->Zoom();
        QTest::mouseClick(view, button, modifiers, centre.toPoint());
        return;
      }
    FAIL() << name.toStdString() << " is not on the page";
  }

  TPreparedReport report_ = zovtest::SampleReport();
  std::unique_ptr<TReportPreview> preview_;
  QTemporaryDir folder_;
};

TEST_F(ReportPreviewTest, ClicksReachTheCallerWithButtonAndModifiers) {
  std::vector<TClick> clicks;
  preview_->SetObjectClick([&](TReportObject& object, TPreparedPage&, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    clicks.push_back({object.Name, button, modifiers});
  });
  preview_->SetZoom(1.5);
  ClickObject("Memo12", Qt::LeftButton, Qt::ShiftModifier);
  ClickObject("ShemVklPicture", Qt::RightButton, Qt::NoModifier);
  Trigger("NextPageAction");
  ClickObject("UAFRLabel", Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0].Name, QStringLiteral("Memo12"));
  EXPECT_EQ(clicks[0].Button, Qt::LeftButton);
  EXPECT_EQ(clicks[0].Modifiers, Qt::ShiftModifier);
  EXPECT_EQ(clicks[1].Name, QStringLiteral("ShemVklPicture"));
  EXPECT_EQ(clicks[1].Button, Qt::RightButton);
  EXPECT_EQ(clicks[2].Name, QStringLiteral("UAFRLabel"));
  EXPECT_EQ(clicks[2].Modifiers, Qt::ShiftModifier | Qt::ControlModifier);
  // Empty paper and a hidden object take no click.
  preview_->ClickAt(QPointF(5, 5), Qt::LeftButton, Qt::ShiftModifier);
  Trigger("PriorPageAction");
  preview_->ClickAt(QPointF(100, 170), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ReportPreviewTest, AnEditIsRedrawnAndExported) {
  preview_->SetObjectClick([](TReportObject& object, TPreparedPage& page, Qt::MouseButton, Qt::KeyboardModifiers) {
    object.Text = QStringLiteral("ООО «Исправлено»");
    page.Modified = true;
  });
  ClickObject("DoerFRLabel", Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(report_.Pages[0].Modified);
  QWidget* view = preview_->findChild<QWidget*>(QStringLiteral("PageView"));
  const QImage shown = view->grab().toImage();
  const QImage drawn = RenderReportPage(report_.Pages[0], preview_->Zoom());
  EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32).copy(0, 0, drawn.width(), drawn.height()), drawn);

  zovtest::Prompts().QueueFile(folder_.filePath("edited.pdf"));
  Trigger("PdfAction");
  zovtest::Prompts().QueueFile(folder_.filePath("edited.xlsx"));
  Trigger("XlsxAction");
  zovtest::Prompts().QueueFile(folder_.filePath("edited.rtf"));
  Trigger("RtfAction");
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
  QString error;
  const QString text = zovtest::PdfText(folder_.filePath("edited.pdf"), &error);
  if (!error.isEmpty()) GTEST_SKIP() << error.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ООО «Исправлено»")));
  EXPECT_FALSE(text.contains(QStringLiteral("Наладка")));
  QFile rtf(folder_.filePath("edited.rtf"));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(rtf.readAll().contains("\\u1048?\\u1089?\\u1087?")) << "Исп... as RTF characters";
}

TEST_F(ReportPreviewTest, FindShowsTheSecondPageThenSaysNotFound) {
  auto* edit = preview_->findChild<QLineEdit*>(QStringLiteral("FindEdit"));
  edit->setText(QStringLiteral("381"));
  Trigger("FindAction");
  EXPECT_EQ(preview_->PageIndex(), 1);
  EXPECT_EQ(preview_->findChild<QLabel*>(QStringLiteral("PageLabel"))->text(), QStringLiteral("2 / 2"));
  EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("FindAction");
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("Текст не найден"));
}

TEST_F(ReportPreviewTest, NavigationStaysWithinThePages) {
  Trigger("PriorPageAction");
  EXPECT_EQ(preview_->PageIndex(), 0);
  Trigger("LastPageAction");
  Trigger("NextPageAction");
  EXPECT_EQ(preview_->PageIndex(), 1);
  Trigger("FirstPageAction");
  EXPECT_EQ(preview_->PageIndex(), 0);
  const double zoom = preview_->Zoom();
  Trigger("ZoomInAction");
  EXPECT_GT(preview_->Zoom(), zoom);
  QWidget* view = preview_->findChild<QWidget*>(QStringLiteral("PageView"));
  EXPECT_NEAR(view->width(), report_.Pages[0].Width * preview_->Zoom(), 2);
}

TEST_F(ReportPreviewTest, SaveAndLoadThroughTheFileChoosers) {
  const QString path = folder_.filePath("saved.fp3");
  zovtest::Prompts().QueueFile(path);
  Trigger("SaveAction");
  ASSERT_EQ(LoadReportFile(path).Pages.size(), 2u);

  TPreparedReport single = zovtest::SampleReport();
  single.Pages.pop_back();
  SaveReportFile(single, folder_.filePath("single.fp3"));
  zovtest::Prompts().QueueFile(folder_.filePath("single.fp3"));
  Trigger("LoadAction");
  EXPECT_EQ(preview_->Report().Pages.size(), 1u);
  EXPECT_EQ(report_.Pages.size(), 2u) << "the caller's report is left alone";

  QFile foreign(folder_.filePath("foreign.fp3"));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write("<?xml version=\"1.0\"?><preparedreport/>");
  foreign.close();
  zovtest::Prompts().QueueFile(foreign.fileName());
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("LoadAction");
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].text, QStringLiteral("Неизвестный формат файла отчета"));
  EXPECT_EQ(preview_->Report().Pages.size(), 1u) << "a refused file changes nothing";

  zovtest::Prompts().QueueFile(QString());  // cancelled
  Trigger("LoadAction");
  EXPECT_EQ(preview_->Report().Pages.size(), 1u);
}

TEST_F(ReportPreviewTest, LoadCanBeWithheld) {
  preview_->SetLoadAllowed(false);
  EXPECT_FALSE(preview_->findChild<QAction*>(QStringLiteral("LoadAction"))->isVisible());
}

TEST_F(ReportPreviewTest, AFailedExportIsShownAsAWarning) {
  zovtest::Prompts().QueueFile(QStringLiteral("/proc/нельзя/report.pdf"));
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("PdfAction");
  ASSERT_EQ(zovtest::Prompts().Boxes().size(), 1u);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(zovtest::Prompts().Boxes()[0].caption, QStringLiteral("Предупреждение!"));
}

}  // namespace

}  // namespace reportpreviewtest
