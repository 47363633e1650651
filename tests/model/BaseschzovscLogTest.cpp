// Passwords never reach the logs: sessions opened through the meter object with the user's
// password, the program's default password and the service password, with the driver log and the
// serial-port log on, leave none of them in either file, as text or as a run of dumped bytes.

#include "BaseschzovscKit.h"
#include "support/LogSecrets.h"

namespace basesch {
namespace baseschzovsclogtest {

namespace {

using zovemu::TEmuMeterState;

// Characters that frames and log texts do not otherwise carry, so that no match is accidental.
const QString UserPassword = QStringLiteral("U~s|3{`q");
const QString DefaultPassword = QStringLiteral("D^f~4}|w");

class PasswordLogs : public TMeterObjectLine {
 protected:
  PasswordLogs() : TMeterObjectLine({.logLevel = 2}) {}
};

TEST_F(PasswordLogs, NoPasswordReachesTheDriverOrSerialLog) {
  const TDefaultAccessScope restore;
  ASSERT_TRUE(SetDefaultMeterAccess(DefaultPassword, 0));
  const QString servicePassword = GetServicePassword();
  line_.Meter([&](TEmuMeterState& m) {
    m.setup.params[1] = {5, 16};  // the work mode comes through the service registers
    m.setup.params[2] = IdentityBytes(0, 1, QStringLiteral("4800012345"));
    m.passwords[0] = PasswordBytes(DefaultPassword);
    m.passwords[1] = PasswordBytes(UserPassword);
    m.passwords[2] = PasswordBytes(servicePassword);
  });

  // A new meter opens with the default password, identifies itself (the service password at level
  // 2), then the user's own password replaces the default.
  TBaseSchZovSc meter;
  meter.Driver = &line_.Drv();
  meter.Address = MeterAddress;
  ASSERT_EQ(meter.Password, DefaultPassword);
  ASSERT_EQ(meter.Identify(message_, true, true, true), 0) << message_.toStdString();
  meter.Password = UserPassword;
  meter.AccessLevel = 1;
  ASSERT_EQ(meter.OpenSession(message_, true), 0) << message_.toStdString();
  ASSERT_EQ(meter.CloseSession(message_, true), 0) << message_.toStdString();
  // Each password reached the meter.
  EXPECT_EQ(Openings(), (std::vector<TEmuBytes>{OpenData(0, DefaultPassword), OpenData(2, servicePassword),
                                                OpenData(0, DefaultPassword), OpenData(1, UserPassword)}));
  line_.Close();

  // What is not secret is dumped and found: the factory number of the identity answer.
  zovtest::ExpectLineLogsKeepSecrets(
      line_.HomePath(), {UserPassword.toLatin1(), DefaultPassword.toLatin1(), servicePassword.toLatin1()},
      QByteArrayLiteral("480001"));
}

}  // namespace

}  // namespace baseschzovsclogtest
}  // namespace basesch
