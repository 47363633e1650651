#!/usr/bin/env python3
"""Writes the settings-file fixtures as real Windows-1251 files with CR LF. Run once from any
folder; the .ini files it writes are kept beside it, so the tests never depend on Python.

full.ini         a settings file as an earlier run (or a person) left it: every key of the main
                 sections with a value other than its default, Cyrillic folders, a hexadecimal tree
                 width, "5" as a flag, a block size of 65537, two channels (a modem with commands and
                 an Ethernet channel with blanks in its address and the serial log asked for), part
                 of the commissioning record (texts of several lines, dates with and without a time,
                 a row outside its group), the COM map, two of the three secret settings, a comment,
                 blank lines, blanks around "=", a key and a section the program does not know.
vkl_report_defaults.txt  the "VklReport" lines a start without a settings file writes.
full_golden.ini  what the program writes at close after starting on full.ini without touching
                 anything: keys in the program's order, values normalised, what it does not know
                 dropped. A second start and close must write it again byte for byte.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1251"))


MASK48 = "101000000000000000000000000000000000000000000011"


def vkl_report(values):
    """The 81 keys of "VklReport" in the written order, with their defaults unless given; a value
    that is a list is a text of several lines: its first line under the key, line k under the key
    + "Line" + k."""
    keys = [(k, "") for k in ("Doer", "Customer", "NameObject", "NameConnect", "MountingOrg", "Goal")]
    keys += [("TestProtocol", "ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм"), ("Climate", "")]
    for row in range(1, 4):
        for sub in ("Name", "Type", "PlantID", "DataPover", "Band", "Resolving", "Infelicity"):
            keys.append(("CntrData%d%s" % (row, sub), "30.12.1899" if sub == "DataPover" else ""))
    for row in range(1, 3):
        for sub in ("CountType", "PlantIDDt", "ClassA", "ClassR", "TimeCountOff", "PowerAPlus", "PowerAMin",
                    "PowerRPlus", "PowerRMin", "DataPover"):
            keys.append(("CntOffData%d%s" % (row, sub), "30.12.1899" if sub in ("TimeCountOff", "DataPover") else ""))
    keys += [("IUSData", "17.11.2007"), ("TransfVoltage", "")]
    for row in range(1, 4):
        for sub in ("TransfType", "PlantID", "ClassPrecision", "KoefTransf", "Resistance", "DataPover"):
            keys.append(("TCD%d%s" % (row, sub), "30.12.1899" if sub == "DataPover" else ""))
    keys += [("Resistance", ""), ("MapResist", "1"), ("PhaseDirect", "1"), ("Conclusion", ""), ("MasterD", ""),
             ("MasterF", ""), ("MemberD", ""), ("MemberF", ""), ("DtMeasure", "30.12.1899"),
             ("ChiefDt", "30.12.1899"), ("ChiefF", ""), ("ImageShemaFile", "")]
    assert len(keys) == 81
    lines = []
    for key, default in keys:
        value = values.get(key, default)
        if isinstance(value, list):
            lines.append(key + "=" + value[0])
            lines += ["%sLine%d=%s" % (key, k, v) for k, v in enumerate(value[1:], start=2)]
        else:
            lines.append(key + "=" + value)
    return lines


VKL_GIVEN = {
    "Doer": ["ООО «Монтаж»", "г. Тверь, ул. Мира, 1"],
    "Customer": "АО \"Заказчик\"",
    "TestProtocol": "",
    "CntrData2Name": "Мегаомметр",
    "CntrData2DataPover": "01.02.2020",
    "CntOffData1TimeCountOff": "01.02.2020 13:45:10",
    "IUSData": "05.06.2019",
    "MapResist": "1",
    "PhaseDirect": "0",
    "Conclusion": ["Соответствует.", "", "Замечаний нет."],
    "DtMeasure": "03.04.2021 9:05:00",
    "ImageShemaFile": "Схемы\\схема1.bmp",
}

FULL = [
    "; written by hand for the tests",
    "[MainPar]",
    "WindowState=2",
    "Top = 25",
    "Left=15",
    "Height=480",
    "Width=640",
    "TreeViewWidth=0x100",
    "SaveInitialDir=C:\\Данные\\Сохранение",
    "OpenInitialDir=D:\\Отчёты",
    "ShemaInitialDir=\\\\server\\схемы",
    "UseOldAlgProg=5",
    "VisibleTestInterfaceForArh=1",
    "VisibleTestInterfaceForTekData=1",
    "ParamTITDataFile=C:\\ТИТ\\параметры.tit",
    "CtlgSaveNastrQ48=N48",
    "CtlgSaveNastrQ56=N56",
    "CtlgSaveNastrQ64=N64",
    "CtlgSaveNastrQRVN=NRVN",
    "CtlgSaveNastrQ92=N92",
    "CtlgSavePoverQ48=P48",
    "CtlgSavePoverQ56=P56",
    "CtlgSavePoverQ64=P64",
    "CtlgSavePoverQRVN=PRVN",
    "CtlgSavePoverQ92=P92",
    "ALLChBoudrate=19200",
    "0ChComPort=3",
    "0ChBoudrate=2400",
    "0ChParity=2",
    "0ChType=6",
    "0ChDebug=1",
    "0ChRetryCount=5",
    "0ChTimeout=0",
    "0ChIPAdr=10.0.0.7",
    "0ChIPPort=4001",
    "0ChPhoneNumber=+7 (495) 123-45-67",
    "0ComPortNumGSMData=7",
    "0UseGSMDataCOMPort=1",
    "0ChTaModemConnect=45000",
    "0ChRepCountModemConnect=3",
    "0ChGPRSByPhone=0",
    "0ChTaWaitConnectSch=30000",
    "0ChTypeCAN=0",
    "0TimeOutCh=120",
    "0ChModemCmdCount=2",
    "0ChModemCmd0=ATZ",
    "0ChModemCmd1=AT&F E0",
    "0SchAdr0=1",
    "0SchAdr1=17",
    "0Obsolete=dropped",
    "",
    "1ChComPort=4",
    "1ChType=3",
    "1ChDebug=2",
    "1ChIPAdr=192.168. 1. 5",
    "1ChIPPort=5051",
    "1SchAdr0=254",
    "[MainQueryPar]",
    "Tune=0",
    "TekData=0",
    "QTarif=1",
    "QPowerComm=0",
    "runExcel=0",
    "QPowerTech=1",
    "StrMaskEnTrf=010000001",
    "StrMaskEventArh=" + MASK48,
    "ReportPath=C:\\Отчёты\\Май",
    "IdxInterval=5",
    "[PowerEnergeForReport]",
    "VisiblePowerEnergyTable=1",
    "[VklReport]",
    "CntrData4Name=outside the group",
] + vkl_report(dict(VKL_GIVEN, MapResist="2", DtMeasure="03.04.2021 09:05:00")) + [
    "[LdSchPrm]",
    "TripQ48=q48.bin",
    "TripQ56=q56.bin",
    "TripQ64=q64.bin",
    "TripQ92=q92.bin",
    "BlokSizQ48=128",
    "BlokSizQ56=256",
    "BlokSizQ64=$200",
    "BlokSizQ92=1024",
    "Delay=1500",
    "[VariabilisParametris]",
    "EvacuareProt=123",
    "[InterConnectParam]",
    "Enbl=1",
    "SrvHost=ftp.example.org",
    "SrvLog=пользователь",
    "SrvPswd=s3cret",
    "ProxHost=NAN",
    "ProxLog=NAN",
    "ProxPswd=NAN",
    "Proxport=3128",
    "SrvCtlg=index2.html",
    "[GroupOperParam]",
    "DefaultFileLog=\\\\share\\Протоколы",
    "LoadPOParametrGSMFileName=gsm.bin",
    "LoadPOParametrGSMLenSeg=1024",
    "LoadPOParametrFileName=meter.bin",
    "LoadPOParametrLenSeg=65537",
    "[BaseImplementation]",
    "BaseImplementation_Q92_FileName=\\Implementation\\свой.csv",
    "[ComPortMap]",
    "COM3=/dev/ttyUSB0",
    "com4=/dev/ttyACM1",
    "[ServiceAccess]",
    "ServicePassword=svc12345",
    "TechnologicalCode={00000000-1111-2222-3333-444444444444}",
    "[Unknown]",
    "Key=dropped",
]

GOLDEN = [
    "[MainPar]",
    "WindowState=2",
    "Top=25",
    "Left=15",
    "Height=480",
    "Width=640",
    "TreeViewWidth=256",
    "SaveInitialDir=C:\\Данные\\Сохранение",
    "OpenInitialDir=D:\\Отчёты",
    "ShemaInitialDir=\\\\server\\схемы",
    "UseOldAlgProg=1",
    "VisibleTestInterfaceForArh=1",
    "VisibleTestInterfaceForTekData=1",
    "ParamTITDataFile=C:\\ТИТ\\параметры.tit",
    "CtlgSavePoverQ48=P48",
    "CtlgSavePoverQ56=P56",
    "CtlgSavePoverQ64=P64",
    "CtlgSavePoverQRVN=PRVN",
    "CtlgSavePoverQ92=P92",
    "CtlgSaveNastrQ48=N48",
    "CtlgSaveNastrQ56=N56",
    "CtlgSaveNastrQ64=N64",
    "CtlgSaveNastrQRVN=NRVN",
    "CtlgSaveNastrQ92=N92",
    "ALLChBoudrate=19200",
    "0ChComPort=3",
    "0ChDebug=1",
    "0ChRetryCount=5",
    "0ChBoudrate=2400",
    "0ChParity=2",
    "0ChType=6",
    "0ChTimeout=4000",
    "0ChIPAdr=10.0.0.7",
    "0ChIPPort=4001",
    "0ChPhoneNumber=+7 (495) 123-45-67",
    "0ComPortNumGSMData=7",
    "0UseGSMDataCOMPort=1",
    "0ChTaModemConnect=45000",
    "0ChRepCountModemConnect=3",
    "0ChTaWaitConnectSch=30000",
    "0ChGPRSByPhone=0",
    "0ChTypeCAN=0",
    "0TimeOutCh=120",
    "0ChModemCmdCount=2",
    "0ChModemCmd0=ATZ",
    "0ChModemCmd1=AT&F E0",
    "0SchAdr0=1",
    "0SchAdr1=17",
    "1ChComPort=4",
    "1ChDebug=1",
    "1ChRetryCount=3",
    "1ChBoudrate=9600",
    "1ChParity=0",
    "1ChType=3",
    "1ChTimeout=500",
    "1ChIPAdr=192.168.1.5",
    "1ChIPPort=5051",
    "1ChPhoneNumber=",
    "1ComPortNumGSMData=1",
    "1UseGSMDataCOMPort=0",
    "1ChTaModemConnect=60000",
    "1ChRepCountModemConnect=1",
    "1ChTaWaitConnectSch=60000",
    "1ChGPRSByPhone=1",
    "1ChTypeCAN=1",
    "1TimeOutCh=0",
    "1ChModemCmdCount=0",
    "1SchAdr0=254",
    "",
    "[MainQueryPar]",
    "Tune=0",
    "TekData=0",
    "QTarif=1",
    "QPowerComm=0",
    "runExcel=0",
    "QPowerTech=1",
    "ReportPath=C:\\Отчёты\\Май",
    "StrMaskEnTrf=010000001",
    "StrMaskEventArh=" + MASK48,
    "IdxInterval=5",
    "",
    "[VklReport]",
] + vkl_report(VKL_GIVEN) + [
    "",
    "[PowerEnergeForReport]",
    "VisiblePowerEnergyTable=1",
    "",
    "[LdSchPrm]",
    "TripQ48=q48.bin",
    "TripQ56=q56.bin",
    "TripQ64=q64.bin",
    "TripQ92=q92.bin",
    "BlokSizQ48=128",
    "BlokSizQ56=256",
    "BlokSizQ64=512",
    "BlokSizQ92=1024",
    "Delay=1500",
    "",
    "[VariabilisParametris]",
    "EvacuareProt=123",
    "",
    "[InterConnectParam]",
    "Enbl=1",
    "SrvHost=ftp.example.org",
    "SrvLog=пользователь",
    "SrvPswd=s3cret",
    "ProxHost=NAN",
    "ProxLog=NAN",
    "ProxPswd=NAN",
    "Proxport=3128",
    "SrvCtlg=index2.html",
    "",
    "[GroupOperParam]",
    "DefaultFileLog=\\\\share\\Протоколы",
    "LoadPOParametrGSMFileName=gsm.bin",
    "LoadPOParametrGSMLenSeg=1024",
    "LoadPOParametrFileName=meter.bin",
    "LoadPOParametrLenSeg=0",
    "",
    "[BaseImplementation]",
    "BaseImplementation_Q92_FileName=\\Implementation\\свой.csv",
    "",
    "[ComPortMap]",
    "COM3=/dev/ttyUSB0",
    "COM4=/dev/ttyACM1",
    "",
    "[ServiceAccess]",
    "ServicePassword=svc12345",
    "TechnologicalCode={00000000-1111-2222-3333-444444444444}",
    "",
]

write("vkl_report_defaults.txt", vkl_report({}))
write("full.ini", FULL)
write("full_golden.ini", GOLDEN)
