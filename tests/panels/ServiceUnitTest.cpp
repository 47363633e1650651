// The service dialog against the meter emulator: a register read logged with its name and number,
// a float register written from either separator, a number refused before anything is sent, the
// system level refused (no line), and the log kept from one opening to the next.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "panels/PropSchCommandKit.h"

namespace serviceunittest {

namespace {

using paneltest::CloseKey;
using paneltest::OpenKey;
using zovemu::TEmuKey;

class ServiceLine : public paneltest::TPropSchCommands {
 protected:
  ServiceLine() {
    service_.AllChannels = &list_;
    Meter()->AccessLevel = 2;
  }
  QStringList Lines() const {
    return service_.Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  std::uint32_t Register(int number) const {
    return emu_.Meter(modeltest::Meter)->setup.ade[static_cast<std::size_t>(number)];
  }
};

TEST_F(ServiceLine, AReadIsLoggedWithTheRegistersNameAndNumber) {
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) { m.setup.ade[1] = 0xFFFFFFFF; });
  service_.ADEAdr->setCurrentIndex(0);
  service_.ReadAdeButton->click();
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("AWATTHR  (индекс 1) = -1  ["))) << lines[0].toStdString();
  EXPECT_EQ(Keys(), (std::vector<TEmuKey>{OpenKey, TEmuKey{10, 1, 1}, CloseKey}));
  EXPECT_TRUE(service_.ReadAdeButton->isEnabled());
}

TEST_F(ServiceLine, WritesSendTheRegistersBitsAndRefuseWhatHasNone) {
  const struct {
    const char* name;
    int item;
    QString typed;
    bool sent;
    std::uint32_t value;
  } cases[] = {
      {"float with a comma", 75, QStringLiteral("1,5"), true, 0x3FC00000u},
      {"float with a point", 76, QStringLiteral("1.5"), true, 0x3FC00000u},
      {"integer -1", 2, QStringLiteral("-1"), true, 0xFFFFFFFFu},
      {"1e20 into an integer register", 2, QStringLiteral("1e20"), false, 0},
      {"1e39 into register 129", 75, QStringLiteral("1e39"), false, 0},
      {"hexadecimal", 2, QStringLiteral("0x10"), false, 0},
      {"empty", 2, QString(), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    service_.Memo1->clear();
    const int number = AdeRegisterNumberOfItem(c.item);
    emu_.UpdateMeter(modeltest::Meter, [&](zovemu::TEmuMeterState& m) { m.setup.ade[number] = 0x12345678; });
    service_.ADEAdr->setCurrentIndex(c.item);
    service_.ValADEIntEdit->setText(c.typed);
    if (!c.sent) ExpectBox();
    service_.SetAdeButton->click();
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    if (c.sent) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(Register(number), c.value);
      ASSERT_EQ(Lines().size(), 1);
      EXPECT_TRUE(Lines()[0].startsWith(QStringLiteral("Запись ") + service_.ADEAdr->currentText() +
                                        QLatin1Char('=') + c.typed + QStringLiteral(" успешно завершена! ")));
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка перевода формата данных"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Неверно задано число :") + c.typed);
    EXPECT_TRUE(emu_.Requests().empty());
    EXPECT_EQ(Register(number), 0x12345678u);
    EXPECT_TRUE(Lines().isEmpty());
  }
}

TEST_F(ServiceLine, BelowTheSystemLevelNothingIsSentOrLogged) {
  Meter()->AccessLevel = 1;
  prompt_.QueueAnswer(TPromptAnswer::Cancel);
  service_.ReadAdeButton->click();
  EXPECT_EQ(prompt_.Boxes().size(), 1u);
  prompt_.Clear();
  EXPECT_TRUE(emu_.Requests().empty());
  EXPECT_TRUE(Lines().isEmpty());
  EXPECT_TRUE(RunEnded());
}

TEST_F(ServiceLine, TheLogIsKeptFromOneOpeningToTheNext) {
  list_.TechnologicalMode = true;
  Query();
  for (int opening = 1; opening <= 2; ++opening) {
    hand_.Then([](QDialog& d) {
      static_cast<TServiceForm&>(d).ReadAdeButton->click();
      d.reject();
    });
    panel_.ServiceButton->click();
    EXPECT_EQ(Lines().size(), opening);
  }
}

}  // namespace

}  // namespace serviceunittest
