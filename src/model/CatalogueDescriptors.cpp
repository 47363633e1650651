#include "model/CatalogueDescriptors.h"

// The trailing blank belongs to the caption: readers put the value right after it.
const std::array<TParamInf, 1> LossCoefficientDesc = {{
    {QStringLiteral("Текущее значение коэффициента потерь "), 7, 0, 0},
}};

// Code, name, series mark, time stamps per record, loss-journal flag, initiative-selectable flag.
// Only family-2 meters keep these journals and they serve only as initiative choices.
const std::array<TStrEventArh, 10> PkeJournalDescs = {{
    {44, QStringLiteral("Отклонение частоты (выход за нормально допустимый порог)"), 3, 1, 0, 1},
    {45, QStringLiteral("Отклонение частоты (выход за предельно допустимый порог)"), 3, 1, 0, 1},
    {46, QStringLiteral("Отклонение напряжения фазы A (выход за нормально допустимый порог)"), 3, 1, 0, 1},
    {47, QStringLiteral("Отклонение напряжения фазы A (выход за предельно допустимый порог)"), 3, 1, 0, 1},
    {48, QStringLiteral("Отклонение напряжения фазы B (выход за нормально допустимый порог)"), 3, 1, 0, 1},
    {49, QStringLiteral("Отклонение напряжения фазы B (выход за предельно допустимый порог)"), 3, 1, 0, 1},
    {50, QStringLiteral("Отклонение напряжения фазы C (выход за нормально допустимый порог)"), 3, 1, 0, 1},
    {51, QStringLiteral("Отклонение напряжения фазы C (выход за предельно допустимый порог)"), 3, 1, 0, 1},
    {52, QStringLiteral("Провал напряжения"), 3, 1, 0, 1},
    {53, QStringLiteral("Перенапряжение"), 3, 1, 0, 1},
}};
