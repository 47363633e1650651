// A whole verification script of any bytes through the script walk and the command interpreter on
// the simulated test set: no crash, hang or sanitizer report, whatever the lines hold. The relay
// board's keyword is altered first: the input would otherwise name a network peer to connect to.
#include <QByteArray>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "OmicronFuzzForm.h"
#include "platform/ProgramFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  omicronfuzz::Setup("fuzz_omicron_script");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  omicronfuzz::TOmicronFuzzForm& fuzz = omicronfuzz::Setup("fuzz_omicron_script");
  fuzz.Fresh();
  QByteArray script(reinterpret_cast<const char*>(data), qsizetype(size));
  script.replace("set_modbus(", "set_modbux(");
  const QString path = ProgramPath(QStringLiteral("fuzz_script.csv"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(script);
  file.close();

  TCntTestNSetupForm& form = *fuzz.form;
  form.ScriptFileName = path;
  form.UseChosenScript = true;
  form.OmicronTestMask = QStringLiteral("11111111");
  form.ProgressMaximum = 0;
  form.RunOmicronScript();
  form.SwitchOmicronOutputsOff();
  return 0;
}
