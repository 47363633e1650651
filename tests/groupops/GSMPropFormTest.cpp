// The GSM modem service dialog against an emulated meter with a modem: the seven figures with a
// refused one, the session tick, a memory command sent without a question, and the modem firmware
// replacement with its resume inside one showing of the dialog.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "GroupRunKit.h"
#include "driver/FirmwareSegments.h"
#include "groupops/GSMPropForm.h"
#include "shell/ViewSchFormUnit.h"
#include "support/EmuRequestKeys.h"
#include "support/ModalHand.h"

namespace gsmpropformtest {

namespace {

using grouprun::TGroupRun;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using zovtest::Prompts;

using zovemu::OpenSessionKey;
const TEmuKey GsmLoad{37, 7, 0}, GsmSegment{37, 10, 10};

class GsmDialog : public TGroupRun {
 protected:
  void SetUp() override {
    Start();
    WithGsm(1);
    programs_ = ViewSchForm;
    ViewSchForm = &blockDialog_;
    Select({1});
    dialog_.Channels = &List();
    dialog_.Meter = MeterObject(1);
    dialog_.FormShow();
    Prompts().Clear();
  }
  void TearDown() override {
    ViewSchForm = programs_;
    TGroupRun::TearDown();
  }
  int Count(const TEmuKey& key) {
    int n = 0;
    for (const auto& r : emuA_.Requests())
      n += r.frame.address == 1 && TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key;
    return n;
  }
  std::vector<int> Segments() {
    std::vector<int> numbers;
    for (const auto& r : emuA_.Requests())
      if (TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == GsmSegment)
        numbers.push_back(r.frame.data[0] | r.frame.data[1] << 8);
    return numbers;
  }
  zovemu::TEmuMeterState State() {
    zovemu::TEmuMeterState copy;
    emuA_.UpdateMeter(1, [&copy](zovemu::TEmuMeterState& s) { copy = s; });
    return copy;
  }
  QString Firmware(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 11 + 7) & 0xFF);
    const QString path = dir_.filePath(QStringLiteral("modem.dwl"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file_ = bytes;
    return path;
  }
  void ChooseBlock(const char* size) {
    hand_.Then([this, size](QDialog& shown) {
      blockDialog_.SendBlockComboBox->setCurrentIndex(
          blockDialog_.SendBlockComboBox->findText(QLatin1String(size)));
      QTest::mouseClick(shown.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
  }

  TGSMForm dialog_;
  TViewSchForm blockDialog_;
  TViewSchForm* programs_ = nullptr;
  zovtest::TModalHand hand_;
  QTemporaryDir dir_;
  QByteArray file_;
};

TEST_F(GsmDialog, TheFiguresShowARefusedOneByItsNoteAndNoSessionWhenUnticked) {
  emuA_.UpdateMeter(1, [](zovemu::TEmuMeterState& s) {
    s.comm.gsmServiceCodes[0] = 20;
    s.comm.gsmService[6] = {0x39, 0x30, 0, 0};  // 12345
  });
  emuA_.ClearRequests();
  dialog_.QueryButton->click();
  EXPECT_EQ(dialog_.ValueLabels[0]->text(), QStringLiteral("Ошибка 20"));
  EXPECT_EQ(dialog_.ValueLabels[1]->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog_.ValueLabels[6]->text(), QStringLiteral("12345"));
  EXPECT_EQ(Count(OpenSessionKey), 0);
  EXPECT_TRUE(Prompts().Boxes().empty());
  // A new showing empties the figures; the tick stays.
  dialog_.CbOpenChannel->setChecked(true);
  dialog_.FormShow();
  EXPECT_TRUE(dialog_.ValueLabels[6]->text().isEmpty());
  EXPECT_TRUE(dialog_.CbOpenChannel->isChecked());
  dialog_.QueryButton->click();
  EXPECT_EQ(Count(OpenSessionKey), 1);
}

TEST_F(GsmDialog, FormattingIsSentAtOnceWithoutAQuestion) {
  dialog_.FormatMemButton->click();
  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_EQ(State().setup.gsmMemoryCommands, 1);
}

TEST_F(GsmDialog, AReplacementBrokenAtBlock7ResumesInTheSameShowingOnly) {
  const QString path = Firmware(3000);  // 12 blocks of 256
  dialog_.CbOpenChannel->setChecked(true);
  TEmuMatch block7 = TEmuMatch::Op(37, 10, 10).Prefix({7, 0});
  emuA_.AddRule(block7, {TEmuReply::Answer(15)});
  ChooseBlock("256");
  Prompts().QueueFile(path);
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // "Счетчик вернул ошибку"
  dialog_.Button1->click();
  EXPECT_EQ(dialog_.GsmResumeBlock, 7);
  Prompts().Clear();
  emuA_.ClearRequests();
  Prompts().QueueAnswer(TPromptAnswer::Yes);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  dialog_.Button1->click();
  ASSERT_EQ(Prompts().Boxes().size(), 2u);
  EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Смена ПО GSM модема"));
  EXPECT_EQ(Prompts().Boxes()[1].text,
            QStringLiteral("Файл программы записан в модем счетчика!\r\nНачался процесс перепрошивки!"));
  EXPECT_EQ(Count(GsmLoad), 0);
  EXPECT_EQ(Segments(), (std::vector<int>{7, 8, 9, 10, 11}));
  const auto image = State().setup.gsmFirmware.image;
  EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())) ==
              FrameFirmwareImage(file_));

  // Broken again, then the dialog is closed and shown anew: no question, a new replacement.
  emuA_.AddRule(block7, {TEmuReply::Answer(15)});
  ChooseBlock("256");
  Prompts().Clear();
  Prompts().QueueFile(path);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  dialog_.Button1->click();
  ASSERT_EQ(dialog_.GsmResumeBlock, 7);
  dialog_.FormShow();
  Prompts().Clear();
  hand_.Then([](QDialog& shown) {
    QTest::mouseClick(shown.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  });
  dialog_.Button1->click();
  EXPECT_TRUE(Prompts().Boxes().empty());
}

}  // namespace

}  // namespace gsmpropformtest
