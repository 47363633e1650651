#pragma once
// The transformer catalogue: a Windows-1251 text file of rows "title;count;type;kVA;W;%;%;V;V;W"
// beside the program. Lines that contain "КТП" (the header among them) are passed over. The file is
// anyone's to edit, so every line is checked and a file with one bad line is refused whole.

#include <QByteArray>
#include <QString>
#include <vector>

#include "model/NomLossInput.h"

/// One catalogue row. Params holds seven members in the file's units: Pow (kVA), U_L and U_H (V),
/// ActivLossinIr and ActivLossinTransObm (W), NaorKZ and IMagnett (%); the others stay 0.
struct TLossEngPrmCalcBase {
  QString Title;
  double SubstationCount = 0;
  QString TransformerType;
  TNomLossSeasonInput Params;
};

/// The catalogue's place: "transformer/TransfBase.csv" in the program folder.
QString TransformerBasePath();

/// Splits the file's bytes into lines (CR LF, LF or CR each end one; a break at the very end adds no
/// empty line) and reads every line not passed over into `rows`, in file order. False with the
/// reason in `message` for an empty file or the first bad line; `rows` then holds nothing usable.
/// `path` only goes into the texts.
bool ParseTransformerBase(const QByteArray& bytes, const QString& path,
                          std::vector<TLossEngPrmCalcBase>& rows, QString& message);
