#include "platform/MemTablePacket.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/WorkbookXml.h"  // AppendNumber

namespace {

const char* FieldType(TFieldKind kind) {
  switch (kind) {
    case TFieldKind::DateTime: return "dateTime";
    case TFieldKind::Date: return "date";
    case TFieldKind::Integer: return "i4";
    case TFieldKind::Float: return "r8";
    case TFieldKind::String: break;
  }
  return "string";
}

/// "yyyymmddThh:nn:sszzz", or "yyyymmdd" for a date; written directly, as a packet may hold
/// hundreds of thousands of them.
std::string DateTimeText(double value, bool withTime) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  char text[32];
  if (withTime)
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d:%02d:%02d%03d", y, mo, d, h, mi, s, ms);
  else
    std::snprintf(text, sizeof text, "%04d%02d%02d", y, mo, d);
  return text;
}

std::string ValueText(const TFieldDef& field, const TFieldValue& value) {
  if (const QString* text = std::get_if<QString>(&value)) return text->toStdString();
  const double number = std::get<double>(value);
  switch (field.Kind) {
    case TFieldKind::DateTime:
      return DateTimeText(number, true);
    case TFieldKind::Date:
      return DateTimeText(number, false);
    case TFieldKind::Integer:
      return std::to_string(static_cast<long long>(std::trunc(number)));
    default: {
      std::string text;
      AppendNumber(text, number);
      return text;
    }
  }
}

}  // namespace

TiXmlElement* NewDataPacketElement(const TMemTable& table) {
  auto* packet = new TiXmlElement("DATAPACKET");
  packet->SetAttribute("Version", "2.0");
  auto* metadata = new TiXmlElement("METADATA");
  packet->LinkEndChild(metadata);
  auto* fields = new TiXmlElement("FIELDS");
  metadata->LinkEndChild(fields);
  for (const TFieldDef& field : table.Fields()) {
    auto* element = new TiXmlElement("FIELD");
    element->SetAttribute("attrname", field.Name.toStdString());
    element->SetAttribute("fieldtype", FieldType(field.Kind));
    if (field.Kind == TFieldKind::String) element->SetAttribute("WIDTH", field.Size);
    fields->LinkEndChild(element);
  }
  metadata->LinkEndChild(new TiXmlElement("PARAMS"));
  auto* rows = new TiXmlElement("ROWDATA");
  packet->LinkEndChild(rows);
  const std::vector<TFieldDef>& defs = table.Fields();
  std::vector<std::string> names;
  for (const TFieldDef& field : defs) names.push_back(field.Name.toStdString());
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    auto* row = new TiXmlElement("ROW");
    const std::vector<TFieldValue>& values = table.Row(r);
    for (std::size_t f = 0; f < defs.size() && f < values.size(); ++f) {
      if (std::holds_alternative<std::monostate>(values[f])) continue;
      row->SetAttribute(names[f], ValueText(defs[f], values[f]));
    }
    rows->LinkEndChild(row);
  }
  return packet;
}
