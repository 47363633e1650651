#pragma once
// Report definitions from our layout files: small XML read into a TReport.
//
//   <Report name="..." description="...">
//     <Page name="Page1" width="210" height="297" margins="10">      (millimetres)
//       <Band name="..." kind="fixed|master" dataset="..." height="...">  (report units)
//         <Memo .../> <Picture .../> <Line .../>                      (as in saved reports)
//
// A layout is read with the same bounds as a saved report; anything else raises EReportError
// "Отчет поврежден: " + the layout's name.

#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/Report.h"

std::unique_ptr<TReport> ParseReportLayout(const QByteArray& bytes, const QString& layoutName);
/// Reads a layout file or Qt resource (":/...").
std::unique_ptr<TReport> LoadReportLayout(const QString& path);
