#pragma once
// The meter driver of one communication channel: it opens the channel (a serial port, a CAN
// converter on a serial port, a TCP client, a TCP server port that GPRS meters connect to, a GSM
// or dial-up modem), sends framed requests to a meter address, waits for the answer while the
// window stays responsive, checks it and returns a driver result code with a readable text.
//
// Everything runs on the user-interface thread. Each wait runs a nested event loop that ends as
// soon as the answer is complete, the answer timer fires, the user cancels or the modem reports a
// dropped line; the driver runs one exchange at a time and refuses a second one that an event
// handler starts during a wait.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/ByteTextUtils.h"
#include "comm/LogFile.h"
#include "comm/TimerProc.h"
#include "driver/GprsRouter.h"
#include "driver/ModbusRtuRecords.h"
#include "protocol/CANConvertor.h"
#include "protocol/SLIPConvertor.h"
#include "protocol/SecretMask.h"
#include "protocol/SlipBytes.h"
#include "protocol/ZovTsTu.h"

class QObject;
class QTcpServer;
class QTcpSocket;
class QTimer;
class TComDriver;
class TPumpingWait;

/// Which bytes the answer check covers with the CRC.
enum class TCrcExtent {
  /// The classic frame's rule: from byte 0, or from byte 1 on a CAN converter channel, where a good
  /// answer then gets its answer flag set (the converter carries flags 2 in both directions).
  Channel,
  /// Every byte but the CRC on every channel, the frame left untouched: zov_c packets, whose own
  /// reader checks the same extent afterwards.
  WholeFrame,
};

/// The text of a socket error kind 0..6 (general, send, receive, connect, disconnect, accept,
/// lookup); any other kind gives "Неизвестная ошибка".
QString SocketErrorText(int kind);
/// The error kind 0..6 of a QAbstractSocket::SocketError value; 7 for an error none of the seven
/// describes.
int SocketErrorKind(int qtSocketError);

class TDrvZOVSC {
 public:
  /// Channel kinds.
  static constexpr int Rs485Channel = 0;
  static constexpr int OpticalChannel = 1;
  static constexpr int CanChannel = 2;
  static constexpr int EthernetChannel = 3;
  static constexpr int GprsChannel = 4;
  static constexpr int GsmDataChannel = 5;
  static constexpr int ModemChannel = 6;

  /// Wait states: idle, an answer frame, modem text, a pause.
  static constexpr int WaitIdle = 0;
  static constexpr int WaitFrame = 1;
  static constexpr int WaitModemText = 2;
  static constexpr int WaitPause = 3;

  /// Refusal of an exchange started while another one waits.
  static const QString BusyText;

  TDrvZOVSC();
  /// Closes the channel, then frees the sockets, the serial driver and the timer job.
  ~TDrvZOVSC();
  TDrvZOVSC(const TDrvZOVSC&) = delete;
  TDrvZOVSC& operator=(const TDrvZOVSC&) = delete;

  // ---- Channel settings. The channel object writes them before opening. -----------------------

  /// Channel kind 0..6 (0 RS485, 1 optical port, 2 CAN, 3 Ethernet, 4 GSM-GPRS/CSD, 5 GSM-DATA, 6 modem).
  void SetChannelType(int kind) { channelType_ = kind; }
  int GetChannelType() const { return channelType_; }

  // Serial port settings, held by the serial driver; port numbers and the GSM-data flag change only
  // while the port is closed, the baud rate and parity apply at once while it is open.
  int GetComPort() const;
  void SetComPort(int number);
  int GetGsmDataComPort() const;
  void SetGsmDataComPort(int number);
  bool GetUseGsmDataComPort() const;
  void SetUseGsmDataComPort(bool use);
  int GetBaudRate() const;
  void SetBaudRate(int baud);
  int GetParity() const;
  void SetParity(int code);

  /// 0 no logs, 1 the driver log, 2 also the serial driver's log; 2 is stored as 1 on Ethernet.
  /// Applied at once while the channel is open.
  void SetLogLevel(int level);
  int GetLogLevel() const { return logLevel_; }

  /// Seconds without an exchange after which the channel list closes the channel; 0 = never.
  int GetIdlePeriod() const { return idlePeriod_; }
  void SetIdlePeriod(int seconds) { idlePeriod_ = seconds; }

  /// Converter type 0 "МП" or 1 "ICPCON I-7530" (kind 2).
  int GetCanConverterType() const { return can_.Type(); }
  void SetCanConverterType(int type) { can_.SetType(type); }

  QString IPAddress = QStringLiteral("127.0.0.1");  ///< kind 3 connects to it
  int Port = 5050;                                  ///< kind 3 connects to it, kind 4 listens on it
  QString PhoneNumber;                              ///< dialled on kinds 5 and 6, the wake-up call on kind 4
  QStringList InitStrings;                          ///< modem initialisation strings, sent in order
  int DialAttempts = 3;
  int ModemConnectTimeout = 60000;  ///< ms for the modem's answer to a dial command
  /// ms: kind 4 waits this long for a meter to connect; kind 3 this long for its connection.
  int MeterConnectTimeout = 60000;
  bool WakeUpCall = true;  ///< kind 4: call the meter through the modem before waiting for it
  int Timeout = 1500;      ///< answer time-out Ta, ms
  int Attempts = 3;        ///< frames per transaction; below 1 counts as 1
  int SecondAttempts = 3;  ///< the load-profile reads' own attempt count
  int InterByteTimeout = 0;  ///< ms between answer bytes; 0 = Ta / 3
  /// Receives the progress texts of dialling and of kind 4 (a status line of the window).
  std::function<void(const QString&)> StatusControl;
  /// Called when the serial port was closed through the driver and when a socket connection ends.
  std::function<void(TDrvZOVSC&)> OnNotify;

  // ---- Opening and closing. ---------------------------------------------------------------------

  /// Opens or closes the channel. Opening when open does nothing; closing releases whatever is
  /// open (listener, connections, serial port). Refused (logged) while a wait runs.
  void SetActive(bool open);
  /// Kind 3: the client is connected; kind 4: the server listens and a meter is connected; other
  /// kinds: the serial port is open.
  bool IsActive() const;
  /// Something of the channel is still held: the serial port, the client connection, the kind-4
  /// listener or one of its connections. A kind-4 channel whose meters have gone is not active, yet
  /// still listens, and a meter can connect to it again until it is closed.
  bool HoldsAnything() const;
  /// A wait runs, or the channel is opening or closing.
  bool IsBusy() const;
  /// A wait for an answer, modem text or the end of a pause is still waiting: nothing has ended it yet.
  bool IsWaiting() const;
  /// Kind 4: how many meters are connected to the server port.
  int ConnectedMeters() const;
  /// Open, not busy, the idle period is not 0 and more than idle period × 1000 ms have passed since
  /// the last send or the start of the opening.
  bool IsIdleExpired() const;

  // ---- Exchanges. -------------------------------------------------------------------------------

  /// Sends the classic request frame to `address` and waits for its answer; returns the driver
  /// result code with `message` and the unwrapped `answer` (empty when nothing came). `secret`
  /// holds positions within `data` (passwords, keys) that every dump shows as "**";
  /// `answerSecret` holds positions within the answer's data that the unwrapped answer dumps show as
  /// "**" (a key or password the meter sends back), and with it the raw received dumps are all stars.
  int Transact(std::uint8_t address, std::uint8_t command, std::uint8_t protocolClass, std::uint8_t object,
               std::uint8_t operation, const void* data, int length, const QString& caption, QString& message,
               QByteArray& answer, const std::vector<TMaskRange>& secret = {},
               const std::vector<TMaskRange>& answerSecret = {});
  /// Sends a ready zov_c packet and returns the unwrapped answer packet, or an empty one with
  /// `error` set (left as given when every attempt timed out). `secret`: positions within the packet.
  std::string TransactRaw(bool sendToAll, const std::string& packet, const QString& caption, std::string& error,
                          const std::vector<TMaskRange>& secret = {});
  /// The CAN converter lines of a packet (empty when the converter cannot carry it).
  std::string CanWrap(const std::string& packet) const;
  /// The packet of received CAN converter lines; false when the converter finds an error.
  bool CanUnwrap(const std::string& received, std::string& packet) const;

  /// Ends a running wait or pause at once (a transaction then returns 17).
  void Cancel();
  /// Cancellable pause: true when the time ran out, false on a cancel, a dropped line or when an
  /// exchange is waiting. 0 ms returns true at once.
  bool Delay(int ms);

  // ---- Receive path (user-interface thread). ----------------------------------------------------

  /// Every received chunk of every kind ends up here.
  void OnBytesReceived(const std::uint8_t* bytes, int count);
  /// The answer buffer holds a complete SLIP frame, or on kind 2 the converter's last line.
  bool IsFrameComplete() const;
  /// False, after setting the line-drop flag, when the received text holds a modem failure word.
  bool CheckLineDrop();
  /// The answer timer fired: the wait ends.
  void OnAnswerTimer();
  /// The wait of a serial driver without a receive callback: 0 a frame, 1 time-out, 2 stopped.
  int WaitComAnswer();
  /// Switches the serial driver between receive-callback mode (the default) and taking packets
  /// with WaitComAnswer.
  void SetReceiveCallback(bool on);

  // ---- Utilities. -------------------------------------------------------------------------------

  /// Looks the triple up among the commands series-Q92 meters support.
  bool IsCommandSupported(int protocolClass, int operation, int selector) const;
  /// True when the first `length` bytes differ.
  static bool BuffersDiffer(const void* a, const void* b, int length);
  /// The text in the driver log without time stamp.
  void LogText(const QString& text);

  /// The last frame sent, unwrapped; the answer check compares the answer's echo with it.
  void SetRequestCopy(const QByteArray& frame) { requestCopy_ = frame; }
  const QByteArray& RequestCopy() const { return requestCopy_; }

  /// The driver log "Log\ZovSC.txt".
  LogFile& Log() { return log_; }
  /// The serial driver (its log is "Log\CommDrv.txt").
  TComDriver& ComDriver() { return *com_; }

  // ---- Frame routines (Drvzovsc_Frame.cpp). -----------------------------------------------------

  /// Stores the CRC of the first total - 2 bytes, low byte first, in the last two; returns 2.
  /// A buffer of fewer than 2 bytes is left alone and 0 is returned.
  int AppendCrc(std::uint8_t* buffer, int total);

  /// The answer data length D = (word & 0x1FFF) - 7, with the command kind (word >> 13) in
  /// `command`. A frame too short to hold the word gives -1 and command 0, which no operation
  /// takes for a valid length.
  int ParseAnswerWord(const QByteArray& frame, int& command) const;
  /// D alone.
  int AnswerDataLength(const QByteArray& frame) const;

  /// Checks a received answer step by step against the last request and returns the driver result
  /// code: 0 or the meter's code 1..13 (its code 30 reads as 6), 5 for a bad CRC, 19 for any other
  /// fault. `message` gets the verdict; the log gets the error or the accepted header. With the
  /// Channel extent on a CAN channel byte 1 of a good answer is set to 1; nothing else is changed.
  int ValidateAnswer(std::uint8_t* frame, int length, QString& message,
                     TCrcExtent extent = TCrcExtent::Channel);
  int ValidateAnswer(QByteArray& frame, QString& message, TCrcExtent extent = TCrcExtent::Channel);

  // ---- The shape every operation follows (Drvzovsc_Operation.cpp). ------------------------------

  /// Appends ". Операция успешно завершена!" (0) or ". Операция завершилаcь кодом ошибки " and the
  /// answer code (15) to the message and writes it to the log.
  int CheckWriteResult(QString& message, const QByteArray& answer, int length);
  /// Decodes a 6-byte time answer: 0, 16 for an impossible date or time, 19 for another length.
  int DecodeTime6Field(QString& message, const QByteArray& answer, TDateTime& dateTime, int length);

 private:
  friend class TDrvZOVSCTestAccess;

  /// How a wait ended. Interrupted: its loop was ended from outside, with neither an answer nor a
  /// cancel; a failure of its own, never a time-out.
  enum class TWaitEnd { Done, Cancelled, LineDropped, Interrupted };
  /// What sending one frame came to.
  enum class TSendEnd {
    Sent,
    NotOpen,       // the serial port is closed or lost; kind 4: every meter left during the probe
    Failed,        // the serial port did not take the bytes
    SocketFailed,  // no connection took them
    NoTarget,      // kind 4: no connection answers for the address of a secret request
    Cancelled,     // kind 4: cancelled while the connections were asked who answers
  };
  /// One connection of the kind-4 server.
  struct TGprsLink {
    QTcpSocket* socket = nullptr;  // owned; buried when the connection ends
    QByteArray probe;              // its answer to the probe question
    bool probing = false;          // the probe question is waiting for its answer
  };
  /// Counts socket handlers on the stack, so that no socket is deleted inside its own signal.
  class TSignalDepth {
   public:
    explicit TSignalDepth(int& depth) : depth_(depth) { ++depth_; }
    ~TSignalDepth() { --depth_; }
    TSignalDepth(const TSignalDepth&) = delete;
    TSignalDepth& operator=(const TSignalDepth&) = delete;

   private:
    int& depth_;
  };

  QString EchoMismatchText(const std::uint8_t* answer, int answerKind) const;

  // Drvzovsc_Channel.cpp
  void ApplyLogLevel(int level);
  void ShowStatus(const QString& text);
  void Notify();
  bool IsModemKind() const { return channelType_ == GsmDataChannel || channelType_ == ModemChannel; }
  void ReleaseAll();
  /// Keeps a released socket or server until no socket handler runs, then deletes it.
  void Bury(QObject* object);
  void ClearGraveyard();

  // Drvzovsc_Serial.cpp
  void SetSerialActive(bool open);
  bool OpenSerialPort();
  void CloseSerialPort();

  // Drvzovsc_Tcp.cpp
  void SetEthernetActive(bool open);
  void MakeClientSocket();
  void ReleaseClientSocket();
  void OnClientSocketConnect();
  void OnClientSocketDisconnect();
  void OnClientSocketRead();
  void OnClientSocketWrite();
  void OnSocketError(QTcpSocket* socket, int kind);
  /// Waits until `done` holds, the user cancels or timeoutMs pass; false on a cancel or a wait ended
  /// from outside.
  bool WaitOpening(const std::function<bool()>& done, std::int64_t timeoutMs);

  // Drvzovsc_Gprs.cpp
  void SetGprsServerActive(bool open);
  void ReleaseServer();
  void OnServerClientConnect();
  void OnServerClientDisconnect(std::int64_t id);
  void OnServerClientRead(std::int64_t id);
  /// Sends to the connections the frame is for; see Drvzovsc_Gprs.cpp.
  TSendEnd SendGprs(const QByteArray& wire, std::uint8_t address, bool toAll, bool secret, bool raw);
  /// Asks the connections who answers for the address before a secret request goes out.
  TSendEnd Probe(std::uint8_t address, const std::vector<std::int64_t>& ids);
  void CheckProbeDone();
  /// Kind 4: the connection that brought an answer passing the frame checks answers for the address.
  void NoteAnswer(std::uint8_t address, const QByteArray& frame);
  /// The frame checks of an answer (length, CRC, answer flag, length word, kind, echo), without its code.
  static bool AnswerFramePasses(const QByteArray& frame, const QByteArray& request);
  static qint64 WriteTo(QTcpSocket* socket, const QByteArray& wire);

  /// ms between the bytes of a modem's answers while the driver talks to the modem itself.
  static constexpr int ModemDialogueInterByteMs = 300;

  // Drvzovsc_Modem.cpp
  void ModemConnect();
  bool ModemInitAndDial(const QStringList& initStrings, const QString& number, QString& message);
  int ModemWaitConnect(const QString& command, QString& message);
  int ModemSendAndWait(const QByteArray& bytes, QString& answer, int timeoutMs, QString& message);
  int ModemWait(QString& answer, int timeoutMs, QString& message);
  int ModemCollect(QString& answer, int timeoutMs, QString& message);
  void ShowAndLog(const QString& text);

  // Drvzovsc_ModemLink.cpp
  /// Bytes a modem sent while no wait ran: a carrier-loss word among them ends the call.
  void OnIdleModemBytes(const std::uint8_t* bytes, int count);
  /// Called from the message loop after an idle carrier loss: ends the call now, or lets the
  /// exchange that started meanwhile end on a dropped line.
  void OnCarrierLossQueued();
  /// After the modem reported the carrier lost: the port closes (the channel list hears of it)
  /// and the next opening dials again. Does nothing while no loss is pending.
  void EndLostCall();
  /// Closing a data call that is still up: DTR low for a second, then the escape and "ATH" for a
  /// modem that keeps the call all the same.
  void HangUpModem();

  /// The SLIP frame delimiter as the answer bytes carry it.
  static constexpr char SlipEnd = static_cast<char>(slip_bytes::End);

  // Drvzovsc_Receive.cpp
  /// Runs one wait in `state`, with the answer timer started at `ms`.
  TWaitEnd RunWait(int state, int ms);
  /// The condition of a wait: notes in `end` how the wait ended the first time one of its ends
  /// holds, and keeps that even if the driver's state changes while the loop winds down.
  bool NoteWaitEnd(std::optional<TWaitEnd>& end) const;
  void StartAnswerTimer(int ms);
  void StopAnswerTimer();
  void OnAnswerTimerJob(timer_proc::TTimerJob& job);
  void OnComBytes(TComDriver* sender, const std::uint8_t* bytes, std::int32_t count);
  /// Takes a byte of an answer into the buffer by the SLIP or CAN rule; true when the frame is complete.
  bool TakeAnswerByte(std::uint8_t byte);
  void WakeWait();
  int InterByteTime() const;
  /// Restarts the answer timer for the gap after a batch that added to the answer, never past the
  /// wait's total deadline (its time-out plus one gap from its start); a deadline already passed
  /// ends the wait at once.
  void ArmGapTimer();
  /// The most bytes one answer can take on this channel: the longest frame the length word allows,
  /// as the line carries it.
  qsizetype AnswerByteLimit() const;
  /// The answer outgrew AnswerByteLimit: the wait ends and the attempt counts as a bad frame.
  void EndOverlongAnswer();

  // Drvzovsc_Transact.cpp
  /// A new attempt: the request copy for the answer check, empty buffers.
  void BeginAttempt(const QByteArray& request);
  /// The wait for the answer frame of one attempt.
  TWaitEnd AwaitAnswer();
  /// Sends wrapped bytes on the channel's line; `masked` are the wire ranges to hide in dumps.
  TSendEnd SendWire(const QByteArray& wire, const std::vector<TMaskRange>& masked, std::uint8_t address,
                    bool toAll, bool secret, bool raw);
  std::vector<TMaskRange> WireMask(const QByteArray& frame, const std::vector<TMaskRange>& secret) const;
  QString NoAnswerText(std::uint8_t protocolClass) const;
  QString RefusedLengthText(const QString& what, qsizetype length, qsizetype limit) const;

  // Settings and owned parts.
  int channelType_ = 0;
  int logLevel_ = 0;
  int idlePeriod_ = 0;
  std::unique_ptr<TComDriver> com_;
  TSLIPConvertor slip_;
  TCANConvertor can_;
  LogFile log_;
  timer_proc::TTimerJob answerTimer_;
  // The answer timer on the system's steady time: a timer of this thread, whose wait then sleeps until the
  // deadline in its own poll instead of having the scheduler's worker woken to set it, to fire it
  // and to drop it. Made on first use.
  std::unique_ptr<QTimer> answerDeadline_;
  std::unique_ptr<QObject> context_;  // the receiver of every socket signal
  std::unique_ptr<QTcpSocket> client_;
  std::unique_ptr<QTcpServer> server_;
  std::map<std::int64_t, TGprsLink> links_;
  TGprsRouter router_;
  std::int64_t lastLinkId_ = 0;
  std::vector<QObject*> graveyard_;
  int signalDepth_ = 0;

  // Run-time state.
  QByteArray requestCopy_;
  QByteArray answerBuffer_;
  QByteArray rawText_;
  qsizetype rawChecked_ = 0;  // how much of rawText_ the line-drop test has seen
  int waitState_ = WaitIdle;
  std::int64_t waitStartMs_ = 0;  // when the running wait began (right after its send)
  int waitLimitMs_ = 0;           // the running wait's time-out
  bool answerOverflow_ = false;   // the last answer wait ended on AnswerByteLimit
  bool modemOnline_ = false;      // kinds 5 and 6: the data call is up
  bool carrierLost_ = false;      // the modem reported the call's carrier lost; the port is still open
  QByteArray idleText_;           // what the modem said between waits, kept only as far as a word may reach
  bool cancel_ = false;
  bool lineDrop_ = false;
  bool socketEvent_ = false;
  bool wakeCallMode_ = false;
  bool exchanging_ = false;  // a transaction, pause or opening runs
  std::int64_t lastSendTick_ = 0;
  TPumpingWait* wait_ = nullptr;  // the wait in progress
  // The wait every outermost wait of the driver runs on, kept so that a request costs no new loop;
  // a wait started inside it runs on a wait of its own. ownWaitEnd_ is how its current wait ended.
  std::unique_ptr<TPumpingWait> ownWait_;
  std::optional<TWaitEnd> ownWaitEnd_;
  bool receiveCallback_ = true;
  std::int64_t answerLink_ = -1;  // kind 4: the connection the current answer comes from
  bool probing_ = false;

 // The driver's operations, one group per file pair: Drvzovsc_<Group>.inc declares the members
 // inside this class, Drvzovsc_<Group>.cpp defines them.
 public:
#include "driver/Drvzovsc_Session.inc"
#include "driver/Drvzovsc_Clock.inc"
#include "driver/Drvzovsc_Current.inc"
#include "driver/Drvzovsc_Energy.inc"
#include "driver/Drvzovsc_Journal.inc"
#include "driver/Drvzovsc_Profile.inc"
#include "driver/Drvzovsc_Loss.inc"
#include "driver/Drvzovsc_Pke.inc"
#include "driver/Drvzovsc_Tit.inc"
#include "driver/Drvzovsc_Conn.inc"
#include "driver/Drvzovsc_Iec101.inc"
#include "driver/Drvzovsc_Relay.inc"
#include "driver/Drvzovsc_Params.inc"
#include "driver/Drvzovsc_Tariff.inc"
#include "driver/Drvzovsc_Telecontrol.inc"
#include "driver/Drvzovsc_Chip.inc"
#include "driver/Drvzovsc_Firmware.inc"
#include "driver/Drvzovsc_Gsm.inc"
#include "driver/Drvzovsc_Modbus.inc"
};
