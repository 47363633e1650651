#include "groupops/GroupProcedures.h"

const std::array<Procedures, ProcedureCount>& GroupProcedures() {
  // The names are the system's own, spelling and the two blanks before "GSM" included.
  static const std::array<Procedures, ProcedureCount> table{{
      {0, QStringLiteral("Заменить прошивку(форматировать, удалить, перекомпоновать) GSM модема счетчика")},
      {1, QStringLiteral("Открыть канал")},
      {2, QStringLiteral("Закрыть канал")},
      {3, QStringLiteral("Запросить тек. парам. счетчика")},
      {4, QStringLiteral("Установить Тайм-Аут данных для GSM")},
      {5, QStringLiteral("Сменить ПО у счетчика")},
      {6, QStringLiteral("Запросить значения сервесных параметров GSM")},
      {7, QStringLiteral("Загрузить конфигурацию на счетчики")},
      {8, QStringLiteral("Проверка наличия GSM модема счетчика")},
      {9, QStringLiteral("Запросить параметры GSM модема счетчика")},
      {10, QStringLiteral("Выждать Тайм-Аут 15с.")},
      {11, QStringLiteral("Проверить версию ПО GSM модема счетчика")},
      {12, QStringLiteral("Перекомпановать  GSM модем счетчика")},
      {13, QStringLiteral("Форматировать  GSM модем счетчика")},
      {14, QStringLiteral("Удалить программу  GSM модема счетчика")},
      {15, QStringLiteral("Заменить прошивку  GSM модема счетчика")},
  }};
  return table;
}

const Procedures& GroupProcedure(int code) {
  return GroupProcedures().at(static_cast<std::size_t>(code));
}

QByteArray EncodeOperationList(const QStringList& names) {
  QByteArray bytes;
  for (const QString& name : names)
    for (const Procedures& row : GroupProcedures())
      if (row.Name == name) {
        bytes.append(static_cast<char>(row.Code));
        break;
      }
  return bytes;
}

QList<int> DecodeOperationList(const QByteArray& bytes) {
  QList<int> codes;
  const qsizetype count = std::min<qsizetype>(bytes.size(), OperationListCapacity);
  for (qsizetype i = 0; i < count; ++i) {
    const auto code = static_cast<std::int8_t>(bytes[i]);
    if (code >= 0 && code < ProcedureCount) codes.append(code);
  }
  return codes;
}
