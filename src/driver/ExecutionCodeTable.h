#pragma once
// The execution-code table through which a meter identity recognises the newest series (family 7)
// and reads the options and designation of its execution. It serves the built-in rows
// (ImplementationsQ92) until the application sets its own table once at start-up; tests set theirs.
// Read and set from the user-interface thread only.

#include <span>
#include <vector>

#include "driver/MeterTypes.h"

/// The rows in force, in table order. The view is valid until the next SetExecutionCodeTable or
/// ResetExecutionCodeTable.
std::span<const ImplementationQ92> ExecutionCodeTable();

/// Puts the given rows in force in place of the built-in ones.
void SetExecutionCodeTable(std::vector<ImplementationQ92> rows);

/// Serves the built-in rows again.
void ResetExecutionCodeTable();

/// Puts a table in force for the life of the object and restores the previous one afterwards.
class TExecutionCodeTableScope {
 public:
  explicit TExecutionCodeTableScope(std::vector<ImplementationQ92> rows);
  ~TExecutionCodeTableScope();
  TExecutionCodeTableScope(const TExecutionCodeTableScope&) = delete;
  TExecutionCodeTableScope& operator=(const TExecutionCodeTableScope&) = delete;

 private:
  bool hadTable_;
  std::vector<ImplementationQ92> previous_;
};
