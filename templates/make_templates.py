#!/usr/bin/python3
"""Writes the workbook templates of the reports: TemplatePower.xlsx, TemplatePowerOld.xlsx,
TemplateEvent.xlsx, TemplateGroupOperations.xlsx, TemplateCancelDTS.xlsx, TemplateNastr.xlsx and
TemplatePover.xlsx, beside this script, and the OMICRON verification protocols
PoverShablon_Q48.xlsx, PoverShablon_Q64.xlsx and PoverShablon_Q92.xlsx.

A cell whose whole text is {{Name}} takes a named value of the report; a row of {{Table.Field}}
cells is written once per row of that table. Run with Debian's interpreter (python3-openpyxl):
    /usr/bin/python3 templates/make_templates.py
With --protocols only the three protocol templates are written (a workbook's zip entries carry the
time they were made, so writing the others again changes their bytes).
"""

import datetime
import os

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_TIME = datetime.datetime(2026, 1, 1)

THIN = Side(style="thin", color="808080")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
HEAD_FILL = PatternFill("solid", fgColor="DDEBF7")
BOLD = Font(bold=True)
NUMBER = "0.0000"
COUNT = "0"
DATE_TIME = "DD.MM.YYYY HH:MM"

IDENTITY = [
    ("Сетевой адрес", "{{Adr_Sch}}", COUNT),
    ("Заводской номер", "{{Ser_Num}}", None),
    ("Код исполнения", "{{ID_Num}}", None),
    ("Тип счетчика", "{{Type_Sch}}", None),
    ("Коэффициент трансформации по току (KI)", "{{KI}}", "General"),
    ("Коэффициент трансформации по напряжению (KU)", "{{KU}}", "General"),
    ("Постоянная счетчика, имп/(кВт*ч)", "{{Const_Sch}}", COUNT),
]

CHANNELS = [("A+", "кВт*ч"), ("A-", "кВт*ч"), ("R+", "квар*ч"), ("R-", "квар*ч")]


def head(ws, row, texts):
    for column, text in enumerate(texts, start=1):
        cell = ws.cell(row=row, column=column, value=text)
        cell.font = BOLD
        cell.fill = HEAD_FILL
        cell.border = BOX
        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
    ws.row_dimensions[row].height = 32


def band(ws, row, table, fields):
    for column, (field, number_format) in enumerate(fields, start=1):
        cell = ws.cell(row=row, column=column, value="{{%s.%s}}" % (table, field))
        cell.border = BOX
        if number_format:
            cell.number_format = number_format


def title_and_identity(ws, columns):
    ws.cell(row=1, column=1, value="{{Title}}").font = Font(bold=True, size=12)
    ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=columns)
    for offset, (caption, tag, number_format) in enumerate(IDENTITY):
        ws.cell(row=3 + offset, column=1, value=caption)
        cell = ws.cell(row=3 + offset, column=2, value=tag)
        cell.alignment = Alignment(horizontal="left")
        if number_format:
            cell.number_format = number_format
    return 3 + len(IDENTITY)


def energy_sheet(ws):
    ws.title = "Энергия"
    row = title_and_identity(ws, 9) + 1
    texts = ["Наименование"]
    for channel, unit in CHANNELS:
        texts += ["%s, имп" % channel, "%s, %s" % (channel, unit)]
    head(ws, row, texts)
    fields = [("NameEnergy", None)]
    for n in range(1, 5):
        fields += [("VALUE%d" % n, COUNT), ("VALUE_UNIT%d" % n, NUMBER)]
    band(ws, row + 1, "EnergyDataCDS", fields)
    ws.column_dimensions["A"].width = 46
    for letter in "BCDEFGHI":
        ws.column_dimensions[letter].width = 14


def profile_sheet(ws, title, table, with_indications, season_caption):
    ws.title = title
    columns = 17 if with_indications else 13
    ws.cell(row=1, column=1, value="{{Title}}").font = Font(bold=True, size=12)
    ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=columns)
    ws.cell(row=2, column=1, value="{{Ser_Num}} ({{Type_Sch}}), адрес {{Adr_Sch}}")
    ws.cell(row=3, column=1, value="{{PeriodIntgr}}")
    texts = ["Время", "Период, мин"]
    fields = [("TIME", DATE_TIME), ("PERIOD", COUNT)]
    for n, (channel, unit) in enumerate(CHANNELS, start=1):
        texts += ["%s, имп" % channel, "%s, %s" % (channel, unit)]
        fields += [("VALUE%d" % n, COUNT), ("VALUE_UNIT%d" % n, NUMBER)]
    if with_indications:
        for n, (channel, unit) in enumerate(CHANNELS, start=1):
            texts.append("Показания %s, %s" % (channel, unit))
            fields.append(("VALUE_INDICATION%d" % n, NUMBER))
    texts += ["Признак", season_caption, "Интервал, мин"]
    fields += [("FLAG", None), ("WINTER_SUMMER", None), ("INTERINTEGR", COUNT)]
    head(ws, 5, texts)
    band(ws, 6, table, fields)
    ws.column_dimensions["A"].width = 18
    ws.freeze_panes = "A6"


def power_workbook(older):
    wb = Workbook()
    energy_sheet(wb.active)
    profile_sheet(wb.create_sheet(), "Коммерческий профиль", "ComPowerDataCDS", not older, "Лето/зима")
    profile_sheet(wb.create_sheet(), "Технический профиль", "TechPowerDataCDS", True, "Лето/зима")
    profile_sheet(wb.create_sheet(), "Профиль потерь", "LossPowerDataCDS", True, "Коэффициент потерь")
    return wb


def event_workbook():
    wb = Workbook()
    ws = wb.active
    ws.title = "Журналы событий"
    row = title_and_identity(ws, 3) + 1
    head(ws, row, ["Журнал", "Событие", "Окончание"])
    band(ws, row + 1, "EventsDataCDS", [("Name", None), ("Col1", None), ("Col2", None)])
    ws.column_dimensions["A"].width = 48
    ws.column_dimensions["B"].width = 60
    ws.column_dimensions["C"].width = 40
    return wb


def group_operations_workbook():
    wb = Workbook()
    ws = wb.active
    ws.title = "Групповые операции"
    ws.cell(row=1, column=1, value="{{Title}}").font = Font(bold=True, size=12)
    ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=11)
    head(ws, 3, ["Канал", "Адрес", "Заводской номер", "Код исполнения", "Тип счетчика", "KI", "KU",
                 "Постоянная", "Операция", "Результат", "Описание"])
    band(ws, 4, "GroupOperationsMainCDS",
         [(field, None) for field in ("Cn_Sch", "Adr_Sch", "Ser_Num", "ID_Num", "Type_Sch", "KI", "KU",
                                      "Const_Sch", "OperName", "Rezult", "Discription")])
    for column in range(9, 12):
        ws.cell(row=4, column=column).alignment = Alignment(wrap_text=True, vertical="top")
    for letter, width in zip("ABCDEFGHIJK", (48, 8, 18, 14, 16, 8, 8, 12, 50, 24, 60)):
        ws.column_dimensions[letter].width = width
    ws.freeze_panes = "A4"
    return wb


def cancel_dts_workbook():
    wb = Workbook()
    ws = wb.active
    ws.title = "Отмена перехода"
    ws.cell(row=1, column=1, value="Отключение автоматического перехода на летнее/зимнее время").font = \
        Font(bold=True, size=12)
    ws.cell(row=2, column=1, value="Версия конфигуратора: {{ConfVersion}}")
    head(ws, 4, ["№", "Канал", "Тип счетчика", "Заводской номер", "Сетевой адрес", "Версия ПО",
                 "Время счетчика", "Сезон", "GMT", "Переход", "Состояние", "Необходимые действия"])
    band(ws, 5, "CancelDTS_CDS",
         [("Num", COUNT), ("Channel", None), ("TypeCounter", None), ("SerNum", None), ("NetAdr", COUNT),
          ("VerSoftware", None), ("DateTime", "DD.MM.YYYY HH:MM:SS"), ("Season", None), ("GMT", COUNT),
          ("DST", None), ("State", None), ("NeedActions", None)])
    for letter, width in zip("ABCDEFGHIJKL", (5, 10, 16, 18, 10, 10, 20, 8, 6, 9, 50, 50)):
        ws.column_dimensions[letter].width = width
    ws.freeze_panes = "A5"
    return wb


NASTR_SECTIONS = [
    ("Счетчик", [
        ("Тип счетчика", "TypeSch", None),
        ("Заводской номер", "SerNum", None),
        ("Дата выпуска", "DataCreate", None),
        ("Версия ПО счетчика", "VerPOSch", None),
        ("Класс точности", "Class", None),
        ("Номинальный (максимальный) ток, А", "NomI", None),
        ("Номинальное напряжение, В", "Upar", None),
        ("Постоянная счетчика в режиме поверки, имп/(кВт*ч)", "KonSchPover", None),
        ("Перемычка защиты FLASH", "Jumper", None),
        ("Файл прошивки", "Trip", None),
    ]),
    ("Поверочная установка", [
        ("Тип установки", "PovUstName", None),
        ("Номер установки", "PovUstSerNum", None),
        ("Номер свидетельства о поверке", "CertNum", None),
        ("Дата поверки (номер дня от 30.12.1899)", "BeginCertDate", COUNT),
        ("Действительно до (номер дня от 30.12.1899)", "EndCertDate", COUNT),
    ]),
    ("Результаты настройки", [
        ("Проверка замены прошивки", "ProvProsh", None),
        ("Настройка измерения тока и напряжения", "NastrIzmIU", None),
        ("Настройка усиления энергии", "NastrUsEnergy", None),
        ("Настройка фазового сдвига", "NastrFazSdviga", None),
        ("Настройка нулевого смещения энергии", "NastrNulSmechEnergii", None),
        ("Настройка коэффициентов мощности и энергии", "NastrKoefMochEnergy", None),
        ("Настройка часов счетчика", "NastrClock", None),
        ("Настройка датчика температуры", "NastrTemp", None),
    ]),
    ("Рабочее место", [
        ("Версия конфигуратора", "VerPOConf", None),
        ("MAC-адрес компьютера", "MAC", None),
        ("Оператор", "User", None),
    ]),
]


def nastr_workbook():
    """The calibration protocol: one labelled {{Name}} cell per value, in sections."""
    wb = Workbook()
    ws = wb.active
    ws.title = "Протокол настройки"
    ws.cell(row=1, column=1, value="Протокол настройки счетчика").font = Font(bold=True, size=12)
    ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=2)
    ws.cell(row=2, column=1, value="Номер протокола")
    ws.cell(row=2, column=2, value="{{HMB}}").alignment = Alignment(horizontal="left")
    ws.cell(row=3, column=1, value="Дата")
    date = ws.cell(row=3, column=2, value="{{DateProt}}")
    date.number_format = "DD.MM.YYYY"
    date.alignment = Alignment(horizontal="left")
    row = 5
    for title, rows in NASTR_SECTIONS:
        head(ws, row, [title, ""])
        ws.merge_cells(start_row=row, start_column=1, end_row=row, end_column=2)
        row += 1
        for caption, name, number_format in rows:
            ws.cell(row=row, column=1, value=caption).border = BOX
            cell = ws.cell(row=row, column=2, value="{{%s}}" % name)
            cell.border = BOX
            cell.alignment = Alignment(horizontal="left", wrap_text=True)
            if number_format:
                cell.number_format = number_format
            row += 1
        row += 1
    ws.column_dimensions["A"].width = 52
    ws.column_dimensions["B"].width = 48
    return wb


ERROR = "0.000"
PHASE_ERROR_FIELDS = [("S%dSigmF%s" % (m, p), ERROR) for m in (1, 2, 3) for p in "abc"]
POVER_SECTIONS = [
    ("Счетчики", ["Тип счетчика", "Дата выпуска", "Заводской номер", "Версия ПО", "Класс точности",
                  "Номинальное напряжение, В", "Ток, А", "Перемычка защиты FLASH", "Постоянная, имп/(кВт*ч)"],
     [("SchDescCDS", [("TypeSch", None), ("DataCreate", None), ("SerNum", None), ("VerPOSch", None),
                      ("Class", None), ("UPar", None), ("IPar", None), ("Jumper", None),
                      ("PoverConstSch", COUNT)])]),
    ("Поверочная установка", ["Тип установки", "Номер установки", "Номер свидетельства",
                              "Дата поверки", "Действительно до"],
     [("CUDescCDS", [("Name", None), ("SerNum", None), ("CertNum", None), ("BeginCertDate", "DD.MM.YYYY"),
                     ("EndCertDate", "DD.MM.YYYY")])]),
    ("Стартовый ток", ["№", "Энергия", "U, В", "I, А", "{{NSch1}}", "{{NSch2}}", "{{NSch3}}"],
     [("StartICDS", [("NomPP", COUNT), ("StrEnerg", None), ("UPar", "General"), ("IPar", "General"),
                     ("Result1", None), ("Result2", None), ("Result3", None)])]),
    ("Отсутствие самохода", ["№", "Энергия", "U, В", "Время, мин", "{{NSch1}}", "{{NSch2}}", "{{NSch3}}"],
     [("ShuntRunCDS", [("NomPP", COUNT), ("StrEnerg", None), ("UPar", "General"), ("IPar", "General"),
                       ("Result1", None), ("Result2", None), ("Result3", None)])]),
    ("Погрешность измерения напряжения, %", ["№", "U, В", "I, А", "Предел, %"] +
     ["%s фаза %s" % (n, p) for n in ("{{NSch1}}", "{{NSch2}}", "{{NSch3}}") for p in "ABC"],
     [("PovUCDS", [("NomPP", COUNT), ("UPar", "General"), ("IPar", "General"), ("Sigm", ERROR)] +
       PHASE_ERROR_FIELDS)]),
    ("Погрешность измерения тока, %", ["№", "U, В", "I, А", "Предел, %"] +
     ["%s фаза %s" % (n, p) for n in ("{{NSch1}}", "{{NSch2}}", "{{NSch3}}") for p in "ABC"],
     [("PovICDS", [("NomPP", COUNT), ("UPar", "General"), ("IPar", "General"), ("Sigm", ERROR)] +
       PHASE_ERROR_FIELDS)]),
    ("Погрешность измерения частоты сети, Гц", ["№", "U, В", "F, Гц", "Предел, Гц", "{{ResSigmFreqSch1}}",
                                                "{{ResSigmFreqSch2}}", "{{ResSigmFreqSch3}}"],
     [(table, [("NomPP", COUNT), ("UPar", "General"), ("Freq", "General"), ("Sigm", "General"),
               ("Sigm1", "0.0000"), ("Sigm2", "0.0000"), ("Sigm3", "0.0000")])
      for table in ("PovFreqCDS", "PovFreqCDS1", "PovFreqCDS2")]),
] + [
    ("Погрешность измерения %s, %%" % name,
     ["№", "U, В", "I, А", "Фазы U", "Фазы I", "Коэф. мощности", "Время, с", "Предел +", "Предел -",
      "{{NSch1}}", "{{NSch2}}", "{{NSch3}}"],
     [(table, [("NomPP", COUNT), ("UPar", "General"), ("IPar", "General"), ("UF", None), ("IF", None),
               ("Koef", None), ("Time", COUNT), ("SigMax", ERROR), ("SigMin", ERROR), ("Rez1", ERROR),
               ("Rez2", ERROR), ("Rez3", ERROR)])])
    for name, table in (("активной энергии прямого направления", "PoverPowerAplus"),
                        ("активной энергии обратного направления", "PoverPowerAminus"),
                        ("реактивной энергии прямого направления", "PoverPowerRplus"),
                        ("реактивной энергии обратного направления", "PoverPowerRminus"))
] + [
    ("Регистры измерительной микросхемы", ["№", "Регистр", "Норма", "Допуск", "{{NSch1}}", "{{NSch2}}",
                                           "{{NSch3}}"],
     [("ADERegsCDS", [("NomPP", COUNT), ("Name", None), ("NormalValue", "General"), ("Scope", "General"),
                      ("ValueSch1", "General"), ("ValueSch2", "General"), ("ValueSch3", "General")])]),
]


def pover_workbook():
    """The verification protocol of up to three meters: a section per table, then the results."""
    wb = Workbook()
    ws = wb.active
    ws.title = "Протокол поверки"
    ws.cell(row=1, column=1, value="Протокол поверки счетчиков").font = Font(bold=True, size=12)
    ws.cell(row=2, column=1, value="Версия конфигуратора")
    ws.cell(row=2, column=2, value="{{ConfVersion}}")
    ws.cell(row=3, column=1, value="Дата")
    date = ws.cell(row=3, column=2, value="{{DateProt}}")
    date.number_format = "DD.MM.YYYY"
    date.alignment = Alignment(horizontal="left")
    row = 5
    for title, heads, bands in POVER_SECTIONS:
        ws.cell(row=row, column=1, value=title).font = BOLD
        head(ws, row + 1, heads)
        row += 2
        for table, fields in bands:
            band(ws, row, table, fields)
            row += 1
        row += 1
    ws.cell(row=row, column=1, value="Результаты").font = BOLD
    row += 1
    for k in (1, 2, 3):
        ws.cell(row=row, column=1, value="{{ResPovSch%d}}" % k)
        ws.cell(row=row + 1, column=1, value="{{ResSigmSch%d}}" % k)
        row += 2
    ws.cell(row=row, column=1, value="Погрешность хода часов")
    ws.cell(row=row, column=2, value="{{TimerSigma}}").alignment = Alignment(wrap_text=True)
    ws.column_dimensions["A"].width = 24
    ws.column_dimensions["B"].width = 24
    for letter in "CDEFGHIJKLM":
        ws.column_dimensions[letter].width = 14
    return wb


PROTOCOL_HEADER = [
    ("Дата составления протокола", "#.Date"),
    ("Наименование организации, проводившей поверку", "#.NameOfTheCompany"),
    ("Номер записи в реестре аккредитованных лиц", "#.IdAccr"),
    ("Дата поверки", "#.reportDate"),
    ("Изготовитель", "#.Company"),
    ("Тип счетчика", "#.Type"),
    ("Условное обозначение", "#.Code"),
    ("Заводской номер", "#.factoryNum"),
    ("Дата выпуска", "#.reliseSch"),
    ("Версия ПО", "#.versionPO"),
    ("Класс точности", "#.accuracyClass"),
    ("Номинальное напряжение, В", "#.nominalVoltage"),
    ("Номинальный (максимальный) ток, А", "#.nominalAmperage"),
    ("Постоянная счетчика, имп/(кВт·ч)", "#.constant"),
    ("Аппаратная защита памяти FLASH", "#.fleshMemory"),
]
PROTOCOL_COLUMNS = 13  # A..M
PHASE_ERRORS = ["Погрешность фазы A, %", "Погрешность фазы B, %", "Погрешность фазы C, %"]
POWER_HEADS = ["№", "U, В", "I, А", "Коэф. мощности", "Фаза", "Предел, %", "Погрешность, %"]


def protocol_tables(q92):
    """The measurement tables in the order the protocol fills them: title, key, column heads and
    the fixed texts of the key row's data cells (by column, from 2)."""
    middle = (("Контроль измерения полной мощности", "PE", POWER_HEADS, {}) if q92 else
              ("Контроль измерения частоты сети", "F",
               ["№", "U, В", "F измеренная, Гц", "I, А", "Предел, Гц", "F ном., Гц", "Погрешность, Гц"],
               {6: "50"}))
    return [
        ("Контроль измерения напряжения", "V", ["№", "U, В", "I, А", "Предел, %"] + PHASE_ERRORS, {}),
        ("Контроль измерения тока", "A", ["№", "U, В", "I, А", "Предел, %"] + PHASE_ERRORS, {}),
        middle,
        ("Контроль измерения активной мощности", "PA", POWER_HEADS, {}),
        ("Контроль измерения реактивной мощности", "PR", POWER_HEADS, {}),
    ]


def boxed(ws, row, first, last, value=None, font=None, fill=None, center=True):
    """Writes a value into a box of columns first..last of a row, merged when wider than one."""
    cell = ws.cell(row=row, column=first, value=value)
    if font:
        cell.font = font
    if fill:
        cell.fill = fill
    cell.alignment = Alignment(horizontal="center" if center else "left", vertical="center", wrap_text=True)
    for column in range(first, last + 1):
        ws.cell(row=row, column=column).border = BOX
    if last > first:
        ws.merge_cells(start_row=row, start_column=first, end_row=row, end_column=last)
    return cell


def section(ws, row, title):
    ws.cell(row=row, column=1, value=title).font = BOLD
    ws.merge_cells(start_row=row, start_column=1, end_row=row, end_column=PROTOCOL_COLUMNS)


def protocol_workbook(q92):
    """The OMICRON verification protocol: each key alone in its cell; the devices' key row with
    three empty rows below; each measurement table a key row whose data cells follow the number
    cell to the right, then its result row."""
    wb = Workbook()
    ws = wb.active
    ws.title = "Протокол"
    title = ws.cell(row=1, column=1, value="ПРОТОКОЛ ПОВЕРКИ СЧЕТЧИКА ЭЛЕКТРИЧЕСКОЙ ЭНЕРГИИ")
    title.font = Font(bold=True, size=13)
    title.alignment = Alignment(horizontal="center")
    ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=PROTOCOL_COLUMNS)
    row = 3
    for caption, key in PROTOCOL_HEADER:
        boxed(ws, row, 1, 6, caption, center=False)
        boxed(ws, row, 7, PROTOCOL_COLUMNS, key, center=False)
        row += 1

    row += 1
    section(ws, row, "Средства поверки")
    row += 1
    device_boxes = [(1, 7), (8, 9), (10, 11), (12, 13)]
    for (first, last), text in zip(device_boxes, ["Наименование", "Заводской номер", "Дата поверки",
                                                  "Действительно до"]):
        boxed(ws, row, first, last, text, font=BOLD, fill=HEAD_FILL)
    row += 1
    for k in range(4):
        for first, last in device_boxes:
            boxed(ws, row, first, last, "##DeviceName" if k == 0 and first == 1 else None, center=first > 1)
        row += 1

    row += 1
    section(ws, row, "Определение суточного хода часов")
    row += 1
    clock_boxes = [(1, 3), (4, 6), (7, 9), (10, 13)]
    for (first, last), text in zip(clock_boxes, ["Частота, Гц", "Суточный ход, с/сут",
                                                 "Допускаемый суточный ход, с/сут", "Результат"]):
        boxed(ws, row, first, last, text, font=BOLD, fill=HEAD_FILL)
    row += 1
    for (first, last), key in zip(clock_boxes, ["##Time##F", "##Time##Value", "##Time##maxValue",
                                                "##Time##Result"]):
        boxed(ws, row, first, last, key)
    row += 2
    for caption, key in (("Проверка стартового тока", "##SA##Result"),
                         ("Проверка отсутствия самохода", "##S##Result")):
        boxed(ws, row, 1, 9, caption, center=False)
        boxed(ws, row, 10, 13, key)
        row += 1

    for title_text, key, heads, fixed in protocol_tables(q92):
        row += 1
        section(ws, row, title_text)
        row += 1
        for column, text in enumerate(heads, start=1):
            boxed(ws, row, column, column, text, font=BOLD, fill=HEAD_FILL)
        ws.row_dimensions[row].height = 45
        row += 1
        boxed(ws, row, 1, 1, "##%s##Number" % key)
        for column in range(2, len(heads) + 1):
            boxed(ws, row, column, column, fixed.get(column))
        row += 1
        boxed(ws, row, 1, 3, "Результат", center=False)
        boxed(ws, row, 4, 7, "##%s##Result" % key)
        row += 1

    row += 1
    boxed(ws, row, 1, 3, "Заключение", font=BOLD, center=False)
    boxed(ws, row, 4, PROTOCOL_COLUMNS, "#.Result", font=BOLD)
    row += 2
    ws.cell(row=row, column=1, value="Поверитель ____________________")
    ws.column_dimensions["A"].width = 8
    for column in range(2, PROTOCOL_COLUMNS + 1):
        ws.column_dimensions[get_column_letter(column)].width = 13
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    return wb


def save(wb, name):
    wb.properties.creator = "zovconf"
    wb.properties.created = FIXED_TIME
    wb.properties.modified = FIXED_TIME
    wb.save(os.path.join(HERE, name))


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["--protocols"]:
        save(protocol_workbook(q92=False), "PoverShablon_Q48.xlsx")
        save(protocol_workbook(q92=False), "PoverShablon_Q64.xlsx")
        save(protocol_workbook(q92=True), "PoverShablon_Q92.xlsx")
        sys.exit(0)
    save(power_workbook(older=False), "TemplatePower.xlsx")
    save(power_workbook(older=True), "TemplatePowerOld.xlsx")
    save(event_workbook(), "TemplateEvent.xlsx")
    save(group_operations_workbook(), "TemplateGroupOperations.xlsx")
    save(cancel_dts_workbook(), "TemplateCancelDTS.xlsx")
    save(nastr_workbook(), "TemplateNastr.xlsx")
    save(pover_workbook(), "TemplatePover.xlsx")
    save(protocol_workbook(q92=False), "PoverShablon_Q48.xlsx")
    save(protocol_workbook(q92=False), "PoverShablon_Q64.xlsx")
    save(protocol_workbook(q92=True), "PoverShablon_Q92.xlsx")
