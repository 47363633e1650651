#include "shell/DllViewQRP.h"

#include <array>
#include <cstring>

#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/RuntimeLibrary.h"
#include "platform/Win1251.h"

namespace {
const QString Caption = QStringLiteral("Предупреждение!");
constexpr int ErrorTextLength = 255;
}  // namespace

TDllViewQRP::TDllViewQRP() = default;
TDllViewQRP::~TDllViewQRP() = default;

bool TDllViewQRP::LoadViewer() {
  library_ = LoadRuntimeLibrary(ProgramPath(QStringLiteral("ViewQRPFile.dll")));
  if (library_ == nullptr) {
    Prompt().Warn(Caption, QStringLiteral("Ошибка при загрузке библиотеки ViewQRPFile.dll"));
    return false;
  }
  return true;
}

void TDllViewQRP::ViewReport(const QString& fileName) {
  if (library_ == nullptr && !LoadViewer()) return;
  if (!library_->HasExport("ViewQRPReport")) {
    Prompt().Warn(Caption, QStringLiteral("Ошибка при получении функции ViewQRPReport"));
    return;
  }
  std::array<char, ErrorTextLength + 1> buffer{};
  if (library_->ViewQRPReport(EncodeWin1251(fileName), ErrorTextLength, buffer.data()) != 0) return;
  // The library may fill the whole buffer without a terminating zero: the text ends at the
  // buffer's usable length.
  const std::size_t length = strnlen(buffer.data(), ErrorTextLength);
  Prompt().Warn(Caption, DecodeWin1251(buffer.data(), qsizetype(length)));
}
