#include "support/TestEnvironment.h"

namespace zovtest {

void InstallDoubles() {}

}  // namespace zovtest
