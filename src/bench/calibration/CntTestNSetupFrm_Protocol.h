#pragma once
// The calibration protocol of one meter: a workbook from "TemplateNastr.xlsx" with 28 named values
// (identity, versions, bench and certificate, the result of each calibration step, the computer and
// the operator), written under the series' protocol folder by month and day. The parts below are
// what the bench form's protocol routine computes; they take everything as arguments so that the
// rules can be checked without a form.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Workbook.h"

class TSchZovSc;
struct TCtlgMass;

/// The value names of the step results, in the order of the calibration check list.
extern const std::array<QString, 8> CalibrationStepValueNames;

/// What the bench form says about the bench and its certificate.
struct TProtocolBench {
  QString Name;      ///< the chosen bench type's text
  QString Number;    ///< the bench's number
  QString CertNumber;
  TDateTime BeginCertDate = 0;
  TDateTime EndCertDate = 0;
};

/// What the protocol takes from the computer, the program and the run besides the meter.
struct TProtocolContext {
  std::int32_t Number = 0;  ///< this protocol's number
  TDateTime Today = 0;      ///< the date, no time part
  TProtocolBench Bench;
  QString FirmwareFile;    ///< the last bench firmware file; empty when none
  QString ProgramVersion;  ///< "a.b.c.d"
  QString Mac;
  QString User;
};

/// The next protocol number from the counter, which keeps it: numbers run 1..10000 and start again
/// at 1. A counter that is negative (a damaged settings file) starts again at 1 too.
std::int32_t NextProtocolNumber(std::int32_t& counter);
/// "0000" for 0; otherwise the decimal text with leading zeros up to four digits (1 "0001",
/// 10000 "10000").
QString ProtocolNumberTextOf(std::int32_t n);
/// "Тест пройден" for 1, "Тест не пройден" for 2, "Тест не проводился" for anything else.
QString CalibrationStepResultText(std::int32_t code);
/// The protocol folder setting of a family (Q48, Q56, Q64, РВН, Q92); empty for any other family.
QString CalibrationSeriesFolder(const TCtlgMass& folders, int family);
/// <series folder or the program's folder>/Протоколы настройки/<yyyy mm>/<dd>.
QString CalibrationProtocolFolder(const QString& seriesFolder, TDateTime today);
/// "Протокол настройки счетчика №" + factory number (cleaned of path characters) + "-" + number +
/// " " + "mm yy" + " ": the name before its time suffix and extension.
QString CalibrationProtocolBaseName(const QString& factoryNumber, std::int32_t number, TDateTime today);
/// The first free path of base + ".xlsx", base + "(hh_nn_ss).xlsx", base + "(hh_nn_ss-2).xlsx",
/// "-3", ...: an existing protocol is never overwritten.
QString FreeProtocolPath(const QString& folder, const QString& baseName, TDateTime now);
/// The FLASH protection jumper as the protocols show it: empty for Q48 meters before software x.19,
/// which cannot tell; else "НЕ УСТАНОВЛЕНА" when the protection is off, "УСТАНОВЛЕНА" when on.
QString JumperText(const TSchZovSc& meter, int family);
/// The whole days of a certificate date; a date before -1 counts as none (0).
double CertificateDay(TDateTime date);
/// The 28 named values of the protocol, each once, in the template's order.
std::vector<std::pair<QString, TWorkbookValue>> CalibrationProtocolValues(const TSchZovSc& meter,
                                                                          const TProtocolContext& context);

/// The hardware address of the first interface that is up and not the loopback, as six upper-case
/// hexadecimal bytes joined by ":"; "00:00:00:00:00:00" when there is none.
QString ComputerMacText();
/// The name of the user the program runs as; empty when the system does not know it.
QString OperatorUserName();
/// The item of `items` at `index`; throws std::out_of_range for an index outside the list.
QString TStringsItemText(const QStringList& items, int index);
