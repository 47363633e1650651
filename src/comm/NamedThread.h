#pragma once
// A worker thread with a name for debuggers and system tools. It is created suspended, and its
// owner frees it after it has ended.

#include <QString>

#include "platform/SuspendableThread.h"

class TNamedThread : public TSuspendableThread {
 public:
  TNamedThread() = default;

  /// Stores the name; the thread takes it when it announces itself.
  void SetThreadName(const QString& name) { name_ = name; }
  const QString& ThreadName() const { return name_; }
  /// Names the calling thread (the worker calls it first in its body); an empty name does nothing.
  void AnnounceThreadName() const { AnnounceCurrentThreadName(name_); }

 private:
  QString name_;
};
