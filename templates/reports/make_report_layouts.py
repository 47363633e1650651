#!/usr/bin/env python3
"""Writes the layouts of the four report forms (our own XML, read by the report layer) beside this
script: Vkl.xml (commissioning protocol, two pages), Progr.xml (programming protocol), ProgrTrf.xml
(tariff programming protocol, bands over three data sets) and View.xml (one empty page for saved
reports). Positions are report units (1/96 inch) inside the printable part of an A4 page with 10 mm
margins (718 x 1046 units). Run it again after changing a form; the output is deterministic.
"""
import os
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 718, 1046
# Fixed captions whose numbers the protocols name; the others are numbered around them.
RESERVED = {66, 70, 71, 72, 73, 74, 75, 76, 77, 85, 86, 87, 88, 90, 91, 92, 96, 97, 98}


class Form:
    def __init__(self, name, description):
        self.name, self.description = name, description
        self.pages = []  # (name, [bands]) ; band = dict(name, kind, dataset, height, objects)
        self.next_caption = 1

    def page(self, name):
        self.pages.append((name, []))

    def band(self, name, height, kind="fixed", dataset=""):
        band = dict(name=name, kind=kind, dataset=dataset, height=height, objects=[])
        self.pages[-1][1].append(band)
        return band

    def caption_name(self):
        while self.next_caption in RESERVED:
            self.next_caption += 1
        name = "Memo%d" % self.next_caption
        self.next_caption += 1
        return name


def num(v):
    return ("%.5f" % v).rstrip("0").rstrip(".")


def memo(band, name, left, top, width, height, text="", size=13, bold=False, italic=False, underline=False,
         halign="left", valign="center", frame=0, wrap=True):
    attrs = [("name", name), ("left", num(left)), ("top", num(top)), ("width", num(width)), ("height", num(height)),
             ("text", text), ("size", str(size))]
    for key, on in (("bold", bold), ("italic", italic), ("underline", underline)):
        if on:
            attrs.append((key, "1"))
    attrs += [("halign", halign), ("valign", valign)]
    if frame:
        attrs.append(("frame", str(frame)))
    if not wrap:
        attrs.append(("wrap", "0"))
    band["objects"].append("<Memo " + " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs) + "/>")


def caption(form, band, left, top, width, height, text, **kw):
    memo(band, form.caption_name(), left, top, width, height, text, **kw)


def hint(form, band, left, top, width, text):
    caption(form, band, left, top, width, 14, text, size=11, halign="center")


def field(band, name, left, top, width, height=18, text="", **kw):
    kw.setdefault("frame", 8)
    memo(band, name, left, top, width, height, text, **kw)


def cell(band, name, left, top, width, height, text="", **kw):
    kw.setdefault("frame", 15)
    kw.setdefault("halign", "center")
    memo(band, name, left, top, width, height, text, **kw)


def picture(band, name, left, top, width, height, center=False, stretch=False, transparent=False):
    band["objects"].append(
        '<Picture name="%s" left="%s" top="%s" width="%s" height="%s" center="%d" stretch="%d" transparent="%d" hq="1"/>'
        % (name, num(left), num(top), num(width), num(height), center, stretch, transparent))


def line(band, name, left, top, height):
    band["objects"].append('<Line name="%s" left="%s" top="%s" width="0" height="%s"/>'
                           % (name, num(left), num(top), num(height)))


def table(form, band, top, columns, head_height, rows, row_height, row_captions=None, size=11):
    """Column heads, then one row of value cells per row; columns: (head, width, name pattern or None)."""
    left = 0
    for head, width, _ in columns:
        cell(band, form.caption_name(), left, top, width, head_height, head, size=size, wrap=True)
        left += width
    for r in range(rows):
        y = top + head_height + r * row_height
        left = 0
        for c, (_, width, pattern) in enumerate(columns):
            if pattern is None:
                cell(band, form.caption_name(), left, y, width, row_height, row_captions[r], size=size)
            else:
                cell(band, pattern % (r + 1), left, y, width, row_height, size=size)
            left += width
    return top + head_height + rows * row_height


def commissioning():
    f = Form("Протокол наладки узла учета", "Протокол наладки узла учета")
    f.page("Page1")
    b = f.band("Page1Band", HEIGHT)
    for y, label, name in ((0, "Исполнитель :", "DoerFRLabel"), (36, "Заказчик :", "CustomerFRLabel")):
        caption(f, b, 0, y, 110, 18, label)
        field(b, name, 110, y, 608)
        hint(f, b, 110, y + 18, 608, "(название и адрес организации)")
    caption(f, b, 0, 80, WIDTH, 20, "Протокол", bold=True, halign="center", size=15)
    caption(f, b, 0, 100, WIDTH, 20, " проверки узла учета электрической энергии", bold=True, halign="center", size=15)
    y = 130
    for label, name, hint_text in (("Наименование объекта, его номер", "NameObjFRLabel", None),
                                   ("Наименование присоединения, его номер", "NameConnectFRLabel", None),
                                   ("Монтажная организация", "MountingFRLabel", "(наименование и адрес)"),
                                   ("Цель испытаний, измерений", "GoalFRLabel",
                                    "(приемо-сдаточные, периодические, эксплуатационные, определительные, стендовые)")):
        caption(f, b, 0, y, 312, 18, label)
        field(b, name, 312, y, 406)
        y += 18
        if hint_text:
            # A hint longer than the field (the list of test kinds) runs on under the label's end.
            left = 312 if len(hint_text) < 60 else 150
            hint(f, b, left, y, WIDTH - left, hint_text)
            y += 14
        y += 4
    caption(f, b, 0, y, 410, 18, "Климатические условия проведения испытаний, измерений", size=12)
    field(b, "TemperaFRLabel", 410, y, 70)
    field(b, "ClimateFRLabel", 480, y, 238)
    hint(f, b, 410, y + 18, 308, "(температура, влажность, давление)")
    y += 40
    caption(f, b, 0, y, WIDTH, 18, "ДАННЫЕ КОНТРОЛЬНЫХ ПРИБОРОВ", bold=True, halign="center")
    y = table(f, b, y + 20, [("№ п/п", 30, None), ("Наименование", 140, "DKPName%dFRLabel"), ("Тип", 90, "DKPTp%dFRLabel"),
                             ("Заводской № прибора", 90, "DKPPlant%dFRLabel"),
                             ("Дата посл. гос. поверки", 90, "DKPPov%dFRLabel"),
                             ("Диапазон измерений", 110, "DKPRange%dFRLabel"), ("Разреш.", 80, "DKPEnable%dFRLabel"),
                             ("Допуст. погрешн.", 88, "DKPError%dFRLabel")], 30, 3, 20, ["1", "2", "3"])
    removed = ["ISSTp%dFRLabel", "ISSPlant%dFRLabel", "ISSClassA%dFRLabel", "ISSClassR%dFRLabel", "ISSDat%dFRLabel",
               "ISSAPl%dFRLabel", "ISSAMi%dFRLabel", "ISSRPl%dFRLabel", "ISSRMi%dFRLabel", "ISSDt%dFRLabel"]
    y = meter_table(f, b, y + 10, "ИНФОРМАЦИЯ О СНЯТОМ СЧЕТЧИКЕ", "Время откл. счетчика",
                    [[pattern % k for pattern in removed] for k in (1, 2)])
    y = meter_table(f, b, y + 10, "ИНФОРМАЦИЯ ОБ УСТАНОВЛЕННОМ СЧЕТЧИКЕ", "Время вкл. счетчика",
                    [["TypeSchFRLabel", "PlantNFRLabel", "ClassAFRLabel", "ClassRFRLabel", "DateVFRLabel",
                      "MesAPlFRLabel", "MesAMiFRLabel", "MesRPlFRLabel", "MesRMiFRLabel", "IUSDtFRLabel"]])
    y += 12
    caption(f, b, 0, y, 250, 18, "Трансформатор напряжения :", bold=True)
    field(b, "TransfFRLabel", 250, y, 468)
    hint(f, b, 250, y + 18, 468, "(тип, коэффициент трансформации)")
    y += 40
    caption(f, b, 0, y, WIDTH, 18, "Трансформаторы тока :", bold=True)
    y = table(f, b, y + 20, [("Монтажный символ", 80, None), ("Тип", 110, "TTTi%dFRLabel"),
                             ("Заводской №", 100, "TTNom%dFRLabel"), ("Класс точности", 80, "TTClass%dFRLabel"),
                             ("Коэффициент трансформации", 110, "TTKoef%dFRLabel"),
                             ("Сопротивление нагрузки (Ом/В/А)", 130, "TTResist%dFRLabel"),
                             ("Дата гос. поверки", 108, "TTData%dFRLabel")], 40, 3, 20, ["TTa", "TTв", "TTc"])
    assert y <= HEIGHT, y

    f.page("Page2")
    b = f.band("Page2Band", HEIGHT)
    caption(f, b, 0, 0, WIDTH, 20, "РЕЗУЛЬТАТЫ ИЗМЕРЕНИЙ", bold=True, halign="center")
    heads = dict(frame=15, italic=True, underline=True, halign="center", size=11)
    caption(f, b, 0, 25.9, 141, 38, "Пофазная векторная диаграмма", **heads)
    caption(f, b, 141, 25.9, 147, 38, "Векторная диаграмма полной мощности", **heads)
    memo(b, "Memo66", 288, 25.9, 430, 38, "Измеренные значения величин установленного счетчика", **heads)
    picture(b, "FazVectorDiagrammaPicture", 0, 63.9, 141.5, 150.5, stretch=True)
    for name, left, top, text in (("UaDrawFRLabel", 70, 66, "Ua"), ("UbDrawFRLabel", 4, 190, "Ub"),
                                  ("UcDrawFRLabel", 112, 190, "Uc")):
        memo(b, name, left, top, 24, 14, text, size=11, bold=True)
    line(b, "Line1", 141, 63.9, 150.5)
    picture(b, "PowerVectorDiagrammaPicture", 141, 63.9, 145.3, 150.5, stretch=True)
    for left, top, text in ((262, 70, "I"), (146, 70, "II"), (146, 196, "III"), (262, 196, "IV"), (270, 132, "P"),
                            (208, 66, "Q")):
        caption(f, b, left, top, 22, 14, text, size=11, bold=True)
    # The measured values; the phase-voltage columns go for the two-wattmeter scheme.
    head = dict(size=9)
    for name, left, width, text in (("Memo70", 288, 36, "Фаза"), ("Memo71", 324, 50, "I (A)"),
                                    ("Memo72", 374, 70, "Угол (град.)"), ("Memo73", 444, 52, "Cos(ф)"),
                                    ("Memo74", 496, 54, "Фазное напряж."), ("Memo75", 550, 54, "Uф (В)"),
                                    ("Memo76", 604, 64, "межфазное напряж."), ("Memo77", 668, 50, "Uмф (В)")):
        cell(b, name, left, 63.9, width, 30, text, **head)
    for r, (phase, p, ph, lp) in enumerate((("A", "A", "AO", "AB"), ("В", "B", "BO", "BC"), ("С", "C", "CO", "CA"))):
        y = 93.9 + r * 20
        cell(b, f.caption_name(), 288, y, 36, 20, phase, **head)
        cell(b, "I%sFRLabel" % p, 324, y, 50, 20, **head)
        cell(b, "COS%sFRLabel" % p, 374, y, 70, 20, **head)
        cell(b, "F%sFRLabel" % p, 444, y, 52, 20, **head)
        cell(b, "Memo%d" % (90 + r), 496, y, 54, 20, ph, **head)
        cell(b, "U%sFRLabel" % p, 550, y, 54, 20, **head)
        cell(b, "Memo%d" % (96 + r), 604, y, 64, 20, lp, **head)
        cell(b, "U%sFRLabel" % lp, 668, y, 50, 20, **head)
    y = 225
    caption(f, b, 0, y, 232, 18, "Чередование фаз напряжения ")
    memo(b, "DirectFRLabel", 232, y, 75, 18, "(прямое /")
    memo(b, "UndirectFRLabel", 307, y, 85, 18, " обратное)")
    hint(f, b, 392, y + 2, 150, "(нужное подчеркнуть)")
    y = 250
    caption(f, b, 0, y, WIDTH, 18,
            "Сопротивление изоляции вторичных цепей тока и напряжения проверено мегометром 1000 В")
    caption(f, b, 0, y + 18, 258, 18, "в течение 1 минуты и составляет :")
    field(b, "ComposeFRLabel", 258, y + 18, 72)
    memo(b, "Memo85", 330, y + 18, 34, 18, "что")
    memo(b, "MatchFRLabel", 364, y + 18, 106, 18, "соответствует")
    memo(b, "MismatchFRLabel", 470, y + 18, 135, 18, "не соответствует")
    memo(b, "Memo86", 605, y + 18, 113, 18, "техническим", italic=True, underline=True)
    memo(b, "Memo87", 364, y + 36, 241, 14, "(нужное подчеркнуть)", size=11, halign="center")
    memo(b, "Memo88", 0, y + 52, 106, 18, "требованиям ", italic=True, underline=True)
    memo(b, "TestReport", 18, y + 70, 700, 18, "", italic=True, underline=True)
    caption(f, b, 0, 342, WIDTH, 18, "Схема подключения счетчика", italic=True, underline=True)
    picture(b, "ShemVklPicture", 0, 360.32282, 718.48825, 362.98423, center=True, transparent=True)
    y = 730
    caption(f, b, 0, y, 124, 18, "ЗАКЛЮЧЕНИЕ:", bold=True)
    memo(b, "ConclFRLabel", 124, y, 594, 75, frame=8, valign="top")
    y = 815
    caption(f, b, 0, y, 200, 18, "Проверку произвели:", bold=True)
    for y, label, name in ((835, "Руководитель бригады измерений и испытаний", "MasterFRLabel"),
                           (873, "Член бригады", "MemberFRLabel")):
        caption(f, b, 0, y, 354, 18, label)
        field(b, name, 354, y, 196)
        caption(f, b, 550, y, 168, 18, "/", frame=8)
        hint(f, b, 354, y + 18, 88, "(должность")
        hint(f, b, 442, y + 18, 108, "Ф.И.О.")
        hint(f, b, 550, y + 18, 168, "подпись)")
    caption(f, b, 0, 913, 328, 18, "Дата проведения измерений и испытаний:  ")
    field(b, "DataMesFRLabel", 328, 913, 200)
    caption(f, b, 0, 939, 200, 18, "Начальник ЭТЛ         М.П.   ")
    field(b, "GrandMastFRLabel", 200, 939, 150)
    field(b, "GrandMastFIOFRLabel", 350, 939, 200)
    caption(f, b, 550, 939, 168, 18, "/", frame=8)
    return f


def meter_table(f, b, top, heading, time_head, rows):
    caption(f, b, 0, top, WIDTH, 18, heading, bold=True, halign="center")
    top += 20
    spans = [("Тип счетчика", 80), ("Заводской номер и год изготовления", 100), (None, 80), (time_head, 90), (None, 280),
             ("Дата гос. поверки", 88)]
    left = 0
    for head, width in spans:
        if head is not None:
            cell(b, f.caption_name(), left, top, width, 48, head, size=11, bold=head == time_head)
        left += width
    cell(b, f.caption_name(), 180, top, 80, 24, "Класс точности", size=10)
    cell(b, f.caption_name(), 180, top + 24, 40, 24, "A", size=11)
    cell(b, f.caption_name(), 220, top + 24, 40, 24, "R", size=11)
    cell(b, f.caption_name(), 350, top, 280, 24, "Показания энергии", size=11)
    for i, head in enumerate(("A+ (кВт*ч)", "A- (кВт*ч)", "R+ (квар*ч)", "R- (квар*ч)")):
        cell(b, f.caption_name(), 350 + 70 * i, top + 24, 70, 24, head, size=10)
    widths = [80, 100, 40, 40, 90, 70, 70, 70, 70, 88]
    y = top + 48
    for names in rows:
        left = 0
        for name, width in zip(names, widths):
            cell(b, name, left, y, width, 20, size=11)
            left += width
        y += 20
    return y


PROGR_ROWS = [
    ("Тип счетчика электроэнергии", "TipShFRLabel"), ("Серийный заводской номер", "ZavNomFRLabel"),
    ("Дата изготовления", "DtRealFRLabel"), ("Дата поверки", "DtPovFRLabel"),
    ("Дата следующей поверки", "DtNextPovFRLabel"), ("Производственный идентификатор", "PlantIdFRLabel"),
    ("Сетевой номер обращения в сиситеме АСТУЭ/АСКУЭ", "NetNomFRLabel"), ("Наименование точки учета", "SetNameFRLabel"),
    ("Постоянная счетчика для прямого и обратного направления активной, реактивной энергии в режиме телеметрии, "
     "импульсов/кВт*ч/кВар*ч", "ConstTelFRLabel"),
    ("Постоянная счетчика для прямого и обратного направления активной, реактивной энергии в режиме поверки, "
     "импульсов/кВт*ч/кВар*ч", "ConstPovFRLabel"),
    ("Номинальное напряжение, В", "NomVoltFRLabel"), ("Номинальный ток, А", "NomCurrFRLabel"),
    ("Класс точности по активной энергии", "ClassActFRLabel"),
    ("Класс точности по реактивной энергии", "ClassReactFRLabel"),
    ("Коэффициент трансформации по току", "KoefCurrFRLabel"),
    ("Коэффициент трансформации по напряжению", "KoefVoltFRLabel"),
    ("Интервал интегрирования коммерческого учета, мин.", "InterComFRLabel"),
    ("Интервал интегрирования технического учета, мин.", "InterTehFRLabel"), ("Состояние входа ТС", "StateTSFRLabel"),
    ("Режим работы", "RegFRLabel"), ("Наличие портов", "PortsFRLabel"), ("Тарифное расписание", "ShedFRLabel"),
    ("Режим индикации", "RegIndFRLabel"), ("Период индикации, с.", "PeriodFRLabel"),
    ("Число направлений", "NumberFRLabel"),
    ("Автоматический переход на летнее время и обратно", "JampFRLabel"), ("Время счетчика", "TimeShFRLabel"),
    ("Скорость обмена по интерфейсу, бод", "BaudRFRLabel"), ("Пароль первого уровня данных", "Passw1FRLabel"),
    ("Пароль второго уровня данных", "Passw2FRLabel"), ("Версия ПО", "VerPOFRLabel"),
    ("Время работы от сброса, с", "TimeBreakFRLabel"), ("Дата последнего сеанса", "DateLastSFRLabel"),
]


def programming():
    f = Form("Протокол программирования счетчика", "Протокол программирования счетчика")
    f.page("Page1")
    b = f.band("Page1Band", HEIGHT)
    caption(f, b, 0, 0, WIDTH, 20, "ПРОТОКОЛ", bold=True, halign="center", size=15)
    caption(f, b, 0, 20, WIDTH, 18, "программирования микропроцессорного счетчика электорэнергии", halign="center")
    memo(b, "MakerMemo", 0, 38, WIDTH, 18, "", halign="center")  # the maker's name, filled when built
    memo(b, "DatePrtFRLabel", 478, 58, 240, 16, "", size=12, halign="right")
    y = 78
    cols = ((0, 40), (40, 450), (490, 228))
    for (left, width), head in zip(cols, ("№ п/п", "Наименование функции (параметра) счетчика электроэнергии",
                                          "Значение функции (параметра)")):
        cell(b, f.caption_name(), left, y, width, 30, head, size=11, bold=True)
    y += 30
    for n, (text, name) in enumerate(PROGR_ROWS, 1):
        height = 16 if len(text) <= 70 else 44
        cell(b, f.caption_name(), 0, y, 40, height, str(n), size=11)
        cell(b, f.caption_name(), 40, y, 450, height, text, size=11, halign="left")
        cell(b, name, 490, y, 228, height, size=11)
        y += height
    energy = ("APlusFRLabel", "AMinFRLabel", "RPlusFRLabel", "RMinFRLabel")
    cell(b, f.caption_name(), 0, y, 40, 16 * len(energy), "34", size=11)
    cell(b, f.caption_name(), 40, y, 450, 16 * len(energy), "Показания электроэнергии на день программирования",
         size=11, halign="left")
    for i, name in enumerate(energy):
        cell(b, name, 490, y + 16 * i, 228, 16, size=11, halign="left")
    y += 16 * len(energy) + 10
    caption(f, b, 0, y, 568, 16,
            "Примечание: программирование выполнено программой Darodidirido vevozaziz Жув версии", size=11)
    memo(b, "VersDFRLabel", 568, y, 150, 16, "", size=11)
    y += 28
    caption(f, b, 0, y, WIDTH, 18, "Программирование выполнил:")
    y += 30
    for left, width, text in ((0, 300, "(должность, организация)"), (320, 180, "подпись"), (520, 198, "Ф.И.О.")):
        caption(f, b, left, y, width, 18, "", frame=8)
        hint(f, b, left, y + 18, width, text)
    assert y + 32 <= HEIGHT, y
    return f


def tariffs():
    f = Form("Протокол программирования тарифов", "Протокол программирования тарифов")
    f.page("Page1")
    b = f.band("ReportTitle1", 104)
    caption(f, b, 0, 0, WIDTH, 20, "Протокол", bold=True, halign="center", size=15)
    memo(b, "TitleMemo", 0, 20, WIDTH, 20,
         "программирования тарифного расписания трех-фазного электронного счетчика Жув Q-48", halign="center")
    caption(f, b, 0, 50, 100, 18, "Заводской №")
    field(b, "ZavNomFRLabel", 100, 50, 120)
    caption(f, b, 225, 50, 132, 18, "Идентификатор :")
    field(b, "PlantIdFRLabel", 357, 50, 110)
    caption(f, b, 470, 50, 165, 18, "Версия ПО счетчика :")
    field(b, "VerPOFRLabel", 635, 50, 83)
    caption(f, b, 0, 80, WIDTH, 18, "Тарифное расписание :", bold=True)
    for n, name in ((1, "TrfTableFRLabel"), (2, "TrfExtraFRLabel"), (3, "IndicTableFRLabel")):
        band = f.band("MasterData%d" % n, 16, "master", "frxUserDataSet%d" % n)
        memo(band, name, 0, 0, WIDTH, 16, "[element%d]" % n, size=12, wrap=False)
    b = f.band("ReportSummary1", 270)
    caption(f, b, 0, 6, WIDTH, 18, "Режим индикации", bold=True)
    caption(f, b, 0, 26, 205, 18, "Длительность индикации :")
    field(b, "DlitIndicFRLabel", 205, 26, 200)
    memo(b, "SchProgrFRLabel", 0, 50, WIDTH, 18, "")
    caption(f, b, 0, 74, WIDTH, 18, "Показания энергии:", bold=True)
    top = 94
    cell(b, f.caption_name(), 0, top, 70, 18, "", size=11)
    for c, head in enumerate(["Всего"] + ["Тариф %d" % t for t in range(1, 9)]):
        cell(b, f.caption_name(), 70 + 72 * c, top, 72, 18, head, size=11, bold=True)
    for r, (row, suffix) in enumerate((("A+", ""), ("A-", "Aobr"), ("R+", "Rpr"), ("R-", "Robr"), ("SummA", "ASumm"),
                                       ("SummR", "RSumm"))):
        y = top + 18 * (r + 1)
        cell(b, f.caption_name(), 0, y, 70, 18, row, size=11)
        cell(b, "TSummFRLabel" + suffix, 70, y, 72, 18, size=11)
        for t in range(1, 9):
            cell(b, "Tr%dFRLabel%s" % (t, suffix), 70 + 72 * t, y, 72, 18, size=11)
    y = top + 18 * 7 + 8
    caption(f, b, 0, y, 60, 18, "Дата :")
    field(b, "TekDataFRLabel", 60, y, 200)
    caption(f, b, 0, y + 26, 234, 18, "Программирование выполнил :")
    caption(f, b, 234, y + 26, 300, 18, "", frame=8)
    return f


def view():
    f = Form("", "")
    f.page("Page1")
    return f


def write(form, file_name):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Written by make_report_layouts.py: change the script, not this file. -->",
           "<Report name=%s description=%s>" % (quoteattr(form.name), quoteattr(form.description))]
    for page_name, bands in form.pages:
        out.append('  <Page name="%s" width="210" height="297" margins="10">' % page_name)
        for band in bands:
            extra = ' kind="master" dataset="%s"' % band["dataset"] if band["kind"] == "master" else ""
            out.append('    <Band name="%s"%s height="%s">' % (band["name"], extra, num(band["height"])))
            out += ["      " + o for o in band["objects"]]
            out.append("    </Band>")
        out.append("  </Page>")
    out.append("</Report>")
    with open(os.path.join(HERE, file_name), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    write(commissioning(), "Vkl.xml")
    write(programming(), "Progr.xml")
    write(tariffs(), "ProgrTrf.xml")
    write(view(), "View.xml")
