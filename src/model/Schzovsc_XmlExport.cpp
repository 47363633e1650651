// The load-profile XML exports: a profile held in memory written as a DEVICE document whose four
// CHANNEL elements carry the slices of one energy direction each, as the data packet of the slice
// table, into a folder tree dated by the day of the export below the chosen folder.

#include <tinyxml.h>

#include <QDir>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "model/CaptionTables.h"
#include "model/ReportDataSets.h"
#include "model/Schzovsc.h"
#include "platform/DateTime.h"
#include "platform/FileNameParts.h"
#include "platform/MemTablePacket.h"
#include "platform/NumberText.h"
#include "platform/SafeFile.h"
#include "platform/Verproginfounit.h"
#include "platform/XmlWin1251.h"

namespace {

/// The text without leading and trailing blanks and control characters.
QString TrimControls(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

/// The leading decimal number of a text (blanks and a sign before it), 0 when there is none.
long long LeadingNumber(const QString& text) {
  const std::string s = text.toStdString();
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  // Eighteen digits at most: more cannot come from an eight-character serial and would overflow.
  for (int digits = 0; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && digits < 18; ++i, ++digits)
    value = value * 10 + (s[i] - '0');
  return negative ? -value : value;
}

QString DeviceUuid(const TDevInfo& info) {
  char groups[96];
  std::snprintf(groups, sizeof groups, "%04d-%04d-%04d-%012lld", 1, int(info.GetFamilyByte()), int(info.GetTypeIndex()),
                LeadingNumber(info.GetSerialWithoutCode()));
  return QStringLiteral("{00000000-") + QString::fromLatin1(groups) + QLatin1Char('}');
}

const QString& ProgramVersionText() {
  static const QString text = TVerProgInf().VersionText;
  return text;
}

void SetAttribute(TiXmlElement& element, const char* name, const QString& value) {
  element.SetAttribute(name, value.toStdString());
}

void SetDeviceAttributes(TiXmlElement& device, const TSchZovSc& meter) {
  const TDevInfo& info = meter.DevInfo;
  const QString serial = info.GetSerialWithoutCode();
  SetAttribute(device, "NAME_DEVICE",
               QStringLiteral("Жув Q_") + serial + QLatin1Char('_') + QString::number(meter.Address));
  SetAttribute(device, "SERIAL_NUMBER", serial);
  SetAttribute(device, "IMP_UNIT", QString::number(info.GetPulseConstant()));
  SetAttribute(device, "UUID", DeviceUuid(info));
  SetAttribute(device, "COUNTER_COEF_I", FloatToStr(double(meter.CurrentRatio.Value)));
  SetAttribute(device, "COUNTER_COEF_U", FloatToStr(double(meter.VoltageRatio.Value)));
  SetAttribute(device, "RANGE", QStringLiteral("10000"));
  SetAttribute(device, "IDTYPE_COUNTER", QString());
  SetAttribute(device, "ZOV_VELMORA__VERSION", ProgramVersionText());
  SetAttribute(device, "IDTYPE_DEVICE", QStringLiteral("1"));
  SetAttribute(device, "RAW_VALUE_UNIT", QStringLiteral("1"));
  SetAttribute(device, "GMT_SHIFT", QString::number(meter.TimeZone / 60));
  SetAttribute(device, "DAYLIGHT", QString::number(meter.SeasonSwitchEnabled));
}

/// The slices of channel n (0..3) into the slice table; a missing count makes the channel's three
/// values 0 together.
void FillChannel(TMemTable& table, const std::vector<TPowerData>& profile, std::size_t first, std::size_t last,
                 std::size_t n) {
  table.EmptyDataSet();
  table.SetLogChanges(false);
  table.Reserve(last - first + 1);
  for (std::size_t s = first; s <= last; ++s) {
    const TPowerData& slice = profile[s];
    const bool missing = slice.Counts[n] == TPowerData::Missing;
    table.Append();
    table.SetField(QStringLiteral("TIME"), slice.Time);
    table.SetField(QStringLiteral("PERIOD"), double(slice.IntervalMinutes) * 60);
    table.SetField(QStringLiteral("VALUE"), missing ? 0.0 : double(slice.Counts[n]));
    table.SetField(QStringLiteral("VALUE_UNIT"), missing ? 0.0 : slice.Energies[n]);
    table.SetField(QStringLiteral("VALUE_INDICATION"), missing ? 0.0 : slice.Readings[n]);
    table.SetField(QStringLiteral("FLAG"), slice.Invalid != 0 ? 1.0 : 0.0);
    table.SetField(QStringLiteral("WINTER_SUMMER"), slice.SummerTime == 0 ? 1.0 : 0.0);
    table.Post();
  }
}

const QString TimeFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
const QString NameTimeFormat = QStringLiteral("hh_nn_dd_mm_yyyy");

}  // namespace

int TSchZovSc::ExportProfileXml(const TSchZovSc& meter, const std::vector<TPowerData>& profile, std::size_t first,
                                std::size_t last, const QString& chosenFolder, const QString& subFolder) {
  const QString folder = chosenFolder.isEmpty() || chosenFolder.endsWith(QLatin1Char('/'))
                             ? chosenFolder
                             : chosenFolder + QLatin1Char('/');
  const TDateTime firstTime = profile[first].Time;
  const TDateTime lastTime = profile[last].Time;
  const TDateTime today = Now();
  const QString dayFolder = TrimControls(folder + QStringLiteral("XML/") + FormatDateTime(QStringLiteral("yyyy mm"), today) +
                                         QLatin1Char('/') + FormatDateTime(QStringLiteral("dd"), today));
  // The serial comes from the meter: it stays one name inside the profile folder.
  const QString baseName = TrimControls(QStringLiteral("Жув Q ") + CleanFileNamePart(meter.DevInfo.GetSerialWithoutCode()) +
                                        QLatin1Char(' ') + FormatDateTime(NameTimeFormat, firstTime) + QLatin1Char('-') +
                                        FormatDateTime(NameTimeFormat, lastTime));
  if (dayFolder.isEmpty() || baseName.isEmpty()) return 0;
  const QString profileFolder = dayFolder + QLatin1Char('/') + subFolder + QLatin1Char('/');
  const QString target = profileFolder + baseName + QStringLiteral(".xml");
  if (!IsInsideFolder(target, folder))
    throw std::runtime_error((QStringLiteral("Недопустимое имя файла отчета: ") + target).toStdString());

  if (!QDir().mkpath(dayFolder)) return 0;
  const bool profileFolderMade = QDir().mkpath(profileFolder);

  TiXmlDocument document;
  document.Parse(EmptyDeviceXml.toUtf8().constData(), nullptr, TIXML_ENCODING_UTF8);
  TiXmlElement* device = document.RootElement();
  if (document.Error() || device == nullptr) throw std::logic_error("EmptyDeviceXml does not parse");
  SetDeviceAttributes(*device, meter);

  // A year of slices makes a million row values: the channels are built, printed and freed one
  // after the other, so that the whole tree never stands in memory at once.
  std::string text;
  text.reserve(std::size_t(last - first + 1) * 4 * 200 + 4096);
  AppendXmlUtf8(text, *document.FirstChild(), 0);  // the declaration
  AppendXmlStartTagUtf8(text, *device, 0);
  TMemTable& table = ReportDataSets().DataSrezCDS;
  table.Open();
  for (std::size_t n = 0; n < 4; ++n) {
    FillChannel(table, profile, first, last, n);
    TiXmlElement channel("CHANNEL");
    channel.SetAttribute("IDTYPE_CHANNEL", int(n + 1));
    SetAttribute(channel, "NAME_TYPE", EnergyDirectionNames.Long[n]);
    SetAttribute(channel, "DATE_START", FormatDateTime(TimeFormat, firstTime));
    SetAttribute(channel, "DATE_END", FormatDateTime(TimeFormat, lastTime));
    channel.LinkEndChild(NewDataPacketElement(table));
    AppendXmlUtf8(text, channel, 1);
  }
  table.Close();
  AppendXmlEndTagUtf8(text, *device, 0);

  if (!profileFolderMade)
    throw std::runtime_error((QStringLiteral("Невозможно создать данный каталог: ") + profileFolder).toStdString());
  QString error;
  if (!TSafeFile::WriteWhole(target, XmlUtf8ToWin1251(text), &error))
    throw std::runtime_error((QStringLiteral("Не удалось записать файл: ") + error).toStdString());
  return 1;
}

int TSchZovSc::ExportCommercialProfileXml(TSchZovSc* meter, const QString& folder) {
  if (meter == nullptr || meter->CommercialProfile.empty()) return 0;
  const std::vector<TPowerData>& profile = meter->CommercialProfile;
  return ExportProfileXml(*meter, profile, 0, profile.size() - 1, folder, QStringLiteral("ComercialProfile"));
}

int TSchZovSc::ExportTechnicalProfileXml(TSchZovSc* meter, const QString& folder) {
  if (meter == nullptr || meter->TechnicalProfile.empty()) return 0;
  const std::vector<TPowerData>& profile = meter->TechnicalProfile;
  std::size_t first = 0, last = profile.size() - 1;
  // With the slice time at the end of its period the first slice is left out, else the last one.
  if (profile.size() > 1) {
    if (ProfileEndOfPeriod != 0)
      first = 1;
    else
      last = profile.size() - 2;
  }
  return ExportProfileXml(*meter, profile, first, last, folder, QStringLiteral("TechnicalProfile"));
}
