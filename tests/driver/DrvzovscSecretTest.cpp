// Secret bytes of a request (a session password, a new password) reach the meter but neither log:
// every dump of the wrapped frame shows "**" for the wire bytes that carry them, through SLIP
// escapes and through the hexadecimal text of both CAN converter types, and for its check bytes,
// which a guess of the secret could be tried against. A frame without a secret keeps its check sum.

#include "driver/DriverLineKit.h"
#include "support/CanConverterEmulator.h"
#include "support/LogSecrets.h"

namespace drvtest {
namespace drvzovscsecrettest {

namespace {

// Holds both SLIP specials, so that escaped secret bytes must be hidden too.
const TEmuBytes Password = {0xC0, 0xDB, 'Z', 'q', '9', '#', 'S', 'x'};

QString Hex(std::uint8_t byte) {
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

/// The groups read back as bytes, "**" as '*': what a CAN converter's text looked like.
QByteArray GroupText(const QStringList& groups) {
  QByteArray text;
  for (const QString& group : groups)
    text += group == QStringLiteral("**") ? '*' : char(group.toInt(nullptr, 16));
  return text;
}

struct TSecretCase {
  const char* name;
  int kind;
  ECanLineType canType;
  bool packet;  // the secret travels in a zov_c packet (TransactRaw)
};
void PrintTo(const TSecretCase& c, std::ostream* out) {
  *out << c.name;
}

class SecretBytes : public TDriverTest, public ::testing::WithParamInterface<TSecretCase> {
 protected:
  SecretBytes() : emu_(GetParam().kind == TDrvZOVSC::CanChannel ? TEmuMedium::Can : TEmuMedium::Slip) {
    emu_.AddMeter(MeterAddress);
    emu_.UpdateMeter(MeterAddress, [](TEmuMeterState& meter) { meter.passwords[1] = Password; });
  }

  TMeterEmulator emu_;
};

TEST_P(SecretBytes, NeverReachALog) {
  const TSecretCase& c = GetParam();
  std::unique_ptr<TEmuPtyLine> pty;
  std::unique_ptr<TCanConverterEmulator> converter;
  if (c.kind == TDrvZOVSC::CanChannel) {
    converter = std::make_unique<TCanConverterEmulator>(emu_, c.canType);
    UseSerial(c.kind, converter->Path(), 69);
    Driver().SetCanConverterType(static_cast<int>(c.canType));
  } else {
    pty = std::make_unique<TEmuPtyLine>(emu_);
    UseSerial(c.kind, pty->SlavePath(), 69);
  }
  Driver().SetLogLevel(2);
  Driver().Attempts = 1;
  Driver().SetActive(true);
  ASSERT_TRUE(Driver().IsActive());

  TEmuBytes data = {1};
  data.insert(data.end(), Password.begin(), Password.end());
  QByteArray answer;  // the session open's answer as the driver unwrapped it
  if (c.packet) {
    const TEmuBytes query = EmuBuildPacketQuery(MeterAddress, 7, 1, 6, 1, Password);
    std::string error;
    answer = QByteArray::fromStdString(Driver().TransactRaw(
        false, std::string(query.begin(), query.end()), QStringLiteral("Пакет с паролем"), error, {{9, 8}}));
  } else {
    EXPECT_EQ(Ask(MeterAddress, 7, 1, 6, data, 1, {{1, 8}}), 0) << message_.toStdString();
    answer = answer_;
  }
  ASSERT_GE(answer.size(), 3);
  // The meter got the real password.
  ASSERT_EQ(emu_.RequestCount(), 1u);
  const TEmuBytes got = emu_.Requests()[0].frame.data;
  ASSERT_GE(got.size(), Password.size());
  EXPECT_TRUE(std::equal(Password.begin(), Password.end(), got.end() - static_cast<long>(Password.size())));
  Driver().SetActive(false);

  const QByteArray log = Logs();
  ASSERT_TRUE(log.contains("--> Отправка"));  // the serial log was written too
  const QStringList groups = zovtest::DumpedByteGroups(log);
  ASSERT_FALSE(groups.isEmpty());
  EXPECT_TRUE(groups.contains(QStringLiteral("**")));
  // As text, and as hex in the dumps any two neighbouring secret bytes (SLIP escapes included).
  const QByteArray secret(reinterpret_cast<const char*>(Password.data()), static_cast<int>(Password.size()));
  EXPECT_EQ(zovtest::LeakedSecrets(log, {secret, QByteArrayLiteral("Zq9#Sx")}, 2), QStringList());
  // For a converter, also as the hexadecimal text of its lines.
  const QString joined = groups.join(QLatin1Char(' '));
  const QByteArray text = GroupText(groups);
  for (std::size_t i = 0; i + 1 < Password.size(); ++i) {
    const QByteArray pair = (Hex(Password[i]) + Hex(Password[i + 1])).toLatin1();
    EXPECT_FALSE(text.contains(pair)) << pair.toStdString();
  }
  for (const char* escaped : {"DB DC DB DD", "DB DD 5A"})
    EXPECT_FALSE(joined.contains(QLatin1String(escaped)));
  // Both logs: the request's check bytes are masked with the password in every dump of it.
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {secret});
  // The answer carries no secret: its check sum stays in the driver's dump of it (a packet from a
  // converter is handed on with its answer flag and check sum sealed anew, so not as dumped).
  if (!(c.packet && c.kind == TDrvZOVSC::CanChannel)) {
    EXPECT_TRUE(joined.contains(zovtest::HexRun(answer, int(answer.size()) - 3))) << joined.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, SecretBytes,
    ::testing::Values(TSecretCase{"Rs485", TDrvZOVSC::Rs485Channel, ECanLineType::Mp, false},
                      TSecretCase{"Optical", TDrvZOVSC::OpticalChannel, ECanLineType::Mp, false},
                      TSecretCase{"CanMp", TDrvZOVSC::CanChannel, ECanLineType::Mp, false},
                      TSecretCase{"CanIcpcon", TDrvZOVSC::CanChannel, ECanLineType::Icpcon, false},
                      TSecretCase{"PacketRs485", TDrvZOVSC::Rs485Channel, ECanLineType::Mp, true},
                      TSecretCase{"PacketCanIcpcon", TDrvZOVSC::CanChannel, ECanLineType::Icpcon, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace drvzovscsecrettest
}  // namespace drvtest
