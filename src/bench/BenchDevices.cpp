#include "bench/BenchDevices.h"

#include "bench/CUState.h"

std::unique_ptr<TCUManage> MakeProgramBench(TBenchKind kind) {
  switch (kind) {
    case TBenchKind::CU6804M:
      return std::make_unique<TCUState>();
    case TBenchKind::CU7009:
    case TBenchKind::Omikron:
      break;
  }
  return nullptr;  // MakeBenchDevice answers with the refusing object
}

void InstallBenchFactory() { SetBenchFactory(&MakeProgramBench); }
