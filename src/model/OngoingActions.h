#pragma once
// The record of one group operation performed on one meter: when and what ran, how it ended and
// the lines it produced. A meter keeps the records of the current run in the order they were made.

#include <QString>
#include <QStringList>

struct TOngoingActions {
  /// Time stamp "yyyy.mm.dd hh.nn.ss", one blank, the operation's name.
  QString Heading;
  /// "Выполнено успешно" or "Не выполнено \"ошибка\"".
  QString Result;
  /// The lines the operation produced, in their order.
  QStringList Description;

  bool operator==(const TOngoingActions&) const = default;
};
