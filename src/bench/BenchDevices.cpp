#include "bench/BenchDevices.h"

#include "bench/CU7009.h"
#include "bench/CUState.h"
#include "bench/Omikron.h"

std::unique_ptr<TCUManage> MakeProgramBench(TBenchKind kind) {
  switch (kind) {
    case TBenchKind::CU6804M:
      return std::make_unique<TCUState>();
    case TBenchKind::Omikron:
      return std::make_unique<TOmikron>();
    case TBenchKind::CU7009:
      return std::make_unique<TCU7009>();
  }
  return nullptr;  // MakeBenchDevice answers with the refusing object
}

void InstallBenchFactory() { SetBenchFactory(&MakeProgramBench); }

void SetBenchPortNumber(ZVCOM::TComDriver& port, std::int32_t number) {
  if (port.PortNumber() == number) return;
  port.SetActive(false);
  port.SetPortNumber(number);
}
