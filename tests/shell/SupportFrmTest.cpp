// The support window offscreen: the text of "SUPPORT.RTF" beside the program (fixtures in
// tests/data/support) or the built-in text whenever that file cannot serve, its size limits, the
// keys that close it, and the folder of a path.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>
#include <optional>

#include "shell/DialogsKit.h"
#include "shell/MakerTexts.h"
#include "shell/SupportFrm.h"
#include "support/TestEnvironment.h"

namespace supportfrmtest {

namespace {

QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(ZOV_TEST_DATA "/support/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

struct TSupportFileCase {
  const char* name;
  const char* fileName;                ///< the name the file gets beside the program
  std::optional<QByteArray> contents;  ///< nothing = a folder of that name
  std::optional<QString> text;         ///< nothing = the built-in text
};

TEST(SupportFrm, ShowsTheSupportFileAsPlainTextOrElseTheBuiltInText) {
  const QByteArray oversized = "{\\rtf1 " + QByteArray(TSupportForm::MaxSupportFileSize, 'x') + "}";
  const TSupportFileCase cases[] = {
      {"no file", nullptr, std::nullopt, std::nullopt},
      {"a file from a word processor, Windows-1251", "SUPPORT.RTF", Fixture("wordpad_cp1251.rtf"),
       QStringLiteral(
           "Службы сервисной поддержки\nПочта:\tsupport@example.org\nСайт:\thttps://www.example.org/\n"
           "C:\\Zov\\{x}\n")},
      {"unicode characters", "SUPPORT.RTF", Fixture("unicode.rtf"),
       QStringLiteral("Привет \U0001F600\n€№7\n")},
      {"plain text is no RTF", "SUPPORT.RTF", Fixture("plain_text.rtf"), std::nullopt},
      {"empty file", "SUPPORT.RTF", QByteArray(), std::nullopt},
      {"a folder of that name", "SUPPORT.RTF", std::nullopt, std::nullopt},
      {"another case of the name", "support.rtf", QByteArray("{\\rtf1 lower}"), std::nullopt},
      {"too large", "SUPPORT.RTF", oversized, std::nullopt},
  };
  for (const TSupportFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const zovtest::TFreshHome home;
    if (c.fileName) {
      const QString path = home.File(QLatin1String(c.fileName));
      if (c.contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*c.contents);
      } else {
        ASSERT_TRUE(QDir().mkdir(path));
      }
    }
    const TSupportForm form;
    EXPECT_EQ(form.TextSupport->toPlainText(), c.text.value_or(BuiltInSupportText()));
  }
}

TEST(SupportFrm, OpensAtItsDesignSizeAndNeverBelow300By300) {
  TSupportForm form;
  EXPECT_EQ(form.objectName(), QStringLiteral("SupportForm"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Службы сервисной поддержки продуктов ") + MakerName());
  EXPECT_TRUE(form.TextSupport->isReadOnly());
  EXPECT_EQ(form.size(), QSize(837, 485));
  const struct {
    QSize asked;
    QSize got;
  } cases[] = {
      {{100, 50}, {300, 300}},
      {{299, 600}, {300, 600}},
      {{640, 299}, {640, 300}},
      {{300, 300}, {300, 300}},
  };
  form.show();
  for (const auto& c : cases) {
    form.resize(c.asked);
    EXPECT_EQ(form.size(), c.got);
  }
}

TEST(SupportFrm, EscapeAndEnterInTheTextCloseTheWindow) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    TSupportForm form;
    zovtest::RunModal(
        form, [&] { return form.exec(); },
        [&] {
          form.TextSupport->setFocus();
          QTest::keyClick(form.TextSupport, key);
        });
  }
}

TEST(SupportFrm, FolderOfFileDropsTheNameAndTheTrailingSeparator) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/opt/zov/zovconf", "/opt/zov"},
      {"/opt/zov//zovconf", "/opt/zov"},
      {"C:\\Zov\\zovconf.exe", "C:\\Zov"},
      {"/zovconf", ""},
      {"zovconf", ""},
      {"", ""},
      {"/opt/zov/", "/opt/zov"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOfFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
  }
}

}  // namespace

}  // namespace supportfrmtest
