#include "shell/SettingsVklReport.h"

#include <concepts>
#include <type_traits>

#include "platform/DateTime.h"

namespace {

const QString VklReportSection = QStringLiteral("VklReport");

template <class Field, class Record>
concept FieldOf = std::same_as<std::remove_const_t<Field>, Record>;

// Each Visit* names the keys of one part of the record, in the order in which they stand in the
// file, and hands every field with its key and default to the visitor: the reader and the writer
// share the one list.

template <class Row, class Visitor>
requires FieldOf<Row, TControlNData>
void VisitRow(Row& row, const QString& prefix, Visitor& visit) {
  visit.Text(prefix + QStringLiteral("Name"), row.Name);
  visit.Text(prefix + QStringLiteral("Type"), row.Type);
  visit.Text(prefix + QStringLiteral("PlantID"), row.PlantID);
  visit.Date(prefix + QStringLiteral("DataPover"), row.DataPover, 0);
  visit.Text(prefix + QStringLiteral("Band"), row.Band);
  visit.Text(prefix + QStringLiteral("Resolving"), row.Resolving);
  visit.Text(prefix + QStringLiteral("Infelicity"), row.Infelicity);
}

template <class Row, class Visitor>
requires FieldOf<Row, TCountOffData>
void VisitRow(Row& row, const QString& prefix, Visitor& visit) {
  visit.Text(prefix + QStringLiteral("CountType"), row.CountType);
  visit.Text(prefix + QStringLiteral("PlantIDDt"), row.PlantIDDt);
  visit.Text(prefix + QStringLiteral("ClassA"), row.ClassA);
  visit.Text(prefix + QStringLiteral("ClassR"), row.ClassR);
  visit.Date(prefix + QStringLiteral("TimeCountOff"), row.TimeCountOff, 0);
  visit.Text(prefix + QStringLiteral("PowerAPlus"), row.PowerAPlus);
  visit.Text(prefix + QStringLiteral("PowerAMin"), row.PowerAMin);
  visit.Text(prefix + QStringLiteral("PowerRPlus"), row.PowerRPlus);
  visit.Text(prefix + QStringLiteral("PowerRMin"), row.PowerRMin);
  visit.Date(prefix + QStringLiteral("DataPover"), row.DataPover, 0);
}

template <class Row, class Visitor>
requires FieldOf<Row, TTransfCurrentData>
void VisitRow(Row& row, const QString& prefix, Visitor& visit) {
  visit.Text(prefix + QStringLiteral("TransfType"), row.TransfType);
  visit.Text(prefix + QStringLiteral("PlantID"), row.PlantID);
  visit.Text(prefix + QStringLiteral("ClassPrecision"), row.ClassPrecision);
  visit.Text(prefix + QStringLiteral("KoefTransf"), row.KoefTransf);
  visit.Text(prefix + QStringLiteral("Resistance"), row.Resistance);
  visit.Date(prefix + QStringLiteral("DataPover"), row.DataPover, 0);
}

/// Row k of a group is element k - 1; its keys are the prefix, k and the sub-key.
template <class Rows, class Visitor>
void VisitRows(Rows& rows, const QString& prefix, Visitor& visit) {
  for (std::size_t row = 0; row < rows.size(); ++row)
    VisitRow(rows[row], prefix + QString::number(row + 1), visit);
}

template <class Record, class Visitor>
requires FieldOf<Record, TRepVklEditData>
void VisitRecord(Record& record, Visitor& visit) {
  visit.Lines(QStringLiteral("Doer"), record.Doer);
  visit.Lines(QStringLiteral("Customer"), record.Customer);
  visit.Text(QStringLiteral("NameObject"), record.NameObject);
  visit.Text(QStringLiteral("NameConnect"), record.NameConnect);
  visit.Text(QStringLiteral("MountingOrg"), record.MountingOrg);
  visit.Text(QStringLiteral("Goal"), record.Goal);
  visit.Text(QStringLiteral("TestProtocol"), record.TestProtocol, DefaultTestProtocol());
  visit.Text(QStringLiteral("Climate"), record.Climate);
  VisitRows(record.CntrData, QStringLiteral("CntrData"), visit);
  VisitRows(record.CntOffData, QStringLiteral("CntOffData"), visit);
  visit.Date(QStringLiteral("IUSData"), record.IUSData, DefaultIUSData());
  visit.Text(QStringLiteral("TransfVoltage"), record.TransfVoltage);
  VisitRows(record.TCD, QStringLiteral("TCD"), visit);
  visit.Text(QStringLiteral("Resistance"), record.Resistance);
  visit.Flag(QStringLiteral("MapResist"), record.MapResist, true);
  visit.Flag(QStringLiteral("PhaseDirect"), record.PhaseDirect, true);
  visit.Lines(QStringLiteral("Conclusion"), record.Conclusion);
  visit.Text(QStringLiteral("MasterD"), record.MasterD);
  visit.Text(QStringLiteral("MasterF"), record.MasterF);
  visit.Text(QStringLiteral("MemberD"), record.MemberD);
  visit.Text(QStringLiteral("MemberF"), record.MemberF);
  visit.Date(QStringLiteral("DtMeasure"), record.DtMeasure, 0);
  visit.Date(QStringLiteral("ChiefDt"), record.ChiefDt, 0);
  visit.Text(QStringLiteral("ChiefF"), record.ChiefF);
  visit.Text(QStringLiteral("ImageShemaFile"), record.ImageShemaFile);
}

class TReader {
 public:
  explicit TReader(const TSettingsFile& file) : File(file) {}
  void Text(const QString& key, QString& field, const QString& defaultValue = QString()) {
    field = File.ReadString(VklReportSection, key, defaultValue);
  }
  void Lines(const QString& key, QString& field) {
    field = File.ReadMultiLineText(VklReportSection, key, QString());
  }
  void Date(const QString& key, TDateTime& field, TDateTime defaultValue) {
    field = File.ReadDate(VklReportSection, key, defaultValue);
  }
  void Flag(const QString& key, bool& field, bool defaultValue) {
    field = File.ReadBool(VklReportSection, key, defaultValue);
  }

 private:
  const TSettingsFile& File;
};

class TWriter {
 public:
  explicit TWriter(TSettingsFile& file) : File(file) {}
  void Text(const QString& key, const QString& field, const QString& = QString()) {
    File.WriteString(VklReportSection, key, field);
  }
  void Lines(const QString& key, const QString& field) {
    File.WriteMultiLineText(VklReportSection, key, field);
  }
  void Date(const QString& key, TDateTime field, TDateTime) { File.WriteDate(VklReportSection, key, field); }
  void Flag(const QString& key, bool field, bool) { File.WriteBool(VklReportSection, key, field); }

 private:
  TSettingsFile& File;
};

}  // namespace

QString DefaultTestProtocol() {
  return QStringLiteral("ПУЭ п.1.8.37, ПТЭЭП п.2.6.16 1МОм");
}

TDateTime DefaultIUSData() {
  return EncodeDate(2007, 11, 17);
}

void LoadVklReportSection(const TSettingsFile& file, TRepVklEditData& record) {
  TReader reader(file);
  VisitRecord(record, reader);
}

void SaveVklReportSection(TSettingsFile& file, const TRepVklEditData& record) {
  TWriter writer(file);
  VisitRecord(record, writer);
}

void TVklReportSettingsPart::ReadSettings(TSettingsReadStep step, const TSettingsFile& file) {
  if (step == TSettingsReadStep::VklReport) LoadVklReportSection(file, Record);
}

void TVklReportSettingsPart::WriteSettings(TSettingsWriteStep step, TSettingsFile& file) {
  if (step == TSettingsWriteStep::VklReport) SaveVklReportSection(file, Record);
}
