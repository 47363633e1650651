#pragma once
// A QString as the UTF-8 std::string that assertions compare with the tests' literals.

#include <QString>
#include <string>

namespace zovtest {

inline std::string Str(const QString& text) { return text.toStdString(); }

}  // namespace zovtest
