// Saved-report files and report layouts on any bytes: a file comes from outside, so reading one
// must never crash, recurse without bound or allocate without bound. A file that was read must also
// save, read back to the same number of pages and objects, and draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>

#include "platform/ReportFile.h"
#include "platform/ReportLayout.h"
#include "platform/ReportPainter.h"

// Fonts are looked up through fontconfig, which keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Drawing text needs a GUI application: one on the offscreen platform for the whole run. It is
// never destroyed: as a static it would go after the font caches it fills, which leaves their
// engines behind at exit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* const app = new QGuiApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const TPreparedReport report = ParseSavedReport(bytes);
    const TPreparedReport again = ParseSavedReport(SavedReportBytes(report));
    if (again.Pages.size() != report.Pages.size()) std::abort();
    for (std::size_t p = 0; p < report.Pages.size(); ++p)
      if (again.Pages[p].Objects.size() != report.Pages[p].Objects.size()) std::abort();
    if (!report.Pages.empty()) (void)RenderReportPage(report.Pages.front(), 0.05);
  } catch (const EReportError&) {
    // Refused as not ours: what the program shows the user.
  }
  try {
    auto layout = ParseReportLayout(bytes, QStringLiteral("fuzz.xml"));
    layout->Prepare();
  } catch (const EReportError&) {
  }
  return 0;
}
