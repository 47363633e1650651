// A line that never falls quiet: junk before any frame, a frame that starts and never ends, a
// stream of END bytes, an endless frame. However the bytes come, a transaction ends on its own
// within attempts × (answer time-out + gap) with "no answer" or "bad frame", and what it collected
// is never longer than the longest frame a meter can send.

#include <unistd.h>

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <memory>

#include "driver/DriverLineKit.h"
#include "support/PtyPair.h"

namespace drvtest {
namespace drvzovscnoisetest {

namespace {

using TSteady = std::chrono::steady_clock;

enum class TNoise {
  SlowJunk,        // a byte that is no END every 20 ms
  SlowFrameStart,  // an END, then a byte that is no END every 20 ms
  EndStream,       // END bytes as fast as the line takes them
  EndlessFrame,    // an END, then bytes that are no END as fast as the line takes them
};

struct TNoiseCase {
  const char* name;
  TLineKind line;
  TNoise noise;
  int result;
};

void PrintTo(const TNoiseCase& c, std::ostream* out) { *out << c.name; }

constexpr char End = static_cast<char>(0xC0);
constexpr int Attempts = 2;
constexpr int Gap = ShortTa / 3;
/// The longest sound exchange: each attempt's wait ends one gap after its time-out at the latest.
constexpr int Sound = Attempts * (ShortTa + Gap);
/// Far beyond any sound end of the exchange, however busy the machine: only a wait that noise
/// keeps alive gets here.
constexpr int Rescue = 20 * Sound;
/// The longest SLIP text of a frame whose 13-bit length word is full, and one byte over it.
constexpr qsizetype LongestSlipText = 2 * (0x1FFF + 3) + 2;

class NoiseTable : public TDriverTest, public ::testing::WithParamInterface<TNoiseCase> {
 protected:
  void SetUp() override {
    Driver().Attempts = Attempts;
    Driver().SetLogLevel(1);
    if (GetParam().line == TLineKind::Tcp) {
      ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
      Driver().SetChannelType(TDrvZOVSC::EthernetChannel);
      Driver().Port = server_.serverPort();
      Driver().SetActive(true);
      ASSERT_TRUE(PumpUntil([this] { return server_.hasPendingConnections(); }));
      peer_.reset(server_.nextPendingConnection());
      write_ = [this](const QByteArray& bytes) {
        peer_->write(bytes);
        peer_->flush();
      };
      QObject::connect(peer_.get(), &QTcpSocket::readyRead, [this] { OnRequest(peer_->readAll()); });
    } else {
      UseSerial(TDrvZOVSC::Rs485Channel, pty_.SlavePath().toStdString(), 66);
      Driver().SetActive(true);
      write_ = [this](const QByteArray& bytes) { pty_.Write(bytes); };
      requests_ = std::make_unique<QSocketNotifier>(pty_.MasterFd(), QSocketNotifier::Read);
      QObject::connect(requests_.get(), &QSocketNotifier::activated, [this] {
        char bytes[4096];
        const ssize_t got = ::read(pty_.MasterFd(), bytes, sizeof bytes);
        if (got > 0) OnRequest(QByteArray(bytes, qsizetype(got)));
      });
    }
    ASSERT_TRUE(Driver().IsActive());
  }

  /// The peer starts its noise; it runs from the driver's waits, as the line's bytes would. A
  /// frame that never ends opens anew at each request, so that every attempt meets it.
  void StartNoise(TNoise noise) {
    const bool slow = noise == TNoise::SlowJunk || noise == TNoise::SlowFrameStart;
    opensFrame_ = noise == TNoise::SlowFrameStart || noise == TNoise::EndlessFrame;
    const QByteArray chunk(slow ? 1 : 512, noise == TNoise::EndStream ? End : '\x55');
    QObject::connect(&noise_, &QTimer::timeout, [this, chunk] { write_(chunk); });
    noise_.start(slow ? 20 : 1);
  }

  /// Bytes of the driver's requests have come: a frame opens and ends with END.
  void OnRequest(const QByteArray& bytes) {
    requestEnds_ += bytes.count(End);
    if (opensFrame_ && noise_.isActive()) write_(QByteArray(1, End));
  }
  /// The requests the driver sent so far.
  int Requests() const { return requestEnds_ / 2; }

  zovtest::TPtyPair pty_;
  QTcpServer server_;
  std::unique_ptr<QTcpSocket> peer_;
  std::function<void(const QByteArray&)> write_;
  std::unique_ptr<QSocketNotifier> requests_;
  bool opensFrame_ = false;
  int requestEnds_ = 0;
  QTimer noise_;
};

TEST_P(NoiseTable, TransactionEndsOnItsOwnWithinItsTimeOuts) {
  const TNoiseCase& c = GetParam();
  StartNoise(c.noise);
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [this] { Driver().Cancel(); });
  rescue.start(Rescue);

  const auto start = TSteady::now();
  const int result = Ask(MeterAddress, 2, 1, 1);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(TSteady::now() - start).count();
  rescue.stop();
  noise_.stop();

  EXPECT_EQ(result, c.result) << message_.toStdString();
  // Each attempt's wait ends by its own deadline, one gap after its time-out at the latest: the
  // rescue above never came (the result would say cancelled), and no attempt was added.
  EXPECT_EQ(Requests(), Attempts);
  // Hang check only, ten times the longest sound exchange: on the real clock, since the line never
  // falls quiet and a test clock would never move (the driver's pauses and the timer's delivery
  // come on top of the waits, and a busy machine stretches them).
  EXPECT_LT(elapsed, 10 * Sound) << "hang check";
  EXPECT_LE(answer_.size(), LongestSlipText + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NoiseTable,
    ::testing::Values(TNoiseCase{"PtySlowJunk", TLineKind::Pty, TNoise::SlowJunk, 14},
                      TNoiseCase{"TcpSlowJunk", TLineKind::Tcp, TNoise::SlowJunk, 14},
                      TNoiseCase{"PtySlowFrameStart", TLineKind::Pty, TNoise::SlowFrameStart, 18},
                      TNoiseCase{"TcpSlowFrameStart", TLineKind::Tcp, TNoise::SlowFrameStart, 18},
                      TNoiseCase{"PtyEndStream", TLineKind::Pty, TNoise::EndStream, 18},
                      TNoiseCase{"TcpEndStream", TLineKind::Tcp, TNoise::EndStream, 18},
                      TNoiseCase{"PtyEndlessFrame", TLineKind::Pty, TNoise::EndlessFrame, 18},
                      TNoiseCase{"TcpEndlessFrame", TLineKind::Tcp, TNoise::EndlessFrame, 18}),
    [](const ::testing::TestParamInfo<TNoiseCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace drvzovscnoisetest
}  // namespace drvtest
