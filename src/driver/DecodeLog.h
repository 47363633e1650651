#pragma once
// The log lines an answer decoder wants written, kept apart from the driver log so that a decoder
// is a plain function of the answer bytes (tests and fuzz targets call it without a line or a log
// file). The operation replays them into the driver log in order.

#include <QString>
#include <vector>

class LogFile;

class TDecodeLog {
 public:
  enum class EKind { Text, Line, Error };
  struct TEntry {
    EKind kind;
    QString text;
  };

  /// LogFile::WriteText: text and a blank line, no time stamp.
  void Text(const QString& text) { entries_.push_back({EKind::Text, text}); }
  /// LogFile::WriteLine: text and one line end.
  void Line(const QString& text) { entries_.push_back({EKind::Line, text}); }
  /// LogFile::WriteError: the error entry.
  void Error(const QString& text) { entries_.push_back({EKind::Error, text}); }

  const std::vector<TEntry>& Entries() const { return entries_; }
  void ReplayTo(LogFile& log) const;

 private:
  std::vector<TEntry> entries_;
};
