#pragma once
// The program-wide decimal separator set for one test and put back when the test's scope ends.

#include <QChar>

#include "platform/NumberText.h"

namespace zovtest {

class TSeparatorScope {
 public:
  explicit TSeparatorScope(QChar separator) : old_(DecimalSeparator()) { SetDecimalSeparator(separator); }
  ~TSeparatorScope() { SetDecimalSeparator(old_); }
  TSeparatorScope(const TSeparatorScope&) = delete;
  TSeparatorScope& operator=(const TSeparatorScope&) = delete;

 private:
  QChar old_;
};

}  // namespace zovtest
