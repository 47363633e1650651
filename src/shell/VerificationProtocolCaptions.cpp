#include "shell/VerificationProtocolCaptions.h"

const std::array<QString, 8> InstrumentGridCaptions = {
    QStringLiteral("№ п/п"),          QStringLiteral("Наименов."),      QStringLiteral("Тип"),
    QStringLiteral("Зав.№ прибора"),  QStringLiteral("Дата гос.пов."),  QStringLiteral("Диапаз. измер."),
    QStringLiteral("Разреш."),        QStringLiteral("Допуст. погрешн.")};

// "Класс точн. А" has a Cyrillic А; the energy captions have a Latin A; R is Latin everywhere.
const std::array<QString, 10> RemovedMeterGridCaptions = {
    QStringLiteral("Тип"),            QStringLiteral("Завод.№ и год изгот."), QStringLiteral("Класс точн. А"),
    QStringLiteral("Класс точн. R"),  QStringLiteral("Время откл. счет."),    QStringLiteral("Пок. энерг. A+"),
    QStringLiteral("Пок. энерг. A-"), QStringLiteral("Пок. энерг. R+"),       QStringLiteral("Пок. энерг. R-"),
    QStringLiteral("Дата гос. пов.")};

const std::array<QString, 7> TransformerGridCaptions = {
    QStringLiteral("Монт. символ"), QStringLiteral("Тип"),          QStringLiteral("Завод.№"),
    QStringLiteral("Класс точн."),  QStringLiteral("Коэф. трансф."), QStringLiteral("Сопр. нагр."),
    QStringLiteral("Дата гос. пов.")};
