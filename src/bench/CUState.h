#pragma once
// The ЦУ6804М installation's driver. Toward the bench it only presses keys (one byte per key, a
// pause after each); from the bench come zero-terminated messages typed by their first byte that
// report the set values, the lamps, the phases, the power mode and the text on the eight-character
// display. The driver keeps an image of the bench (the bench state) and decodes the display into a
// screen state, an error number and the per-place test results, and its operations press keys and
// wait until that image shows what they expect.
//
// Bench texts are Windows-1251 bytes compared byte for byte; they are decoded only for the log.
// Everything runs on the user-interface thread.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "model/CUManage.h"

class TSchZovSc;

/// A display code of the bench and the character it stands for.
struct T7CodASCII {
  std::uint8_t Code;
  std::uint8_t Char;
};

/// The display-code table; a code not in it passes through unchanged.
class TCUSybmCon {
 public:
  TCUSybmCon();
  std::uint8_t Translate(std::uint8_t code) const;
  const std::vector<T7CodASCII>& Pairs() const { return pairs_; }

 private:
  std::vector<T7CodASCII> pairs_;
};

class TCUState final : public TCUManage {
 public:
  /// The pause after each key: the bench takes a key at a time.
  static constexpr int KeyPauseMs = 500;
  /// The bench's keys as the bytes sent.
  enum TKey : std::uint8_t {
    KeyU = 64,
    KeyI = 67,
    KeySync = 70,
    KeyReset = 62,
    KeyPR = 60,
    KeyZB = 63,
    KeyEnter = 61,
    KeyPoint = 58,
    KeyMinus = 59,
  };

  TCUState();
  ~TCUState() override;

  bool Activate(QString& error) override;
  bool Deactivate(QString& error) override;
  bool Reset(QString& error) override;
  bool SoftReset(QString& error) override;
  bool Prepare(QString& error) override;

  // ---- The link ----

  /// The port's receive callback: frames the chunk's bytes into messages.
  void OnReceive(ZVCOM::TComDriver* port, const std::uint8_t* bytes, std::int32_t count);
  /// One complete message without its zero byte; display codes are translated in place.
  void ParseMessage(std::uint8_t* message, std::int32_t length);
  /// Decodes one translated display text into the bench state.
  void ParseDisplay(const QByteArray& text);
  /// A number as the bench shows it ("." or ",", blanks 160 around); false leaves `value` alone.
  static bool ParseBenchNumber(const QByteArray& text, double& value);

  // ---- The operations ----

  bool SendChars(const QByteArray& text, QString& error);
  bool SendKey(std::uint8_t key, QString& error);
  bool SendBytes(const std::uint8_t* bytes, std::int32_t count);
  /// The keys of a value: three significant digits, then ВВ; the point and minus as their keys.
  static QByteArray NumberToKeys(double value);
  bool WaitForState(int state, int ms);
  bool WaitForPlaceState(int state, int place, int ms);
  bool SetVoltage(QString& error, double volts, double percent);
  bool SetCurrent(QString& error, double amperes, double percent);
  bool SetPhases(std::uint8_t mask);
  bool SetPowerFactor(int loadKind, int timeChoice, double factor, bool extraEnter, QString& error);
  /// This bench has no frequency setting: nothing is sent, always false.
  bool SetFrequency(double frequency);
  bool SetMeterConstant(int seconds, QString& error, double constant);
  bool ReadPower(double& power);
  bool ReadMeterError(const TSchZovSc* meter, double& error, int ms);
  bool ReadStartCurrentResult(const TSchZovSc* meter, std::uint8_t& pass, int ms);
  bool ReadNoCreepResult(const TSchZovSc* meter, std::uint8_t& pass, int ms);
  /// After a pause of 1000 ms the next number on the display counts as a new power reading.
  void MarkPowerScreen();
  /// After a pause of 1000 ms the screen state becomes the time prompt's (17).
  void MarkTimeScreen();
  bool IsError() const { return ErrorNum != 0; }

  // ---- The bench state ----

  QByteArray RecvBuffer;
  /// The most bytes one message of the bench may have before its ending zero; far above the longest.
  static constexpr qsizetype MaxMessageLength = 1024;
  double Voltage = 0;
  double VoltPrc = 0;
  double Current = 0;
  double CurrPrc = 0;
  double KPwr = 0;
  int LoadKind = 2;  // 0 inductive (L), 1 capacitive (C), 2 unknown
  double Freq = 0;
  QByteArray InfText;
  std::uint8_t LedState = 255;
  std::uint8_t PhaseState = 255;  // a phase is on when its bit is 0
  std::uint8_t PowerMode = 0;
  bool Reactive = true;
  double Power = 0;
  /// What the display shows; UnknownScreen after a reset and after an entry that did not finish.
  int ScreenState = UnknownScreen;
  static constexpr int UnknownScreen = 0;
  std::array<int, 3> PlaceState{};
  std::array<std::uint8_t, 3> PlacePass{};
  std::array<double, 3> PlaceError{};
  int ErrorNum = 0;
  bool ErrorSeen = false;
  /// The known display words and their codes.
  std::map<QByteArray, int> DisplayWords;
  /// Called after every message, inside the receive path: it must not start a bench wait.
  std::function<void()> OnStateChange;

  const TCUSybmCon& Symbols() const { return symbols_; }

 private:
  /// Received chunks a key's send discarded: framed without decoding, so that a message that
  /// lost bytes is dropped whole and the next one starts clean.
  void OnDroppedBytes(const std::uint8_t* bytes, std::int32_t count);
  bool SetEntry(QString& error, std::uint8_t key, int entryState, int valueState, int endState, double value,
                double percent, const QString& doneText);
  /// The place of a bound meter: its last position in the bound list, -1 when it has none.
  int PlaceOf(const TSchZovSc* meter) const;
  bool ReadPlaceResult(const TSchZovSc* meter, int placeState, std::uint8_t& pass, int ms);
  void LogNumber(const QString& caption, const QByteArray& payload, double& field);

  TCUSybmCon symbols_;
  bool recvDamaged_ = false;  // the message in RecvBuffer lost bytes to a send
};
