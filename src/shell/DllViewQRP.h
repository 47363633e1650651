#pragma once
// The holder of the report-viewer library ViewQRPFile.dll, through which ".QRP" report files are
// shown. The library is loaded on first use from the program folder and kept until the holder is
// destroyed; a failed load is tried again on the next file. On Linux no viewer exists, so the
// first step already fails with its warning and nothing is shown.

#include <QString>
#include <memory>

class TRuntimeLibrary;

class TDllViewQRP {
 public:
  TDllViewQRP();
  ~TDllViewQRP();
  TDllViewQRP(const TDllViewQRP&) = delete;
  TDllViewQRP& operator=(const TDllViewQRP&) = delete;

  /// Loads the library; false after the warning "Ошибка при загрузке библиотеки ViewQRPFile.dll".
  bool LoadViewer();
  /// Shows one ".QRP" file through the library; every failure is shown in a warning box.
  void ViewReport(const QString& fileName);
  bool Loaded() const { return library_ != nullptr; }

 private:
  std::unique_ptr<TRuntimeLibrary> library_;
};
