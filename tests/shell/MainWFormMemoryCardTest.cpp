// "Инициализация карты MMC..." with a scripted card dialog: the password file written onto a folder
// whose volume id comes from the boot sector of a FAT16 image made by mkfs.fat, decoded back with
// that id; the replace question, a missing volume, Cancel and an empty list.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "MainWFormKit.h"
#include "shell/MemoryCardDialog.h"

namespace mainwformmemorycardtest {

namespace {

using zovtest::Prompts;

class TCardDialogDouble final : public TMemoryCardDialog {
 public:
  int ShowCardDialog() override {
    ++Shown;
    return Result;
  }
  QString CardRoot() const override { return Root; }
  std::vector<TInitMMCInf> CardEntries() const override { return Entries; }

  int Result = OkResult;
  QString Root;
  std::vector<TInitMMCInf> Entries;
  int Shown = 0;
};

/// The records of a card file taken apart again: each byte XORed back with the volume id, then
/// password bytes 2k, 2k+1 from 3k, 3k+1 and serial byte k from 3k+2.
std::vector<std::pair<std::uint32_t, QByteArray>> Decode(const QByteArray& file, std::uint32_t volume) {
  std::vector<std::pair<std::uint32_t, QByteArray>> records;
  for (qsizetype at = 0; at + 12 <= file.size(); at += 12) {
    std::uint8_t plain[12];
    for (int i = 0; i < 12; ++i) plain[i] = std::uint8_t(file[at + i]) ^ std::uint8_t(volume >> (8 * (i % 4)));
    std::uint32_t serial = 0;
    QByteArray password;
    for (int k = 0; k < 4; ++k) {
      password.append(char(plain[3 * k]));
      password.append(char(plain[3 * k + 1]));
      serial |= std::uint32_t(plain[3 * k + 2]) << (8 * k);
    }
    records.emplace_back(serial, password);
  }
  return records;
}

class TMemoryCard : public shelltest::TMainFormTest {
 protected:
  void StartWithCard() {
    THostedPanels hosted = Hosted();
    hosted.MMCInitForm = &dialog_;
    form_->SetHostedPanels(hosted);
    form_->StartUp();
    dialog_.Root = card_.path();
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (mkfs.isEmpty()) return;
    image_ = images_.filePath(QStringLiteral("card.img"));
    QProcess process;
    process.start(mkfs, {"-F", "16", "-i", "5EC0A1D2", "-C", image_, "16384"});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0);
    form_->CardVolumeLookup.ByUuidFolder = images_.filePath(QStringLiteral("none"));
    const QString image = image_;
    form_->CardVolumeLookup.DeviceOf = [image](const QString&) { return image; };
  }
  QString CardFile() const { return card_.filePath(QStringLiteral("zov_q48.psw")); }
  QByteArray Read() const {
    QFile file(CardFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Run() { form_->Action(QStringLiteral("actInitMMC"))->trigger(); }

  static constexpr std::uint32_t Volume = 0x5EC0A1D2u;
  TCardDialogDouble dialog_;
  QTemporaryDir card_;
  QTemporaryDir images_;
  QString image_;
};

TEST_F(TMemoryCard, TheFileDecodesWithTheVolumeIdToTheEnteredMeters) {
  StartWithCard();
  if (image_.isEmpty()) GTEST_SKIP() << "mkfs.fat (dosfstools) is not installed";
  const struct {
    const char* name;
    std::vector<TInitMMCInf> entries;
    std::vector<std::pair<std::uint32_t, QByteArray>> records;
  } cases[] = {
      {"one", {{123456789u, QStringLiteral("12345678")}}, {{123456789u, "12345678"}}},
      {"three, one short, one Cyrillic",
       {{1u, QStringLiteral("abc")}, {0xFFFFFFFFu, QStringLiteral("пароль")}, {70000u, QString()}},
       {{1u, QByteArray("abc\0\0\0\0\0", 8)},
        {0xFFFFFFFFu, QByteArray("\xEF\xE0\xF0\xEE\xEB\xFC\0\0", 8)},
        {70000u, QByteArray(8, '\0')}}},
      {"one again over the longer file", {{42u, QStringLiteral("x")}}, {{42u, QByteArray("x\0\0\0\0\0\0\0", 8)}}},
  };
  bool exists = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_.Entries = c.entries;
    if (exists) Prompts().QueueAnswer(TPromptAnswer::Yes);
    Run();
    exists = true;
    const QByteArray file = Read();
    EXPECT_EQ(file.size(), qsizetype(12 * c.entries.size()));
    EXPECT_EQ(Decode(file, Volume), c.records);
    // The same records scrambled with another id differ.
    EXPECT_NE(Decode(file, Volume ^ 0x01010101u), c.records);
  }
  EXPECT_EQ(QFile::permissions(CardFile()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  const zovtest::TPromptRecord question = Prompts().Boxes().back();
  EXPECT_EQ(question.caption, QStringLiteral("Запись файла"));
  EXPECT_EQ(question.text, QStringLiteral("На диске уже имеется файл паролей. Заменить новым файлом?"));
  EXPECT_EQ(question.icon, TPromptIcon::Information);
}

TEST_F(TMemoryCard, NoKeepsTheOldFileAndCancelOrNoEntriesWriteNothing) {
  StartWithCard();
  if (image_.isEmpty()) GTEST_SKIP() << "mkfs.fat (dosfstools) is not installed";
  dialog_.Entries = {{5u, QStringLiteral("five")}, {6u, QStringLiteral("six")}};
  Run();
  const QByteArray old = Read();
  ASSERT_EQ(old.size(), 24);
  dialog_.Entries = {{7u, QStringLiteral("seven")}};
  Prompts().QueueAnswer(TPromptAnswer::No);
  Run();
  EXPECT_EQ(Read(), old);

  const std::size_t boxes = Prompts().Boxes().size();
  dialog_.Result = TMemoryCardDialog::CancelResult;
  Run();
  dialog_.Result = TMemoryCardDialog::OkResult;
  dialog_.Entries.clear();
  Run();
  EXPECT_EQ(Read(), old);
  EXPECT_EQ(Prompts().Boxes().size(), boxes);
}

TEST_F(TMemoryCard, AVolumeWithoutASerialIsReportedAndNothingIsWritten) {
  StartWithCard();
  form_->CardVolumeLookup.DeviceOf = [](const QString&) { return QString(); };
  dialog_.Entries = {{5u, QStringLiteral("five")}};
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Run();
  EXPECT_FALSE(QFile::exists(CardFile()));
  const zovtest::TPromptRecord box = Prompts().Boxes().back();
  EXPECT_EQ(box.caption, QStringLiteral("Чтение информации"));
  EXPECT_EQ(box.text, QStringLiteral("Не удалось получить серийный номер ") + card_.path() + QStringLiteral(" диска!"));
  EXPECT_EQ(box.icon, TPromptIcon::Warning);
}

}  // namespace

}  // namespace mainwformmemorycardtest
