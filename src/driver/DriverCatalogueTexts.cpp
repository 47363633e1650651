#include "driver/DriverCatalogueTexts.h"

#include "protocol/DriverVocabulary.h"  // PhaseSuffixes

const QString WarningCaption = QStringLiteral("Предупреждение!");

const std::array<QString, 7> ChannelTypeNames = {
    QStringLiteral("RS485"),    QStringLiteral("Оптопорт"),     QStringLiteral("CAN"),
    QStringLiteral("Ethernet"), QStringLiteral("GSM-GPRS/CSD"), QStringLiteral("GSM-DATA"),
    QStringLiteral("Модем"),
};

// Caption, value kind, data length, phase index. The captions are also how the data panels and the
// scripted verification find the power, frequency, voltage, current and temperature rows.
const std::array<TParamInf, 26> InstantValueDescs = {{
    {QStringLiteral("Мгновенная активная мощность (Вт)"), 7, 0, 1},
    {QStringLiteral("Мгновенная активная мощность (Вт)"), 7, 0, 2},
    {QStringLiteral("Мгновенная активная мощность (Вт)"), 7, 0, 3},
    {QStringLiteral("Мгновенная активная мощность (Вт)"), 7, 0, 4},
    {QStringLiteral("Мгновенная реактивная мощность (вар)"), 7, 0, 1},
    {QStringLiteral("Мгновенная реактивная мощность (вар)"), 7, 0, 2},
    {QStringLiteral("Мгновенная реактивная мощность (вар)"), 7, 0, 3},
    {QStringLiteral("Мгновенная реактивная мощность (вар)"), 7, 0, 4},
    {QStringLiteral("Полная мощность (ВА)"), 7, 0, 1},
    {QStringLiteral("Полная мощность (ВА)"), 7, 0, 2},
    {QStringLiteral("Полная мощность (ВА)"), 7, 0, 3},
    {QStringLiteral("Полная мощность (ВА)"), 7, 0, 4},
    {QStringLiteral("Частота сети (Гц)"), 7, 0, 0},
    {QStringLiteral("Среднеквадратическое значение напряжения (В)"), 7, 0, 1},
    {QStringLiteral("Среднеквадратическое значение напряжения (В)"), 7, 0, 2},
    {QStringLiteral("Среднеквадратическое значение напряжения (В)"), 7, 0, 3},
    {QStringLiteral("Среднеквадратическое значение тока (А)"), 7, 0, 1},
    {QStringLiteral("Среднеквадратическое значение тока (А)"), 7, 0, 2},
    {QStringLiteral("Среднеквадратическое значение тока (А)"), 7, 0, 3},
    {QStringLiteral("Температура внутри счетчика (°C)"), 7, 0, 0},
    {QStringLiteral("Значение cos"), 7, 0, 1},
    {QStringLiteral("Значение cos"), 7, 0, 2},
    {QStringLiteral("Значение cos"), 7, 0, 3},
    {QStringLiteral("Значение cos"), 7, 0, 4},
    {QStringLiteral("Текущий тариф"), 1, 0, 0},
    {QStringLiteral("Результат самодиагностики"), 3, 0, 0},
}};

const std::array<TParamInf, 9> SymmetricalComponentDescs = {{
    {QStringLiteral("Напряжение прямой последовательности (В)"), 7, 0, 4},
    {QStringLiteral("Напряжение обратной последовательности (В)"), 7, 0, 4},
    {QStringLiteral("Напряжение нулевой последовательности (В)"), 7, 0, 4},
    {QStringLiteral("Ток прямой последовательности (А)"), 7, 0, 4},
    {QStringLiteral("Ток обратной последовательности (А)"), 7, 0, 4},
    {QStringLiteral("Ток нулевой последовательности (А)"), 7, 0, 4},
    {QStringLiteral("Значение угла между векторами напряжений фаз A и B (градус)"), 7, 0, 4},
    {QStringLiteral("Значение угла между векторами напряжений фаз B и C (градус)"), 7, 0, 4},
    {QStringLiteral("Значение угла между векторами напряжений фаз C и A (градус)"), 7, 0, 4},
}};

QString ParamCaptionWithPhase(const TParamInf& row) {
  if (row.PhaseIndex < 0 || row.PhaseIndex >= static_cast<int>(PhaseSuffixes.size())) return row.Name;
  return row.Name + PhaseSuffixes[static_cast<std::size_t>(row.PhaseIndex)];
}

const std::array<QString, 13> EnergyPeriodNames = {
    QStringLiteral("С момента сброса счетчика"),    QStringLiteral("За текущий год"),
    QStringLiteral("На начало текущего года"),      QStringLiteral("За предыдущий год"),
    QStringLiteral("На начало предыдущего года"),   QStringLiteral("За текущий месяц"),
    QStringLiteral("На начало текущего месяца"),    QStringLiteral("За предыдущий месяц"),
    QStringLiteral("На начало предыдущего месяца"), QStringLiteral("За текущие сутки"),
    QStringLiteral("На начало текущих суток"),      QStringLiteral("За предыдущие сутки"),
    QStringLiteral("На начало предыдущих суток"),
};

const std::array<QString, 12> MonthNames = {
    QStringLiteral("январь"),  QStringLiteral("февраль"), QStringLiteral("март"),
    QStringLiteral("апрель"),  QStringLiteral("май"),     QStringLiteral("июнь"),
    QStringLiteral("июль"),    QStringLiteral("август"),  QStringLiteral("сентябрь"),
    QStringLiteral("октябрь"), QStringLiteral("ноябрь"),  QStringLiteral("декабрь"),
};

const std::array<QString, 7> WeekdayNames = {
    QStringLiteral("воскресенье"), QStringLiteral("понедельник"), QStringLiteral("вторник"),
    QStringLiteral("среда"),       QStringLiteral("четверг"),     QStringLiteral("пятница"),
    QStringLiteral("суббота"),
};

// The phase letters A, B and C here are Latin, as the meters' documentation writes them.
const std::array<QString, 10> PkeShortNames = {
    QStringLiteral("Отклонение частоты (выход за НДО)"),
    QStringLiteral("Отклонение частоты (выход за ПДО)"),
    QStringLiteral("Отклонение напряжения фазы A (выход за НДО)"),
    QStringLiteral("Отклонение напряжения фазы A (выход за ПДО)"),
    QStringLiteral("Отклонение напряжения фазы B (выход за НДО)"),
    QStringLiteral("Отклонение напряжения фазы B (выход за ПДО)"),
    QStringLiteral("Отклонение напряжения фазы C (выход за НДО)"),
    QStringLiteral("Отклонение напряжения фазы C (выход за ПДО)"),
    QStringLiteral("Провалы напряжения"),
    QStringLiteral("Перенапряжения"),
};

// Phase A is written with a Latin letter, phases В and С with Cyrillic ones, and the frequency
// caption has two blanks before its unit: readers match these captions as they stand.
const std::array<QString, 10> PkeValueCaptions = {
    QStringLiteral("Усредненное значение частоты f,  Гц"),
    QStringLiteral("Значение отклонения частоты dF, Гц"),
    QStringLiteral("Усредненное значение напряжения фазы A Ua, В"),
    QStringLiteral("Значение установившегося отклонения напряжения фазы A dUa, %"),
    QStringLiteral("Усредненное значение напряжения фазы В Ub, В"),
    QStringLiteral("Значение установившегося отклонения напряжения фазы В dUb, %"),
    QStringLiteral("Усредненное значение напряжения фазы С Uc, В"),
    QStringLiteral("Значение установившегося отклонения напряжения фазы С dUc, %"),
    QStringLiteral("Глубина провала напряжения, %"),
    QStringLiteral("Значение перенапряжения, %"),
};

// The comments give the register number of each row.
const std::array<QString, 98> AdeRegisterNames = {
    QStringLiteral("AWATTHR"),     // 1
    QStringLiteral("BWATTHR"),     // 2
    QStringLiteral("CWATTHR"),     // 3
    QStringLiteral("AVARHR"),      // 4
    QStringLiteral("BVARHR"),      // 5
    QStringLiteral("CVARHR"),      // 6
    QStringLiteral("AVAHR"),       // 7
    QStringLiteral("BVAHR"),       // 8
    QStringLiteral("CVAHR"),       // 9
    QStringLiteral("AIRMS"),       // 10
    QStringLiteral("BIRMS"),       // 11
    QStringLiteral("CIRMS"),       // 12
    QStringLiteral("AVRMS"),       // 13
    QStringLiteral("BVRMS"),       // 14
    QStringLiteral("CVRMS"),       // 15
    QStringLiteral("FREQ"),        // 16
    QStringLiteral("TEMP"),        // 17
    QStringLiteral("WFORM"),       // 18
    QStringLiteral("OPMODE"),      // 19
    QStringLiteral("MMODE"),       // 20
    QStringLiteral("WAVMODE"),     // 21
    QStringLiteral("COMPMODE"),    // 22
    QStringLiteral("LCYCMODE"),    // 23
    QStringLiteral("MASK"),        // 24
    QStringLiteral("STATUS"),      // 25
    QStringLiteral("RSTATUS"),     // 26
    QStringLiteral("ZXTOUT"),      // 27
    QStringLiteral("LINCYC"),      // 28
    QStringLiteral("SAGCYC"),      // 29
    QStringLiteral("SAGLVL"),      // 30
    QStringLiteral("VPINTLVL"),    // 31
    QStringLiteral("IPINTLVL"),    // 32
    QStringLiteral("VPEAK"),       // 33
    QStringLiteral("IPEAK"),       // 34
    QStringLiteral("GAIN"),        // 35
    QStringLiteral("AVRMSGAIN"),   // 36
    QStringLiteral("BVRMSGAIN"),   // 37
    QStringLiteral("CVRMSGAIN"),   // 38
    QStringLiteral("AIGAIN"),      // 39
    QStringLiteral("BIGAIN"),      // 40
    QStringLiteral("CIGAIN"),      // 41
    QStringLiteral("AWG"),         // 42
    QStringLiteral("BWG"),         // 43
    QStringLiteral("CWG"),         // 44
    QStringLiteral("AVARG"),       // 45
    QStringLiteral("BVARG"),       // 46
    QStringLiteral("CVARG"),       // 47
    QStringLiteral("AVAG"),        // 48
    QStringLiteral("BVAG"),        // 49
    QStringLiteral("CVAG"),        // 50
    QStringLiteral("AVRMSOS"),     // 51
    QStringLiteral("BVRMSOS"),     // 52
    QStringLiteral("CVRMSOS"),     // 53
    QStringLiteral("AIRMSOS"),     // 54
    QStringLiteral("BIRMSOS"),     // 55
    QStringLiteral("CIRMSOS"),     // 56
    QStringLiteral("AWATTOS"),     // 57
    QStringLiteral("BWATTOS"),     // 58
    QStringLiteral("CWATTOS"),     // 59
    QStringLiteral("AVAROS"),      // 60
    QStringLiteral("BVAROS"),      // 61
    QStringLiteral("CVAROS"),      // 62
    QStringLiteral("APHCAL"),      // 63
    QStringLiteral("BPHCAL"),      // 64
    QStringLiteral("CPHCAL"),      // 65
    QStringLiteral("WDIV"),        // 66
    QStringLiteral("VARDIV"),      // 67
    QStringLiteral("VADIV"),       // 68
    QStringLiteral("APCFNUM"),     // 69
    QStringLiteral("APCFDEN"),     // 70
    QStringLiteral("VARCFNUM"),    // 71
    QStringLiteral("VARCFDEN"),    // 72
    QStringLiteral("CHKSUM"),      // 126
    QStringLiteral("VERSION"),     // 127
    QStringLiteral("CNTSTAT"),     // 128
    QStringLiteral("AWATTLSB"),    // 129
    QStringLiteral("BWATTLSB"),    // 130
    QStringLiteral("CWATTLSB"),    // 131
    QStringLiteral("AVARLSB"),     // 132
    QStringLiteral("BVARLSB"),     // 133
    QStringLiteral("CVARLSB"),     // 134
    QStringLiteral("AIRMSLSB"),    // 135
    QStringLiteral("BIRMSLSB"),    // 136
    QStringLiteral("CIRMSLSB"),    // 137
    QStringLiteral("AVRMSLSB"),    // 138
    QStringLiteral("BVRMSLSB"),    // 139
    QStringLiteral("CVRMSLSB"),    // 140
    QStringLiteral("TEMPOS"),      // 141
    QStringLiteral("INTPOWER"),    // 142
    QStringLiteral("FREQOS"),      // 143
    QStringLiteral("PoverClock"),  // 144
    QStringLiteral("RegCLOCK"),    // 145
    QStringLiteral("TIIACT"),      // 146
    QStringLiteral("OFFSET"),      // 147
    QStringLiteral("SECTOR"),      // 148
    QStringLiteral("FLASH"),       // 149
    QStringLiteral("FRAM"),        // 150
    QStringLiteral("SAVECFG"),     // 151
};
