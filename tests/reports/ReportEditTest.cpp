// Corrections in the shown commissioning protocol, through the program's own report module: mouse
// clicks on the preview page with and without Shift, early and late after the preview opened, on
// fixed captions, on meter values in and out of technological mode, and on the three pictures;
// then the exports carry the edit, and a new build shows the program's values again.
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "CommissioningKit.h"
#include "platform/ReportPreview.h"
#include "reports/SchSborDMUnit.h"
#include "support/DocumentTools.h"
#include "support/WorkbookReader.h"

namespace commissioningtest {
namespace reportedittest {

namespace {

using zovtest::Prompts;

class TReportEdit : public TCommissioningTest {
 protected:
  TReportPreviewHooks& Module() override { return dm_; }

  /// Builds the protocol and, once its preview is up, runs `user` with it, then closes it.
  void InPreview(const std::function<void(TReportPreview&)>& user) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* preview = qobject_cast<TReportPreview*>(QApplication::activeModalWidget());
      if (preview == nullptr || ran) return;
      ran = true;
      poll.stop();
      user(*preview);
      preview->reject();
    });
    poll.start();
    form_->BuildCommissioningReport();
    EXPECT_TRUE(ran) << "no preview opened";
  }
  /// The object of the shown protocol's prepared pages and its page.
  std::pair<TReportObject*, int> Shown(const QString& name) {
    TPreparedReport& prepared = dm_.frxReportVkl->Prepared();
    for (std::size_t p = 0; p < prepared.Pages.size(); ++p)
      for (TReportObject& object : prepared.Pages[p].Objects)
        if (object.Name == name) return {&object, int(p)};
    return {nullptr, -1};
  }
  /// A mouse click on the middle of the named object, `ms` after the preview opened.
  void Click(TReportPreview& preview, const QString& name, std::int64_t ms,
             Qt::KeyboardModifiers modifiers = Qt::ShiftModifier, Qt::MouseButton button = Qt::LeftButton) {
    const auto [object, page] = Shown(name);
    ASSERT_NE(object, nullptr) << name.toStdString();
    preview.SetPageIndex(page);
    auto* view = preview.findChild<QWidget*>(QStringLiteral("PageView"));
    ASSERT_NE(view, nullptr);
    const double zoom = preview.Zoom();
    const QPoint at(int((object->Left + object->Width / 2) * zoom), int((object->Top + object->Height / 2) * zoom));
    clock_.HoldSteady(dm_.LastPreviewTick, ms);
    QTest::mouseClick(view, button, modifiers, at);
    clock_.HoldSteady(-1, 0);
  }
  /// A PNG of one colour; its path.
  QString PictureFile(const char* name, QColor colour) {
    const QString path = home_.File(QLatin1String(name));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }

  TSchSborDM dm_;
};

TEST_F(TReportEdit, ShiftClicksOnTextFieldsAfterTheFirstHalfSecond) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  SetScheme(0);  // the phase-voltage column is shown
  form_->RepVklEditData.Doer = QStringLiteral("Исполнитель");
  const struct {
    const char* name;
    std::int64_t ms;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button;
    bool technological;
    const char* answer;  ///< null: no input box
  } cases[] = {
      {"DoerFRLabel", 200, Qt::ShiftModifier, Qt::LeftButton, false, nullptr},
      {"DoerFRLabel", 1000, Qt::NoModifier, Qt::LeftButton, false, nullptr},
      {"DoerFRLabel", 1000, Qt::ShiftModifier, Qt::RightButton, false, nullptr},
      {"Memo12", 1000, Qt::ShiftModifier, Qt::LeftButton, true, nullptr},
      {"UAFRLabel", 1000, Qt::ShiftModifier, Qt::LeftButton, false, nullptr},
      {"UAFRLabel", 1000, Qt::ShiftModifier, Qt::LeftButton, true, "231.00"},
      {"DoerFRLabel", 1000, Qt::ShiftModifier, Qt::LeftButton, false, "ООО \"Правка\"\nвторая строка"},
  };
  InPreview([&](TReportPreview& preview) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.ms) + (c.technological ? " tech" : ""));
      Prompts().Clear();
      List().TechnologicalMode = c.technological;
      const QString before = Shown(QLatin1String(c.name)).first->Text;
      if (c.answer != nullptr) Prompts().QueueText(QString::fromUtf8(c.answer));
      Click(preview, QLatin1String(c.name), c.ms, c.modifiers, c.button);
      const auto [object, page] = Shown(QLatin1String(c.name));
      if (c.answer == nullptr) {
        EXPECT_TRUE(Prompts().Records().empty());
        EXPECT_EQ(object->Text, before);
        continue;
      }
      ASSERT_EQ(Prompts().Records().size(), 1u);
      const zovtest::TPromptRecord& box = Prompts().Records()[0];
      EXPECT_EQ(box.caption, QStringLiteral("Изменение значения"));
      EXPECT_EQ(box.text, QStringLiteral("Введите новое значение:"));
      EXPECT_EQ(box.value, before);
      EXPECT_EQ(object->Text, QString::fromUtf8(c.answer));
      EXPECT_TRUE(dm_.frxReportVkl->Prepared().Pages[std::size_t(page)].Modified);
    }
    // Cancel writes the text back unchanged.
    Prompts().Clear();
    Prompts().QueueInputCancel();
    Click(preview, QStringLiteral("CustomerFRLabel"), 1000);
    EXPECT_EQ(Prompts().Records().size(), 1u);
  });
  // The report form itself never saw the edits.
  EXPECT_EQ(dm_.frxReportVkl->FindObject(QStringLiteral("DoerFRLabel"))->Text, QStringLiteral("Исполнитель"));
}

TEST_F(TReportEdit, ShiftClicksOnPictures) {
  ASSERT_NE(SelectLineMeter(), nullptr);
  const QString red = PictureFile("red.png", Qt::red);
  const QString notAPicture = home_.File(QStringLiteral("text.png"));
  {
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just text");
  }
  const struct {
    const char* name;
    bool technological;
    const char* chosen;  ///< null: no file dialog; "" cancels it
    bool replaced;
  } cases[] = {
      {"ShemVklPicture", false, "red", true},
      {"PowerVectorDiagrammaPicture", false, nullptr, false},
      {"PowerVectorDiagrammaPicture", true, "text", false},
      {"FazVectorDiagrammaPicture", true, "", false},
      {"FazVectorDiagrammaPicture", true, "red", true},
  };
  InPreview([&](TReportPreview& preview) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (c.technological ? " tech" : ""));
      Prompts().Clear();
      List().TechnologicalMode = c.technological;
      const QImage before = Shown(QLatin1String(c.name)).first->Picture;
      if (c.chosen != nullptr)
        Prompts().QueueFile(*c.chosen == 0 ? QString() : QString::fromUtf8(c.chosen) == QLatin1String("red") ? red : notAPicture);
      Click(preview, QLatin1String(c.name), 1000);
      EXPECT_EQ(Prompts().Records().size(), c.chosen != nullptr ? 1u : 0u);
      const QImage after = Shown(QLatin1String(c.name)).first->Picture;
      if (c.replaced)
        EXPECT_EQ(after.pixelColor(0, 0), QColor(Qt::red));
      else
        EXPECT_EQ(after, before);
      EXPECT_TRUE(Shown(QLatin1String(c.name)).first->HighQuality);
    }
  });
}

TEST_F(TReportEdit, ExportsCarryTheEditAndANewBuildShowsTheProgramsValue) {
  for (const char* tool : {"/usr/bin/pdftotext", "/usr/bin/soffice", "/usr/bin/python3"})
    if (!zovtest::ToolInstalled(QLatin1String(tool))) GTEST_SKIP() << tool << " is not installed";
  ASSERT_NE(SelectLineMeter(), nullptr);
  form_->RepVklEditData.Doer = QStringLiteral("Исходный исполнитель");
  const QString edit = QStringLiteral("Исправленный исполнитель");
  const QString pdf = home_.File(QStringLiteral("protocol.pdf"));
  const QString rtf = home_.File(QStringLiteral("protocol.rtf"));
  const QString xlsx = home_.File(QStringLiteral("protocol.xlsx"));
  InPreview([&](TReportPreview& preview) {
    Prompts().QueueText(edit);
    Click(preview, QStringLiteral("DoerFRLabel"), 1000);
    for (const QString& path : {pdf, rtf, xlsx}) Prompts().QueueFile(path);
    preview.ExportPdf();
    preview.ExportRtf();
    preview.ExportSpreadsheet();
  });
  QString error;
  const QString pdfText = zovtest::PdfText(pdf, &error);
  EXPECT_TRUE(pdfText.contains(edit)) << error.toStdString();
  EXPECT_FALSE(pdfText.contains(QStringLiteral("Исходный исполнитель")));
  const QString converted = zovtest::ConvertToPdf(rtf, home_.File(QStringLiteral("rtf")), &error);
  ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
  EXPECT_TRUE(zovtest::PdfText(converted).contains(edit));
  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(xlsx)) << cells.Error().toStdString();
  ASSERT_EQ(cells.SheetCount(), 2);
  int found = 0;
  for (int row = 1; row <= cells.MaxRow(0); ++row)
    for (int column = 0; column < 26; ++column)
      if (cells.Text(0, QString(QChar('A' + column)) + QString::number(row)) == edit) ++found;
  EXPECT_EQ(found, 1);

  InPreview([&](TReportPreview&) {});
  EXPECT_EQ(Shown(QStringLiteral("DoerFRLabel")).first->Text, QStringLiteral("Исходный исполнитель"));
}

}  // namespace

}  // namespace reportedittest
}  // namespace commissioningtest
