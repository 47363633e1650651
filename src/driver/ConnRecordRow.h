#pragma once
// What tells one fixed-length CONN record from another: its parameter, its length, its own texts,
// the secret bytes no dump may show and whether the record is dumped as it travels. The steps are
// the same for every record (TDrvZOVSC::ReadConnRecord, TDrvZOVSC::WriteConnRecord); each
// operation keeps its own row.

#include <QString>
#include <cstdint>

#include "comm/ByteTextUtils.h"

struct TConnRecord {
  std::uint8_t parameter = 0;
  /// The record's length: a read answer of another length is refused with lengthText.
  int size = 0;
  /// The caption of the read's transaction.
  QString caption;
  QString lengthText;
  /// The caption of the write's transaction, also its message.
  QString writeCaption;
  /// Bytes of the record that stay "*" in every dump; an empty range when none. A record with a
  /// secret is wiped from the driver's buffers once it is decoded or sent.
  TMaskRange secret;
  /// The caption of the "<-- Rcv Struct" and "--> Snd Struct" dumps of the record; empty: no dump.
  QString dumpCaption;
};
