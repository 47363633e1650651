#include "driver/ExecutionCodeTable.h"

#include <optional>
#include <utility>

#include "platform/ProcessRecords.h"

namespace {

std::optional<std::vector<ImplementationQ92>>& TableInForce() {
  static std::optional<std::vector<ImplementationQ92>> table;
  return table;
}

}  // namespace

std::span<const ImplementationQ92> ExecutionCodeTable() {
  const auto& table = TableInForce();
  if (table) return *table;
  return ImplementationsQ92();
}

void SetExecutionCodeTable(std::vector<ImplementationQ92> rows) {
  TableInForce() = std::move(rows);
}

void ResetExecutionCodeTable() {
  TableInForce().reset();
}

TExecutionCodeTableScope::TExecutionCodeTableScope(std::vector<ImplementationQ92> rows)
    : hadTable_(TableInForce().has_value()) {
  if (hadTable_) previous_ = std::move(*TableInForce());
  SetExecutionCodeTable(std::move(rows));
}

TExecutionCodeTableScope::~TExecutionCodeTableScope() {
  if (hadTable_)
    SetExecutionCodeTable(std::move(previous_));
  else
    ResetExecutionCodeTable();
}

namespace {

[[maybe_unused]] const bool executionCodeTableRecord = RegisterProcessRecord({
    "the execution code table",
    TRecordSetter::Program,
    [] {
      return !TableInForce().has_value();
    },
    [] {
      ResetExecutionCodeTable();
    }});

}  // namespace
