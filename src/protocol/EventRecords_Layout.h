#pragma once
// Which record layout a journal row has; shared by the decoders and the texts of event records.

enum class EJournalLayout {
  Ordinary,         // two time stamps
  SelfDiagnostics,  // journal 35
  TsSignals,        // journal 38
  TuCommands,       // journal 39
  Restarts,         // journal 40
  AdminSessions,    // journal 41
  ModbusTs,         // journal 42
  ModbusTu,         // journal 43
  Loss,             // loss-profile journals 1..3
};

/// The layout of the journal in the given row of EventJournalDescs; rows outside the table are ordinary.
EJournalLayout JournalLayout(int row);
