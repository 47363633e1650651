// The bench configuration file and the script list of any bytes: the readers stay within the lines
// (a device block cut short included), a list name never leads outside "Scripts", and no crash, hang
// or sanitizer report. The first byte chooses the file and, for the list, the meters' flags.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "OmicronFuzzForm.h"
#include "platform/ProgramFolder.h"

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(bytes);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  omicronfuzz::TOmicronFuzzForm& fuzz = omicronfuzz::Setup("fuzz_omicron_files");
  // One script the list may name; a name that reaches it runs its single harmless command.
  WriteBytes(ProgramPath(QStringLiteral("Scripts/s.csv")), "amp:def(1)\r\n");
  (void)fuzz;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  omicronfuzz::TOmicronFuzzForm& fuzz = omicronfuzz::Setup("fuzz_omicron_files");
  fuzz.Fresh();
  TCntTestNSetupForm& form = *fuzz.form;
  const std::uint8_t choice = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  if ((choice & 1) == 0) {
    const QString path = ProgramPath(QStringLiteral("fuzz_bench.csv"));
    if (!WriteBytes(path, bytes)) return 0;
    form.ConfigFileName = path;
    form.WorkList.clear();
    form.ReadOmicronConfig();
    // Four lines per device at most.
    if (qsizetype(form.OmicronDevices.size()) * 4 > form.WorkList.size()) std::abort();
    return 0;
  }
  if (!WriteBytes(ProgramPath(QStringLiteral("Scripts/NamesScripts.csv")), bytes)) return 0;
  form.UseChosenScript = false;
  form.IsSeriesQ92 = (choice & 2) != 0;
  form.IsNominal230 = (choice & 4) != 0;
  form.IsClass05 = (choice & 8) != 0;
  form.OmicronTestMask = QStringLiteral("11111111");
  form.RunOmicronScript();
  return 0;
}
