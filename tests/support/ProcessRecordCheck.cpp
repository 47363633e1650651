#include "support/ProcessRecordCheck.h"

#include "platform/ProcessRecords.h"

namespace zovtest {

void TProcessRecordCheck::OnTestEnd(const ::testing::TestInfo&) {
  for (const TProcessRecord& record : ProcessRecords()) {
    if (record.Fresh()) continue;
    ADD_FAILURE() << "the test left " << record.Name << " changed; it is put back for the next test";
    record.Reset();
  }
}

void InstallProcessRecordCheck() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TProcessRecordCheck);
}

}  // namespace zovtest
