// Transformer catalogue bytes: parsing must never crash, a success must give rows whose titles and
// types are not empty and contain no "КТП", and a failure must always say why.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panels/NomLossAuth_Transformer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  std::vector<TLossEngPrmCalcBase> rows;
  QString message;
  if (!ParseTransformerBase(bytes, QStringLiteral("TransfBase.csv"), rows, message)) {
    if (message.isEmpty()) std::abort();
    return 0;
  }
  for (const TLossEngPrmCalcBase& row : rows)
    if (row.Title.isEmpty() || row.TransformerType.isEmpty() || row.Title.contains(QStringLiteral("КТП")))
      std::abort();
  return 0;
}
