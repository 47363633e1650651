#pragma once
// The parts of a workbook package zipped in memory, in the order given.

#include <QByteArray>
#include <QString>
#include <string_view>
#include <utility>
#include <vector>

/// The package's bytes; EWorkbookError "Не удалось записать файл отчета: " + the reason on failure.
QByteArray ZipWorkbookParts(const std::vector<std::pair<QString, std::string_view>>& parts);
