// The report tables and their field definitions.

#include "model/ReportDataSets.h"

#include <QFileInfo>

#include "platform/ProgramFolder.h"

namespace {

using K = TFieldKind;

TFieldDef F(const char* name, TFieldKind kind, int size = 0) {
  return {QString::fromLatin1(name), kind, size};
}

std::vector<TFieldDef> Strings(std::initializer_list<const char*> names, int size) {
  std::vector<TFieldDef> fields;
  for (const char* name : names) fields.push_back(F(name, K::String, size));
  return fields;
}

/// The slice tables of the three load profiles; only the season column differs in size.
std::vector<TFieldDef> PowerFields(int seasonSize) {
  return {F("TIME", K::DateTime),        F("PERIOD", K::Integer),
          F("VALUE1", K::Float),         F("VALUE_UNIT1", K::Float),
          F("VALUE2", K::Float),         F("VALUE_UNIT2", K::Float),
          F("VALUE3", K::Float),         F("VALUE_UNIT3", K::Float),
          F("VALUE4", K::Float),         F("VALUE_UNIT4", K::Float),
          F("FLAG", K::String, 10),      F("WINTER_SUMMER", K::String, seasonSize),
          F("INTERINTEGR", K::Integer),  F("VALUE_INDICATION1", K::Float),
          F("VALUE_INDICATION2", K::Float), F("VALUE_INDICATION3", K::Float),
          F("VALUE_INDICATION4", K::Float)};
}

std::vector<TFieldDef> StartFields() {
  return {F("NomPP", K::Integer),         F("StrEnerg", K::String, 50), F("UPar", K::Float),
          F("IPar", K::Float),            F("Result1", K::String, 50),  F("Result2", K::String, 50),
          F("Result3", K::String, 50)};
}

std::vector<TFieldDef> PovFields() {
  std::vector<TFieldDef> fields = {F("NomPP", K::Integer), F("UPar", K::Float), F("IPar", K::Float),
                                   F("Sigm", K::Float)};
  for (const char* name : {"S1SigmFa", "S1SigmFb", "S1SigmFc", "S2SigmFa", "S2SigmFb", "S2SigmFc", "S3SigmFa",
                           "S3SigmFb", "S3SigmFc"})
    fields.push_back(F(name, K::Float));
  return fields;
}

std::vector<TFieldDef> FreqFields() {
  return {F("NomPP", K::Integer), F("UPar", K::Float),  F("IPar", K::Float),  F("Freq", K::Float),
          F("Sigm", K::Float),    F("Sigm1", K::Float), F("Sigm2", K::Float), F("Sigm3", K::Float)};
}

std::vector<TFieldDef> PowerTestFields() {
  return {F("NomPP", K::Integer),   F("UPar", K::Float),       F("IPar", K::Float),   F("UF", K::String, 20),
          F("IF", K::String, 20),   F("Koef", K::String, 20),  F("Time", K::Integer), F("SigMax", K::Float),
          F("SigMin", K::Float),    F("Rez1", K::Float),       F("Rez2", K::Float),   F("Rez3", K::Float)};
}

}  // namespace

TReportDataSets::TReportDataSets()
    : CancelDTS_CDS("CancelDTS_CDS",
                    {F("Num", K::Integer), F("Channel", K::String, 20), F("TypeCounter", K::String, 20),
                     F("SerNum", K::String, 20), F("NetAdr", K::Integer), F("VerSoftware", K::String, 10),
                     F("DateTime", K::DateTime), F("Season", K::String, 10), F("GMT", K::Integer),
                     F("DST", K::String, 3), F("State", K::String, 120), F("NeedActions", K::String, 250)}),
      DataSrezCDS("DataSrezCDS", {F("TIME", K::DateTime), F("PERIOD", K::Integer), F("VALUE", K::Float),
                                  F("VALUE_UNIT", K::Float), F("VALUE_INDICATION", K::Float),
                                  F("FLAG", K::Integer), F("WINTER_SUMMER", K::Integer)}),
      ComPowerDataCDS("ComPowerDataCDS", PowerFields(5)),
      TechPowerDataCDS("TechPowerDataCDS", PowerFields(5)),
      LossPowerDataCDS("LossPowerDataCDS", PowerFields(20)),
      EnergyDataCDS("EnergyDataCDS",
                    {F("TIME", K::DateTime), F("PERIOD", K::Integer), F("VALUE1", K::Float),
                     F("VALUE_UNIT1", K::Float), F("VALUE2", K::Float), F("VALUE_UNIT2", K::Float),
                     F("VALUE3", K::Float), F("VALUE_UNIT3", K::Float), F("VALUE4", K::Float),
                     F("VALUE_UNIT4", K::Float), F("NameEnergy", K::String, 80)}),
      CUDescCDS("CUDescCDS", {F("Name", K::String, 20), F("SerNum", K::String, 20), F("CertNum", K::String, 20),
                              F("BeginCertDate", K::Date), F("EndCertDate", K::Date)}),
      // DataCreate holds the release date as the protocol shows it: a date, a month and year, or a year.
      SchDescCDS("SchDescCDS",
                 {F("NomPP", K::Integer), F("TypeSch", K::String, 50), F("DataCreate", K::String, 50),
                  F("SerNum", K::String, 50), F("VerPOSch", K::String, 20), F("Class", K::String, 20),
                  F("UPar", K::String, 50), F("ValueEnerg", K::Float), F("Jumper", K::String, 50),
                  F("PoverConstSch", K::Integer), F("IPar", K::String, 20)}),
      StartICDS("StartICDS", StartFields()),
      ShuntRunCDS("ShuntRunCDS", StartFields()),
      PovUCDS("PovUCDS", PovFields()),
      PovICDS("PovICDS", PovFields()),
      PovFreqCDS("PovFreqCDS", FreqFields()),
      PovFreqCDS1("PovFreqCDS1", FreqFields()),
      PovFreqCDS2("PovFreqCDS2", FreqFields()),
      PoverPowerAplus("PoverPowerAplus", PowerTestFields()),
      PoverPowerAminus("PoverPowerAminus", PowerTestFields()),
      PoverPowerRplus("PoverPowerRplus", PowerTestFields()),
      PoverPowerRminus("PoverPowerRminus", PowerTestFields()),
      ADERegsCDS("ADERegsCDS", {F("NomPP", K::Integer), F("Name", K::String, 20), F("NormalValue", K::Float),
                                F("Scope", K::Float), F("ValueSch1", K::Float), F("ValueSch2", K::Float),
                                F("ValueSch3", K::Float)}),
      EventsDataCDS("EventsDataCDS", {F("Name", K::String, 120), F("Col1", K::String, 500),
                                      F("Col2", K::String, 500)}),
      GroupOperationsMainCDS("GroupOperationsMainCDS",
                             Strings({"Cn_Sch", "Adr_Sch", "Ser_Num", "ID_Num", "Type_Sch", "KI", "KU",
                                      "Const_Sch", "OperName", "Rezult", "Discription"},
                                     200)),
      GroupOperationsCDS("GroupOperationsCDS", Strings({"OperName", "Rezult", "Discription"}, 200)) {}

std::array<TMemTable*, TReportDataSets::Count> TReportDataSets::All() {
  return {&CancelDTS_CDS,    &DataSrezCDS,      &ComPowerDataCDS,  &TechPowerDataCDS, &LossPowerDataCDS,
          &EnergyDataCDS,    &CUDescCDS,        &SchDescCDS,       &StartICDS,        &ShuntRunCDS,
          &PovUCDS,          &PovICDS,          &PovFreqCDS,       &PovFreqCDS1,      &PovFreqCDS2,
          &PoverPowerAplus,  &PoverPowerAminus, &PoverPowerRplus,  &PoverPowerRminus, &ADERegsCDS,
          &EventsDataCDS,    &GroupOperationsMainCDS, &GroupOperationsCDS};
}

TMemTable* TReportDataSets::Find(const QString& name) {
  for (TMemTable* table : All())
    if (table->Name().compare(name, Qt::CaseInsensitive) == 0) return table;
  return nullptr;
}

TReportDataSets& ReportDataSets() {
  static TReportDataSets sets;
  return sets;
}

QString ReportTemplatePath(const QString& name) {
  const QString path = ProgramPath(name);
  if (QFileInfo::exists(path) || !ProgramFolderIsFallback()) return path;
  return QFileInfo(ProgramFileName()).absolutePath() + QLatin1Char('/') + name;
}
