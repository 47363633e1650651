// The whole program, offscreen, with zov-meter-emulator (one family-2 meter) on a pseudo-terminal, in
// the reprogramming mode: "ПО счетчика" -> "Смена ПО счетчика..." with a block size and a .bin chosen
// as the user chooses them. The meter gets the framed file, block after block, and accepts it by its
// own length and CRC check when told to start flashing, which happens once; the success box shows and
// what was read from the meter is forgotten. The emulator's request lines (--verbose) are what the
// meter got.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <map>

#include "EmulatorProgramKit.h"
#include "driver/FirmwareSegments.h"
#include "model/Schzovsc.h"

namespace firmwareendtoendtest {

namespace {

using zovtest::Child;
using zovtest::Prompts;

constexpr int Com = 46;

struct TSentRequest {
  int classId = 0, object = 0, operation = 0;
  QByteArray data;
};

class FirmwareEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  /// Every request line the emulator wrote to stderr so far, with its data bytes; waits until
  /// `enough` holds for them (the last lines may still be on their way), at most ten seconds.
  std::vector<TSentRequest> Requests(const std::function<bool(const std::vector<TSentRequest>&)>& enough) {
    std::vector<TSentRequest> requests;
    for (int round = 0; round < 100; ++round) {
      log_ += emulator_.readAllStandardError();
      requests.clear();
      for (const QByteArray& line : log_.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const qsizetype at = words.indexOf("class");
        const qsizetype data = words.indexOf("data");
        if (!line.startsWith("connection ") || at < 0 || data < at + 5) continue;
        TSentRequest request{words[at + 1].toInt(), words[at + 3].toInt(), words[at + 5].toInt(), {}};
        for (qsizetype i = data + 1; i < words.size(); ++i)
          request.data.append(static_cast<char>(words[i].toInt(nullptr, 16)));
        requests.push_back(request);
      }
      if (enough(requests)) break;
      emulator_.waitForReadyRead(100);
    }
    return requests;
  }

  QByteArray log_;
};

int Count(const std::vector<TSentRequest>& requests, int classId, int object, int operation) {
  int n = 0;
  for (const TSentRequest& r : requests)
    n += r.classId == classId && r.object == object && r.operation == operation;
  return n;
}

TEST_F(FirmwareEndToEnd, AChangeWritesTheFramedFileIntoTheMeterWhichFlashesOnce) {
  ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {"--verbose", "--family", "1:2"}));
  ASSERT_NO_FATAL_FAILURE(EnterReprogrammingMode());
  QTemporaryDir dir;
  QByteArray file(3000, '\0');
  for (int i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  const QString path = dir.filePath(QStringLiteral("meter.bin"));
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
  }
  const auto user = [&](TMainForm& form) {
    ASSERT_TRUE(form.ChannelList.ReprogrammingMode);
    QTreeWidgetItem* node = AddMeterByAddress(form);
    ASSERT_NE(node, nullptr);
    form.TreeViewMain->SelectItem(node);
    auto* meter = static_cast<TSchZovSc*>(TTreeViewMain::ItemData(node));
    ASSERT_NE(meter, nullptr);
    ASSERT_TRUE(form.mnCounterProg->menuAction()->isVisible());
    QAction* change = nullptr;
    for (QAction* action : form.mnCounterProg->actions())
      if (action->text() == QStringLiteral("Смена ПО счетчика...")) change = action;
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(change->isEnabled());

    Prompts().Clear();
    modals_.Then([](QDialog& d) {
      auto* sizes = Child<QComboBox>(d, "SendBlockComboBox");
      sizes->setCurrentIndex(sizes->findText(QStringLiteral("1024")));
      Child<QPushButton>(d, "OkButton")->click();
    });
    Prompts().QueueFile(path);
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    change->trigger();
    ASSERT_EQ(Prompts().Boxes().size(), 1u);
    EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Смена ПО"));
    EXPECT_EQ(Prompts().Boxes()[0].text,
              QStringLiteral("Файл программы записан в счетчик!\r\nНачался процесс перепрошивки счетчика!"));
    EXPECT_TRUE(meter->DevInfo.IsEmpty()) << "what identification read is forgotten";

    const auto requests =
        Requests([](const std::vector<TSentRequest>& r) { return Count(r, 11, 1, 12) > 0; });
    EXPECT_EQ(Count(requests, 11, 1, 9), 1) << "one start of the transfer";
    EXPECT_EQ(Count(requests, 11, 1, 12), 1) << "one start of flashing";
    std::map<int, QByteArray> blocks;
    for (const TSentRequest& r : requests)
      if (r.classId == 11 && r.object == 1 && r.operation == 10 && r.data.size() >= 2)
        blocks[static_cast<std::uint8_t>(r.data[0]) | static_cast<std::uint8_t>(r.data[1]) << 8] =
            r.data.mid(2);
    QByteArray image;
    std::vector<int> numbers;
    for (const auto& [number, bytes] : blocks) {
      numbers.push_back(number);
      image += bytes;
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2})) << "3008 bytes in blocks of 1024";
    EXPECT_TRUE(image == FrameFirmwareImage(file));
    form.ChannelList.CloseAllChannels();
  };
  ASSERT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace firmwareendtoendtest
