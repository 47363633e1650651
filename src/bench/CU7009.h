#pragma once
// The ЦУ7009 installation's driver. The installation has two devices on their own serial ports: the
// ЦУ7006 source, which sets the outputs and carries the error-measuring units (one per meter place),
// and the ЦУ7008 reference wattmeter. The source takes one fixed 54-character command, written field
// by field through the sender thread, each field framed by DTR; it answers a unit's read request
// with 54 bytes. The wattmeter echoes every token and answers a read with little-endian values.
//
// Every operation runs on the user-interface thread. The receive handlers run there too, during
// the driver's pumping waits, so the reply buffers and flags need no lock. The 30 ms and 35 ms
// pauses around a field are plain sleeps: no event is handled while a command is written.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "model/CUManage.h"

class TCU7009 final : public TCUManage {
 public:
  TCU7009();
  ~TCU7009() override;

  bool Activate(QString& error) override;
  bool Deactivate(QString& error) override;
  bool Reset(QString& error) override;
  bool SoftReset(QString& error) override;
  bool Prepare(QString& error) override;

  // ---- What the bench form sets before a run ----

  /// The ЦУ7008's port (the ЦУ7006 is the base's Com).
  ZVCOM::TComDriver Wattmeter{false};
  /// Sets a port's number, closing the port first when the number changes.
  void SetSourcePort(std::int32_t number);
  void SetWattmeterPort(std::int32_t number);
  /// A speed box's item: 0 is 2400 Bd, 1 is 9600 Bd.
  void SetSourceSpeedItem(int item);
  void SetWattmeterSpeedItem(int item);
  /// The ЦУ7006 is the newer 100 A model.
  void SetNewSource(bool on) { newSource_ = on; }
  bool IsNewSource() const { return newSource_; }

  void ForgetWattmeterCalibration() { lastCalibrationMs_.reset(); }
  /// Fixed notation with '.' as the decimal point whatever the program's separator.
  static QString FormatFixedDot(int decimals, double value);

  void OnSourceReceive(ZVCOM::TComDriver* port, const std::uint8_t* bytes, std::int32_t count);
  void OnWattmeterReceive(ZVCOM::TComDriver* port, const std::uint8_t* bytes, std::int32_t count);

  // ---- The ЦУ7006 source ----

  /// The text added before a field's text when a value does not fit its slot of the command.
  static const QString FieldDoesNotFitText;
  bool SendSourceCommand(int number, std::uint8_t mask, bool flag, double volts, double amps, double frequency,
                         double angle, char energy, char unitMode, int first, int second, int third,
                         double last, QString& error);
  bool SendSourceField(const QByteArray& field, QString& error);
  bool SetSourceOutputs(int kind, std::uint8_t mask, double volts, double amps, double angle, int first,
                        int second, int third, double last, QString& error);
  bool SetVoltageCurrent(int kind, std::uint8_t mask, double volts, double amps, double angle, QString& error);
  bool StopSource(QString& error);
  static double AngleFromPowerFactor(double factor, int kind, int loadKind);

  // ---- The error-measuring units ----

  bool ConfigureErrorUnits(int kind, char unitMode, int first, int second, int third, double last, QString& error);
  bool ReadErrorUnit(int place, int volts, int kind, char unitMode, int first, int second, int third, double last,
                     int& result, QString& error);
  /// True also when nothing was read (the error is then 9.999 and `noReading` is set); false only
  /// on a cancel.
  bool ReadUnitError(int place, int volts, int kind, char unitMode, int first, int second, int third, double last,
                     double& unitError, QString& error, bool* noReading = nullptr);
  /// The five result digits at the end of a 54-byte reply as an integer; false when they are not one.
  static bool ParseUnitResult(const QByteArray& reply, int& result);
  /// A unit's error result in percent: up to 1000 hundredths up, above it hundredths down.
  static double UnitErrorPercent(int result);
  bool ReadUnitTestResult(int place, int volts, int kind, char unitMode, int first, int second, int third,
                          double last, bool& passed, QString& error);

  // ---- The ЦУ7008 wattmeter ----

  bool ExchangeWattmeter(const QByteArray& token, QString& error);
  bool StartWattmeter(QString& error);
  bool SetWattmeterControlMode(QString& error);
  bool SetupWattmeter(int kind, QString& error, double volts, double amps);
  bool SetParTo7008(int kind, int& constant, double volts, double amps, int timeValue, std::uint8_t mask,
                    QString& error);
  double WattmeterVoltageRange(int kind, double volts) const;
  static double WattmeterCurrentRange(double amps);
  /// 0 read, 1 failed send or cancel, 2 time-out.
  int ReadWattmeterValues(double* values, int count, int timeoutSeconds, QString& error);
  /// Value k of a read answer (little-endian after the leading byte); the answer holds it.
  static double WattmeterValue(const QByteArray& answer, int k);
  bool ReadPhaseVoltages(std::array<double, 3>& values, QString& error);
  bool ReadPhaseCurrents(std::array<double, 3>& values, QString& error);
  bool SoftResetWattmeter(QString& error, bool raw);
  bool HardResetWattmeter(QString& error);
  /// The range tokens and the constant of a set-up.
  static QByteArray CurrentRangeToken(double range);
  static int WattmeterConstant(double voltageRange, double currentRange);
  static QByteArray PhaseToken(std::uint8_t mask);

  // ---- Test points ----

  /// On false, `powerShort` (when given) says whether the bench answered but never measured a power
  /// near the point's: the source did not take the point, which fails that point and not the bench.
  bool SetTestPoint(int kind, std::uint8_t mask, double volts, double amps, double angle, int& constant,
                    int meterConstant, int timeValue, int pulses, double errorLimit, std::array<double, 4>& powers,
                    QString& error, bool* powerShort = nullptr);
  bool WaitForTotalPower(std::array<double, 4>& powers, float threshold, QString& error, bool* powerShort = nullptr);
  /// The total power the point puts out: U * I * |cos| (|sin| for reactive kinds) of every phase that
  /// has both its voltage and its current.
  static double PointPower(int kind, std::uint8_t mask, double volts, double amps, double angle);
  static float PowerThreshold(int kind, std::uint8_t mask, double volts, double amps, double angle, bool newSource);

  // ---- State (read by tests and the verification) ----

  double LastCurrent() const { return lastCurrent_; }
  double LastVoltage() const { return lastVoltage_; }
  bool SourceReplyComplete() const { return sourceComplete_; }
  const QByteArray& SourceReply() const { return sourceReply_; }
  const QByteArray& WattmeterReply() const { return wattmeterReply_; }
  /// Sets the source-reply state as a read request does (tests of the receive path).
  void ExpectSourceReply();
  void ExpectWattmeterReply(std::int32_t length);

 private:
  /// The pause between two looks for an awaited reply of the units or of the wattmeter.
  static constexpr int ReadStepMs = 500;

  /// The command's fields in sending order; false with the text of the first that does not fit.
  bool BuildSourceFields(int number, std::uint8_t mask, bool flag, double volts, double amps, double frequency,
                         double angle, char energy, char unitMode, int first, int second, int third, double last,
                         std::vector<QByteArray>& fields, QString& bad);
  bool SetOutputs(int kind, std::uint8_t mask, double volts, double amps, double angle, char unitMode, int first,
                  int second, int third, double last, QString& error);
  bool SendWattmeterToken(const QByteArray& token, QString& error);
  bool WattmeterSteps(const std::vector<QByteArray>& tokens, QString& error);

  bool sourceComplete_ = true;
  bool wattmeterComplete_ = true;
  std::int32_t wattmeterExpected_ = 0;
  double lastCurrent_ = 0;
  double lastVoltage_ = 0;
  QByteArray sourceReply_;
  QByteArray wattmeterReply_;
  /// The clock's steady milliseconds of the last calibration token; empty: never (or forgotten).
  std::optional<std::int64_t> lastCalibrationMs_;
  bool newSource_ = false;
};
