#pragma once
// The abstract driver shared by both builds of the serial-driver library: an open state, a read
// and a write time-out, a mailbox of received messages, a log, and an optional worker thread
// that runs the driver's main loop. A build supplies, beside the counter and eOk of its result
// objects (comm/DrvRecords.h), its log type and its eTimeOut:
//
//   struct TBuild { using TLog = ...; static TDrvErrorOf<TBuild>* TimeOut(); ... };
//
// Each build derives its own TDrv from TDrvOf<TBuild> and makes its own worker there.

#include <QString>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "comm/DrvRecords.h"
#include "comm/MailBox.h"
#include "comm/NamedThread.h"

template <class Build>
class TDrvOf {
 public:
  using EDrvError = TDrvErrorOf<Build>;
  using TData = TDataOf<Build>;
  using TLog = typename Build::TLog;

  /// Frees the messages left in the mailbox, then the mailbox and the log (which closes it).
  /// A derived driver stops its worker thread in its own destructor first.
  virtual ~TDrvOf() {
    typename TData::TRecord record;
    while (mailBox_.Get(&record)) TData::Adopt(record);
  }
  TDrvOf(const TDrvOf&) = delete;
  TDrvOf& operator=(const TDrvOf&) = delete;

  /// The base sets nothing and answers false.
  virtual bool SetTimeouts(bool write, std::int32_t ms) {
    (void)write;
    (void)ms;
    return false;
  }
  virtual bool Open() = 0;
  virtual bool Close() = 0;
  /// The body of the worker thread.
  virtual void Execute() = 0;
  /// Waits until the worker thread has ended and frees it. It must have been told to end.
  virtual void StopThread() {
    if (!worker_) return;
    worker_->WaitFor();
    worker_.reset();
  }
  /// Takes the oldest message out of the mailbox, waiting up to ms (negative: no limit): the
  /// build's eOk with the message (out takes over its buffer), eTimeOut for any other outcome.
  virtual EDrvError* Receive(TData& out, std::int32_t ms) {
    typename TData::TRecord record;
    if (mailBox_.WaitGet(&record, ms) != wrSignaled) return Build::TimeOut();
    out = TData::Adopt(record);
    return Build::Ok();
  }

  /// Opens (Open) or closes (Close) the driver; the open flag follows a successful call.
  /// Returns the open flag.
  bool SetActive(bool active) {
    if (active) {
      if (Open()) open_.store(true, std::memory_order_release);
    } else {
      if (Close()) open_.store(false, std::memory_order_release);
    }
    return Active();
  }
  /// The open flag; readable from any thread.
  bool Active() const { return open_.load(std::memory_order_acquire); }
  std::int32_t ReadTimeOut() const { return readTimeOut_; }
  std::int32_t WriteTimeOut() const { return writeTimeOut_; }
  TLog& Log() { return log_; }

 protected:
  /// A mailbox of slotCount messages whose Put never waits, and the log under logName.
  TDrvOf(const QString& logName, std::int32_t slotCount)
      : mailBox_(std::int32_t(sizeof(typename TData::TRecord)), slotCount, false), log_(logName) {}

  void SetWorker(std::unique_ptr<TNamedThread> worker) { worker_ = std::move(worker); }
  TNamedThread* Worker() const { return worker_.get(); }

  /// Puts a message owning a copy of the bytes into the mailbox; false (and the copy freed) when
  /// the mailbox is full.
  bool PutCopyInMailbox(const std::uint8_t* bytes, std::int32_t count) {
    TData data(count);
    if (count > 0) std::memcpy(data.Buffer(), bytes, std::size_t(count));
    const typename TData::TRecord record = data.Release();
    if (mailBox_.Put(&record)) return true;
    TData::Adopt(record);  // frees the copy
    return false;
  }

  std::int32_t readTimeOut_ = -1;
  std::int32_t writeTimeOut_ = -1;

 private:
  std::atomic<bool> open_{false};
  TMailBox mailBox_;
  std::unique_ptr<TNamedThread> worker_;
  TLog log_;
};
