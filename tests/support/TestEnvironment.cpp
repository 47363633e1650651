#include "support/TestEnvironment.h"

#include <QtGlobal>

namespace zovtest {

TFreshHome::TFreshHome() : previous_(qgetenv("ZOVCONF_HOME")) { qputenv("ZOVCONF_HOME", dir_.path().toLocal8Bit()); }

TFreshHome::~TFreshHome() { qputenv("ZOVCONF_HOME", previous_); }

}  // namespace zovtest
