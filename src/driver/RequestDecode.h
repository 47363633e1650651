#pragma once
// The request-and-decode step of the meter reads: one AREQUEST transaction, then, on success, the
// answer decoder, whose log entries are written to the driver log in order.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "driver/AnswerData.h"
#include "driver/DecodeLog.h"
#include "driver/Drvzovsc.h"

namespace request_decode {

constexpr std::uint8_t Request = 3;  // AREQUEST

/// Runs the transaction with `length` bytes of `data`; a failure is returned as it is. Otherwise
/// returns decode(answer data, message, log) after writing the log entries.
template <class TDecode>
int ReadAndDecode(TDrvZOVSC& driver, std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                  std::uint8_t operation, const void* data, int length, const QString& caption,
                  QString& message, TDecode&& decode) {
  QByteArray answer;
  const int result = driver.Transact(address, Request, protocolClass, object, operation, data, length,
                                     caption, message, answer);
  if (result != 0) return result;
  TDecodeLog log;
  const int decoded = decode(AnswerDataOf(answer), message, log);
  log.ReplayTo(driver.Log());
  return decoded;
}

template <class TDecode>
int ReadAndDecode(TDrvZOVSC& driver, std::uint8_t address, std::uint8_t protocolClass, std::uint8_t object,
                  std::uint8_t operation, const QByteArray& data, const QString& caption, QString& message,
                  TDecode&& decode) {
  return ReadAndDecode(driver, address, protocolClass, object, operation,
                       data.isEmpty() ? nullptr : data.constData(), static_cast<int>(data.size()), caption,
                       message, std::forward<TDecode>(decode));
}

}  // namespace request_decode
