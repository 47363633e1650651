// Telemetry (TIT) and power-quality (PKE) captions.

#include "model/CaptionTables.h"

const TTitValueNames TitValueNames = {
    {QStringLiteral("Фазное напряжение Ua"), QStringLiteral("Фазное напряжение Ub"),
     QStringLiteral("Фазное напряжение Uc"), QStringLiteral("Линейное напряжение Uab"),
     QStringLiteral("Линейное напряжение Ubc"), QStringLiteral("Линейное напряжение Uca"),
     QStringLiteral("Ток фазы A"), QStringLiteral("Ток фазы B"), QStringLiteral("Ток фазы С"),
     QStringLiteral("Активная мощность по сумме трех фаз"),
     QStringLiteral("Реактивная мощность по сумме трех фаз"),
     QStringLiteral("Корректирование времени в счетчике"), QStringLiteral("Состояние работы подсистемы ТИ"),
     QStringLiteral("Обновление уставок")},
    {QStringLiteral("Ua"), QStringLiteral("Ub"), QStringLiteral("Uc"), QStringLiteral("Uab"),
     QStringLiteral("Ubc"), QStringLiteral("Uca"), QStringLiteral("Ia"), QStringLiteral("Ib"),
     QStringLiteral("Ic"), QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("Кор. времени"),
     QStringLiteral("Сост. подсистемы ТИ"), QStringLiteral("Обн. уставок")},
};

const QString& TitValueLongName(int sourceCode) {
  static const QString unknown = QStringLiteral("Неизвестный журнал");
  return sourceCode >= 1 && sourceCode <= int(TitValueNames.Long.size()) ? TitValueNames.Long[sourceCode - 1]
                                                                         : unknown;
}

const QString& TitValueShortName(int sourceCode) {
  static const QString none;
  return sourceCode >= 1 && sourceCode <= int(TitValueNames.Short.size())
             ? TitValueNames.Short[sourceCode - 1]
             : none;
}

// The double blank in rows 10 and 11 is how the meters' documentation writes them.
const std::array<QString, 12> PkeEventCauses = {
    QStringLiteral("Закончился заданный интервал времени"),
    QStringLiteral("Выход параметра за пределы верхнего предельно-допустимого порога"),
    QStringLiteral("Возврат параметра в границы верхнего предельно-допустимого порога"),
    QStringLiteral("Выход параметра за пределы верхнего нормально-допустимого порога"),
    QStringLiteral("Возврат параметра в границы верхнего нормально-допустимого порога"),
    QStringLiteral("Возврат параметра в границы нижнего нормально-допустимого порога"),
    QStringLiteral("Выход параметра за пределы нижнего нормально-допустимого порога"),
    QStringLiteral("Возврат параметра в границы нижнего предельно-допустимого порога"),
    QStringLiteral("Выход параметра за пределы нижнего предельно-допустимого порога"),
    QStringLiteral("Выход параметра за границы допустимого относительного отклонения"),
    QStringLiteral("Установлен флаг возможного нарушения достоверности  измерения"),
    QStringLiteral("Сброшен флаг возможного нарушения достоверности  измерения"),
};

// The trailing blanks let the reader append the texts of bits 0..4 one after another.
const std::array<TStrShortStateEvent, 5> StateBitTexts = {{
    {QString(), QStringLiteral("Ua ")},
    {QString(), QStringLiteral("Ub ")},
    {QString(), QStringLiteral("Uc ")},
    {QStringLiteral("Верное чередование фаз "), QStringLiteral("Неверное чередование фаз ")},
    {QStringLiteral("ТС "), QStringLiteral("!ТС ")},
}};

const std::array<QString, 5> AveragedValueCaptions = {
    QStringLiteral("Усредненное действующее значение фазного напряжения"),
    QStringLiteral("Усредненное действующее значение линейного напряжения"),
    QStringLiteral("Усредненное действующее значение фазного тока"),
    QStringLiteral("Усредненная активная мощность по сумме фаз"),
    QStringLiteral("Усредненная реактивная мощность по сумме фаз"),
};

const std::array<QString, 5> AveragedValueUnits = {
    QStringLiteral("В:"),  QStringLiteral("В:"),   QStringLiteral("А:"),
    QStringLiteral("Вт:"), QStringLiteral("вар:"),
};

const std::array<QString, 23> IntervalChoices = {
    QStringLiteral("1"),    QStringLiteral("2"),    QStringLiteral("3"),    QStringLiteral("4"),
    QStringLiteral("5"),    QStringLiteral("6"),    QStringLiteral("10"),   QStringLiteral("12"),
    QStringLiteral("15"),   QStringLiteral("20"),   QStringLiteral("30"),   QStringLiteral("60"),
    QStringLiteral("120"),  QStringLiteral("180"),  QStringLiteral("240"),  QStringLiteral("300"),
    QStringLiteral("360"),  QStringLiteral("600"),  QStringLiteral("720"),  QStringLiteral("900"),
    QStringLiteral("1200"), QStringLiteral("1800"), QStringLiteral("3600"),
};

int IntervalChoiceRow(int seconds) {
  for (std::size_t row = 0; row < IntervalChoices.size(); ++row)
    if (IntervalChoices[row].toInt() == seconds) return int(row);
  return -1;
}

namespace {

// Columns 0, 1, 2 and 4 are the same for every journal; column 3 names the deviation in the journal's unit.
std::array<std::array<QString, 5>, 10> BuildPkeJournalColumnCaptions() {
  std::array<std::array<QString, 5>, 10> rows;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const QString column3 = j < 2    ? QStringLiteral("Максимальное отклонение, Гц")
                            : j < 8  ? QStringLiteral("Максимальное отклонение, %")
                            : j == 8 ? QStringLiteral("Глубина провала напряжения, %")
                                     : QStringLiteral("Максимальное перенапряжение, %");
    rows[j] = {QStringLiteral("Время возникновения события"), QStringLiteral("Время окончания события"),
               QStringLiteral("Время возникновения максим. отклонения"), column3,
               QStringLiteral("Длительность")};
  }
  return rows;
}

}  // namespace

const std::array<std::array<QString, 5>, 10> PkeJournalColumnCaptions = BuildPkeJournalColumnCaptions();
