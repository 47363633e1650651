// A GSM settings read inside a session, with the driver log and the serial-port log at level 2,
// leaves neither the session password nor the GPRS password in either file, as text or as a run of
// dumped bytes, while both reached their destination.

#include "SchzovscCommKit.h"
#include "support/LogSecrets.h"

namespace commtest {
namespace schzovsccommlogtest {

namespace {

const QString SessionPassword = QStringLiteral("S^q~7}|k");

class GsmLogs : public TCommLine {
 protected:
  GsmLogs() : TCommLine({.logLevel = 2}) {}
};

TEST_F(GsmLogs, NeitherTheSessionNorTheGprsPasswordIsLogged) {
  line_.Meter([](TEmuMeterState& m) {
    FillGsmModule(m);
    m.passwords[1] = meterline::PasswordBytes(SessionPassword);
  });
  meter_.HasChannelParams = 1;
  meter_.FirmwareMajor = 1;
  meter_.Password = SessionPassword;
  meter_.AccessLevel = 1;
  ASSERT_EQ(meter_.OpenSessionQuiet(error_), 0) << error_.toStdString();
  ASSERT_TRUE(meter_.ReadGsmSettings(error_)) << error_.toStdString();
  ASSERT_EQ(meter_.CloseSessionQuiet(error_), 0) << error_.toStdString();
  EXPECT_EQ(meter_.GsmParams.InternetPassword, GprsPassword);
  line_.Close();

  // What is not secret is dumped and found: the GPRS login of the module's answer.
  zovtest::ExpectLineLogsKeepSecrets(line_.HomePath(), {SessionPassword.toLatin1(), GprsPassword.toLatin1()},
                                     QByteArrayLiteral("gprs-user"));
}

}  // namespace

}  // namespace schzovsccommlogtest
}  // namespace commtest
