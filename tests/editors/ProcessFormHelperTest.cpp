// The progress run of a dialog's exchange ends however its scope is left, a thrown error included.

#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>

#include "editors/ProcessFormHelper.h"
#include "model/AllchannelsKit.h"

namespace processformhelpertest {

namespace {

using TProcessFormHelperTest = modeltest::TChannelListTest;

TEST_F(TProcessFormHelperTest, StepsCountFromStartAndTheRunEndsEvenOnAThrow) {
  QWidget owner;
  EXPECT_THROW(
      {
        process_form_helper run(&list_, &owner);
        run.start(QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 4);
        EXPECT_TRUE(progress_.Visible());
        EXPECT_FALSE(progress_.OwnerEnabled()) << "the owner is off while the run goes on";
        run.step(QStringLiteral("Чтение конфигурации modbus ТС"));
        run.step(QStringLiteral("Чтение состояний modbus ТС"));
        EXPECT_EQ(run.steps(), 2);
        EXPECT_EQ(progress_.Text(), QStringLiteral("Чтение состояний modbus ТС"));
        EXPECT_DOUBLE_EQ(progress_.Position(), 2);
        run.start(QStringLiteral("c"), QStringLiteral("t"), 1);
        EXPECT_EQ(run.steps(), 0);
        throw std::runtime_error("line lost");
      },
      std::runtime_error);
  EXPECT_FALSE(progress_.Visible());
  EXPECT_TRUE(progress_.OwnerEnabled());
  EXPECT_DOUBLE_EQ(progress_.Position(), 0);
}

TEST(TProcessFormHelperAlone, WithoutAChannelListNothingHappens) {
  QWidget owner;
  process_form_helper run(nullptr, &owner);
  run.start(QStringLiteral("c"), QStringLiteral("t"), 2);
  run.step(QStringLiteral("s"));
  EXPECT_EQ(run.steps(), 0);
}

}  // namespace

}  // namespace processformhelpertest
