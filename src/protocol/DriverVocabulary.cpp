#include "protocol/DriverVocabulary.h"

#include <initializer_list>

const std::array<QString, 4> FrameKindNames = {
    QStringLiteral("1 AOPEN - открытие соединения"),
    QStringLiteral("2 ARELEASE - закрытие соединения"),
    QStringLiteral("3 AREQUEST - запрос"),
    QStringLiteral("4 ARESPONSE - ответ на запрос"),
};

const std::array<QString, 18> CommandGroupNames = {
    QStringLiteral("DATA - Данные"),
    QStringLiteral("INTRVL - Энергия за расчетные интервалы"),
    QStringLiteral("EVNT - Архив событий"),
    QStringLiteral("PWR - Срезы мощности"),
    QStringLiteral("CLOCK - Часы"),
    QStringLiteral("USR - Настройки параметров доступа"),
    QStringLiteral("AUTH - Авторизация пользователя"),
    QStringLiteral("CONN - Настройки параметров соединения"),
    QStringLiteral("PRM - Настройки параметров счетчика"),
    QStringLiteral("ADE - Настройки служебных параметров счетчика"),
    QStringLiteral("PRG - ПО счетчика"),
    QStringLiteral("PKE - Параметры качества электроэнергии"),
    QStringLiteral("ТИТ - Параметры подсистемы ТИ"),
    QStringLiteral("INTRVL_LOSS - Энергия потерь за расчетные интервалы"),
    QStringLiteral("TELECONTROL - Телеуправление"),
    QStringLiteral("GSM - Команды работы с GSM каналом"),
    QStringLiteral("LOSS - Команды работы с профилем потерь"),
    QStringLiteral("LOSS2 - Команды работы с профилем потерь (Журнал)"),
};

int CommandGroupRow(int protocolClass) {
  // The GSM module's class 37 took the row that class 16 would have had; no request uses class 16.
  constexpr int GsmClass = 37;
  constexpr int GsmRow = 15;
  if (protocolClass == GsmClass) return GsmRow;
  if (protocolClass == GsmRow + 1) return -1;
  if (protocolClass >= 1 && protocolClass <= static_cast<int>(CommandGroupNames.size()))
    return protocolClass - 1;
  return -1;
}

const std::array<QString, 14> MeterResponseTexts = {
    QStringLiteral("Данные приняты корректно"),
    QStringLiteral("Неизвестная команда или параметр"),
    QStringLiteral("Недостаточный уровень доступа для выполнения команды"),
    QStringLiteral("Неверный пароль доступа или Не открыт сеанс связи"),
    QStringLiteral("Счетчик неисправен"),
    QStringLiteral("Ошибка CRC"),
    QStringLiteral("Нет запрашиваемых данных"),
    QStringLiteral("Нельзя производить корректировку времени больше разрешенного количества раз в день"),
    QStringLiteral("Неожидаемый номер сегмента"),
    QStringLiteral("Команда не поддерживается счетчиком"),
    QStringLiteral("Ошибка CRC часового среза мощности"),
    QStringLiteral("Ошибка формата данных команды"),
    QStringLiteral("Защищенный диапазон от корректировок времени"),
    QStringLiteral("Ошибка в параметрах ТУ"),
};

const std::array<QString, 4> ModemResultCodes = {
    QStringLiteral("NO CARRIER"),
    QStringLiteral("NO DIALTONE"),
    QStringLiteral("BUSY"),
    QStringLiteral("ERROR"),
};

const std::array<QString, 6> RawTransactTexts = {
    QStringLiteral("Операция отменена пользователем."),
    QStringLiteral("Канал связи закрыт."),
    QStringLiteral("Нет ответа."),
    QStringLiteral("Ошибка записи данных в сокет."),
    QStringLiteral("--> Отправляем запрос "),
    QStringLiteral("<-- Получен ответ "),
};

namespace {

// The accepted commands grouped as the meters' documentation lists them: every operation of a group
// combined with every object of it, operations outer, objects inner.
struct TCommandGroup {
  std::uint8_t Class;
  std::initializer_list<std::uint8_t> Operations;
  std::initializer_list<std::uint8_t> Objects;
};

constexpr std::uint8_t AnyObject = 9;

constexpr std::array<TSupportedCommand, SupportedCommandsQ92Count> BuildSupportedCommandsQ92() {
  const TCommandGroup groups[] = {
      {1, {1, 2}, {AnyObject}},
      {2, {6, 7, 8}, {0, 5, 6, 7, 8, 10, 11, 12}},
      {3, {6, 7, 8}, {1, 20, 21, 22, 23, 24, 27, 28, 33, 34, 35, 36, 37, 40}},
      {4, {8, 11}, {1}},
      {5, {1, 2, 6, 7, 8, 9, 10, 11}, {AnyObject}},
      {6, {1, 2, 6, 7}, {AnyObject}},
      {7, {1, 6, 7}, {AnyObject}},
      {9, {1, 2}, {1, 2, 24, 25, 26}},
      {10, {1, 2}, {1}},
      {11, {8, 9, 10, 11, 12}, {AnyObject}},
      {13, {6, 7, 8, 9, 10}, {AnyObject}},
  };
  std::array<TSupportedCommand, SupportedCommandsQ92Count> rows{};
  std::size_t n = 0;
  for (const TCommandGroup& group : groups)
    for (std::uint8_t operation : group.Operations)
      for (std::uint8_t object : group.Objects) {
        // Evaluated at compile time: a group list that overruns the table does not compile.
        if (n >= rows.size()) throw "too many supported commands";
        rows[n++] = {group.Class, operation, object};
      }
  if (n != rows.size()) throw "too few supported commands";
  return rows;
}

constexpr std::array<TSupportedCommand, SupportedCommandsQ92Count> SupportedCommandRows =
    BuildSupportedCommandsQ92();

}  // namespace

const std::array<TSupportedCommand, SupportedCommandsQ92Count> SupportedCommandsQ92 = SupportedCommandRows;

const std::array<QString, 5> PhaseSuffixes = {
    QString(),
    QStringLiteral(" фаза А"),
    QStringLiteral(" фаза В"),
    QStringLiteral(" фаза С"),
    QStringLiteral(" сумма фаз"),
};

namespace {

using TCaptionPair = std::array<QString, 2>;

std::array<TCaptionPair, 48> BuildJournalTimeColumnCaptions() {
  // Runs of journal rows that share their captions: first row, last row, first and second caption.
  struct TRun {
    int First;
    int Last;
    const char16_t* Caption1;
    const char16_t* Caption2;
  };
  const TRun runs[] = {
      {0, 0, u"Время отключения счетчика", u"Время включения счетчика"},
      {1, 18, u"Время выхода за порог", u"Время возврата в норму"},
      {19, 21, u"Время отключения фазы", u"Время включения фазы"},
      {22, 22, u"Время вскрытия крышки", u"Время закрытия крышки"},
      {23, 23, u"Время до коррекции", u"Время после коррекции"},
      {24, 25, u"Время коррекции расписания", u""},
      {26, 26, u"Время сброса энергий и профиля", u""},
      {27, 27, u"Переход на резервное питание", u"Переход на основное питание"},
      {28, 28, u"Время включения ТС", u"Время отключения ТС"},
      {29, 31, u"Время отключения линии", u"Время включения линии"},
      {32, 32, u"Время изменения пароля", u""},
      {33, 33, u"Время попытки", u""},
      {34, 34, u"Время изменения состояния", u""},
      {35, 35, u"Время изменения коэффициентов", u""},
      {36, 36, u"Время изменения версии ПО", u""},
      {37, 37, u"Время изменения ТС", u""},
      {38, 38, u"Время команды ТУ", u""},
      {39, 39, u"Время перезагрузки счетчика", u""},
      {40, 41, u"Время изменения состояния", u""},
      {42, 42, u"Время изменения состояния ТУ", u""},
      {43, 43, u"Время вскрытия корпуса", u"Время закрытия корпуса"},
      {44, 44, u"Время начала воздействия", u"Время окончания воздействия"},
      {45, 45, u"Архив изменения тока нулевой последовательности (I0)", u""},
      {46, 46, u"Архив изменения напряжения нулевой последовательности (U0)", u""},
      {47, 47, u"Архив изменения коэффициента потерь от несимметрии", u""},
  };
  std::array<TCaptionPair, 48> captions;
  for (const TRun& run : runs)
    for (int row = run.First; row <= run.Last; ++row)
      captions.at(row) = {QString::fromUtf16(run.Caption1), QString::fromUtf16(run.Caption2)};
  return captions;
}

}  // namespace

const std::array<std::array<QString, 2>, 48> JournalTimeColumnCaptions = BuildJournalTimeColumnCaptions();

const QString& JournalTimeColumnCaption(int index) {
  static const QString empty;
  if (index < 0 || index >= static_cast<int>(JournalTimeColumnCaptions.size() * 2)) return empty;
  return JournalTimeColumnCaptions[index / 2][index % 2];
}

const std::array<QString, 2> SealDiagnosticsTexts = {
    QStringLiteral("Вскрытие электронной пломбы"),
    QStringLiteral("Ошибка работы электронной пломбы"),
};

const std::array<QString, 6> SystemDiagnosticsTexts = {
    QStringLiteral(" "),
    QStringLiteral("Защита задачи учета WDog таймером "),
    QStringLiteral("Перезагрузка инициирована пользователем"),
    QStringLiteral("Защита низкоприоритетных задач"),
    QStringLiteral("Ошибка при работе с FRAM-памятью"),
    QStringLiteral("Ошибка при работе с RTC"),
};

const std::array<QString, 13> TuErrorTexts = {
    QString(),
    QStringLiteral("Ошибка CRC в области описания команды ТУ"),
    QStringLiteral("Нет оперативного напряжения"),
    QStringLiteral("Попытка включения включенного объекта"),
    QStringLiteral("Попытка отключения отключенного объекта"),
    QStringLiteral("Не завершена прошлая команда ТУ"),
    QStringLiteral("Вторая команда ТУ за сессию обмена"),
    QStringLiteral("Аппаратная ошибка при выполнении команды ТУ"),
    QStringLiteral("Выход ТУ привязан к объекту ТУ. Команда StartTU - недопустима"),
    QStringLiteral("Нет описателя объекта ТУ"),
    QStringLiteral("Объект в состоянии 'авария'"),
    QStringLiteral("Объект не изменил состояние"),
    QStringLiteral("Отключены входы ТС/ТУ"),
};

const TGsmModeNames GsmModeNames = {
    {QStringLiteral("GPRS"), QStringLiteral("CSD"), QStringLiteral("DATA")},
    {QStringLiteral("по включению"), QStringLiteral("ожидание звонка")},
};
