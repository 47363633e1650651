// The About box offscreen: its labels filled from a version resource (installed for a test file
// through the resource seam), the file date in the system time zone, the program's own box, the
// keys that close it, the web link and the support window it opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/VersionResource.h"
#include "platform/VersionValues.h"
#include "shell/BasalAboutFrm.h"
#include "shell/DialogsKit.h"
#include "shell/Filecheck.h"
#include "shell/MakerTexts.h"
#include "shell/SupportFrm.h"
#include "support/FormControl.h"
#include "support/TestEnvironment.h"

namespace basalaboutfrmtest {

namespace {

using TStrings = std::vector<std::pair<QString, QString>>;
using zovtest::Control;
using zovtest::RunModal;

constexpr TTranslationPair Russian{0x0419, 0x04E3};
constexpr TTranslationPair English{0x0409, 0x04B0};
const QString NoInfo = QStringLiteral("Нет информации.");
const QString DesignInfo = QStringLiteral("Darodidirido vevozaziz");

/// The keys a program file usually carries, with one of them replaced or left out.
TStrings Usual(const QString& key = {}, const std::optional<QString>& value = {}) {
  TStrings strings = {
      {QStringLiteral("CompanyName"), QStringLiteral("Example")},
      {QStringLiteral("FileDescription"), QStringLiteral("Configurator")},
      {QStringLiteral("FileVersion"), QStringLiteral("2.3.4.5")},
      {QStringLiteral("LegalCopyright"), QStringLiteral("© Example")},
      {QStringLiteral("ProductName"), QStringLiteral("Darodidirido vevozaziz")},
      {QStringLiteral("ProductVersion"), QStringLiteral("2.3")},
  };
  std::erase_if(strings, [&](const auto& entry) { return entry.first == key; });
  if (!key.isEmpty() && value) strings.emplace_back(key, *value);
  return strings;
}

TVersionResource Resource(std::optional<std::vector<TTranslationPair>> translation,
                          std::vector<TVersionStringTable> tables) {
  TVersionResource resource;
  resource.FixedInfo = TFixedFileInfo{};
  resource.Translation = std::move(translation);
  resource.StringTables = std::move(tables);
  return resource;
}

TVersionResource Russian1251(const TStrings& strings) {
  return Resource(std::vector<TTranslationPair>{Russian}, {{Russian, strings}});
}

struct TAboutCase {
  const char* name;
  std::optional<TVersionResource> resource;
  QString programName;
  QString productName;
  QString copyright;
  QString url;
  QString info;
  QString fileVersion;  ///< what GetFileVersion answers
};

class BasalAboutFrmTest : public ::testing::Test {
 protected:
  BasalAboutFrmTest() {
    SetShortDateFormat(QStringLiteral("dd.mm.yyyy"));
    zovtest::WriteFileAt(file_, QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc()));
  }
  ~BasalAboutFrmTest() override { SetShortDateFormat(previousFormat_); }

  static QString Text(QWidget& form, const char* name) { return Control<QLabel>(form, name)->text(); }
  static QString Info(QWidget& form) { return Control<QPlainTextEdit>(form, "InfoMemo")->toPlainText(); }

  /// Shows the box through Execute; `user` runs while it is up and must close it.
  static void Execute(TBasalAboutForm& form, const QString& file, const QString& title,
                      const std::function<void()>& user) {
    RunModal(
        form,
        [&] {
          form.Execute(file, title);
          return form.result();
        },
        user);
  }

  const QString previousFormat_ = ShortDateFormat();
  const zovtest::TFreshHome home_;
  const zovtest::TTimeZoneScope utc_{"UTC"};
  const QString file_ = home_.File(QStringLiteral("meter.exe"));
};

TEST_F(BasalAboutFrmTest, FillsTheLabelsFromTheVersionResource) {
  const QString dated = QStringLiteral(" от 05.03.2024");
  const QString product = QStringLiteral("Включено в Darodidirido vevozaziz. Версия 2.3");
  const QString design = MakerWebAddress();
  const QString copyright = QStringLiteral("© Example");
  const QString version = QStringLiteral("Версия 2.3.4.5") + dated;
  const TAboutCase cases[] = {
      {"the program's keys", Russian1251(Usual()), version, product, copyright, design, DesignInfo,
       "2.3.4.5"},
      {"FileVersion missing", Russian1251(Usual("FileVersion")), "Версия " + NoInfo + dated, product,
       copyright, design, DesignInfo, ""},
      {"ProductVersion without ProductName", Russian1251(Usual("ProductName")), version, NoInfo, copyright,
       design, DesignInfo, "2.3.4.5"},
      {"ProductName without ProductVersion", Russian1251(Usual("ProductVersion")), version,
       "Включено в Darodidirido vevozaziz", copyright, design, DesignInfo, "2.3.4.5"},
      {"no resource", std::nullopt, NoInfo, "", MakerCopyrightLine(), NoInfo, DesignInfo, ""},
      {"no translation table: Russian, Windows-1251", Resource(std::nullopt, {{Russian, Usual()}}), version,
       product, copyright, design, DesignInfo, "2.3.4.5"},
      {"translation 040904B0",
       Resource(std::vector<TTranslationPair>{English, Russian},
                {{Russian, Usual()}, {English, Usual("FileVersion", QStringLiteral("9.9"))}}),
       "Версия 9.9" + dated, product, copyright, design, DesignInfo, "9.9"},
      {"translation without its table",
       Resource(std::vector<TTranslationPair>{English}, {{Russian, Usual()}}), "Версия " + NoInfo + dated,
       NoInfo, NoInfo, design, "", ""},
      {"revision", Russian1251(Usual("Revision", QStringLiteral("r42"))),
       "Версия 2.3.4.5 Ревизия r42" + dated, product, copyright, design, DesignInfo, "2.3.4.5"},
      {"empty revision", Russian1251(Usual("Revision", QString())), version, product, copyright, design,
       DesignInfo, "2.3.4.5"},
      {"name", Russian1251(Usual("Название", QStringLiteral("Редактор"))), "Редактор. " + version, product,
       copyright, design, DesignInfo, "2.3.4.5"},
      {"empty name", Russian1251(Usual("Название", QString())), version, product, copyright, design,
       DesignInfo, "2.3.4.5"},
      {"web address", Russian1251(Usual("CompanyURL", QStringLiteral("https://www.example.org/zov"))),
       version, product, copyright, "https://www.example.org/zov", DesignInfo, "2.3.4.5"},
      {"LegalCopyright missing", Russian1251(Usual("LegalCopyright")), version, product, NoInfo, design,
       DesignInfo, "2.3.4.5"},
      {"FileDescription missing", Russian1251(Usual("FileDescription")), version, product, copyright, design,
       "", "2.3.4.5"},
  };
  for (const TAboutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TVersionResourceOverride resource(file_, c.resource);
    TBasalAboutForm form;
    form.SetFileName(file_);
    form.FillFromVersionInfo();
    EXPECT_EQ(Text(form, "ProgramName"), c.programName);
    EXPECT_EQ(Text(form, "ProductName"), c.productName);
    EXPECT_EQ(Text(form, "CopyrightLabel"), c.copyright);
    EXPECT_EQ(Text(form, "CompanyURLLabel"), c.url);
    EXPECT_EQ(Info(form), c.info);
    EXPECT_EQ(form.GetFileVersion(), c.fileVersion);
    // Only the program's own file carries the program's icon.
    EXPECT_TRUE(Control<QLabel>(form, "ProgramImage")->pixmap().isNull());
  }
}

TEST_F(BasalAboutFrmTest, LabelsNoRuleTouchesKeepWhatAnEarlierShowingGave) {
  TStrings first = Usual(QStringLiteral("FileDescription"));
  first.emplace_back(QStringLiteral("CompanyURL"), QStringLiteral("http://a.example.org/"));
  TBasalAboutForm form;
  {
    const TVersionResourceOverride resource(file_, Russian1251(first));
    form.SetFileName(file_);
    form.FillFromVersionInfo();
  }
  const TVersionResourceOverride resource(file_, Russian1251(Usual()));
  form.FillFromVersionInfo();
  EXPECT_EQ(Text(form, "CompanyURLLabel"), QStringLiteral("http://a.example.org/"));
  EXPECT_EQ(Info(form), QString());
  EXPECT_EQ(Text(form, "ProgramName"), QStringLiteral("Версия 2.3.4.5 от 05.03.2024"));
}

TEST_F(BasalAboutFrmTest, FileDateFollowsTheSystemTimeZone) {
  if (!zovtest::HasZoneRules("Europe/Moscow")) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "tzdata is missing";
    GTEST_SKIP() << "no rules for Europe/Moscow: install tzdata";
  }
  // Written half an hour before midnight UTC: already the next day in Moscow.
  zovtest::WriteFileAt(file_, QDateTime(QDate(2024, 1, 15), QTime(22, 30), QTimeZone::utc()));
  const TVersionResourceOverride resource(file_, Russian1251(Usual()));
  const struct {
    const char* zone;
    const char* programName;
  } cases[] = {
      {"UTC", "Версия 2.3.4.5 от 15.01.2024"},
      {"Europe/Moscow", "Версия 2.3.4.5 от 16.01.2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const zovtest::TTimeZoneScope zone(c.zone);
    TBasalAboutForm form;
    form.SetFileName(file_);
    form.FillFromVersionInfo();
    EXPECT_EQ(Text(form, "ProgramName"), QString::fromUtf8(c.programName));
  }
}

TEST_F(BasalAboutFrmTest, TheProgramsOwnBoxShowsTheBuildsVersionAndTheFileDate) {
  const QString version = QStringLiteral("%1.%2.%3.%4")
                              .arg(ZOV_VERSION_MAJOR)
                              .arg(ZOV_VERSION_MINOR)
                              .arg(ZOV_VERSION_PATCH)
                              .arg(ZOV_VERSION_TWEAK);
  const TDateTime written = GetFileLocalWriteTime(ProgramFileName());
  ASSERT_GT(written, 1);
  TBasalAboutForm form;
  EXPECT_EQ(form.GetFileVersion(), version);
  QString title;
  Execute(form, ProgramFileName(), QStringLiteral("Darodidirido vevozaziz - zovconf"), [&] {
    title = form.windowTitle();
    QTest::keyClick(&form, Qt::Key_Escape);
  });
  EXPECT_EQ(title, QStringLiteral("Darodidirido vevozaziz - zovconf"));
  EXPECT_EQ(Text(form, "ProgramName"), "Версия " + version + " от " + DateToStr(std::trunc(written)));
  EXPECT_EQ(Text(form, "ProductName"), "Включено в Darodidirido vevozaziz. Версия " + version);
  EXPECT_EQ(Text(form, "CopyrightLabel"), QString::fromUtf8(ZOV_LEGAL_COPYRIGHT));
  // The program's resource has no "CompanyURL": the design address stays.
  EXPECT_EQ(Text(form, "CompanyURLLabel"), MakerWebAddress());
  EXPECT_EQ(Info(form), DesignInfo);
  EXPECT_FALSE(Control<QLabel>(form, "ProgramImage")->pixmap().isNull());

  // An empty title keeps the one the box has; an empty file name has no resource.
  Execute(form, QString(), QString(), [&] { form.close(); });
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Darodidirido vevozaziz - zovconf"));
  EXPECT_EQ(Text(form, "ProgramName"), NoInfo);
  EXPECT_EQ(Text(form, "CompanyURLLabel"), NoInfo);
  EXPECT_EQ(form.GetFileVersion(), QString());
}

TEST_F(BasalAboutFrmTest, EscapeAndEnterCloseTheBoxFromEveryBoundControl) {
  TBasalAboutForm form;
  for (const char* name : {"", "OkBtn", "InfoMemo", "DevelopersMemo", "SupportBtn"}) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(key));
      QWidget* target = *name ? Control<QWidget>(form, name) : &form;
      Execute(form, ProgramFileName(), QString(), [&] {
        target->setFocus();
        QTest::keyClick(target, key);
        // Enter on the support button closes the box and opens no support window.
        EXPECT_EQ(QApplication::activeModalWidget(), form.isVisible() ? &form : nullptr);
      });
    }
  }
}

TEST_F(BasalAboutFrmTest, TheLinkOpensOnlyAWebAddress) {
  QList<QUrl> opened;
  SetDocumentOpener([&](const QUrl& url) {
    opened.append(url);
    return true;
  });
  const struct {
    QString text;
    bool opens;
  } cases[] = {
      {MakerWebAddress(), true},
      {QStringLiteral("http://www.example.org/zov?a=1"), true},
      {QStringLiteral("ftp://www.example.org/"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("/etc/passwd"), false},
      {QStringLiteral("https://"), false},
      {NoInfo, false},
  };
  TBasalAboutForm form;
  auto* label = Control<QLabel>(form, "CompanyURLLabel");
  form.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    opened.clear();
    label->setText(c.text);
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_EQ(opened.size(), c.opens ? 1 : 0);
    if (c.opens) {
      EXPECT_EQ(opened.front(), QUrl(c.text));
    }
  }
  SetDocumentOpener({});
}

TEST_F(BasalAboutFrmTest, EachPressOfSupportOpensAFreshWindowThatReadsTheFileAgain) {
  const auto writeSupport = [&](const QByteArray& rtf) {
    QFile file(home_.File(QStringLiteral("SUPPORT.RTF")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
  };
  TBasalAboutForm form;
  std::vector<QPointer<TSupportForm>> windows;
  QStringList texts;
  const auto pressSupport = [&] {
    QTimer::singleShot(0, &form, [&] {
      auto* support = qobject_cast<TSupportForm*>(QApplication::activeModalWidget());
      ASSERT_NE(support, nullptr);
      windows.emplace_back(support);
      texts << support->TextSupport->toPlainText();
      EXPECT_TRUE(form.isVisible());
      QTest::keyClick(support->TextSupport, Qt::Key_Escape);
    });
    QTest::mouseClick(Control<QPushButton>(form, "SupportBtn"), Qt::LeftButton);
  };
  writeSupport("{\\rtf1 first}");
  Execute(form, ProgramFileName(), QString(), [&] {
    pressSupport();
    writeSupport("{\\rtf1 second}");
    pressSupport();
    form.close();
  });
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(texts, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
  // Each window is gone once it closed.
  EXPECT_TRUE(windows[0].isNull());
  EXPECT_TRUE(windows[1].isNull());
}

}  // namespace

}  // namespace basalaboutfrmtest
