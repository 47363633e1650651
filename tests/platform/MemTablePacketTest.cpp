// The data packet of an in-memory table: field descriptions by kind, one ROW per record with the
// values in their published text forms, and null values left out.
#include "platform/MemTablePacket.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/XmlWin1251.h"

namespace memtablepackettest {

namespace {

TEST(MemTablePacket, FieldsAndRowsInThePublishedForm) {
  TMemTable table("T", {{"TIME", TFieldKind::DateTime}, {"DAY", TFieldKind::Date}, {"N", TFieldKind::Integer},
                        {"X", TFieldKind::Float}, {"S", TFieldKind::String, 20}});
  table.Open();
  table.Append();
  table.SetField("TIME", EncodeDateTime(2010, 3, 4, 23, 30, 5, 120));
  table.SetField("DAY", EncodeDate(2010, 3, 4));
  table.SetField("N", -1800.9);
  table.SetField("X", 0.1);
  table.SetField("S", QStringLiteral("Ток"));
  table.Post();
  table.Append();
  table.SetField("X", 1e-7);  // the other fields stay null
  table.Post();

  TiXmlDocument document;
  document.LinkEndChild(NewDataPacketElement(table));
  EXPECT_EQ(PrintXmlWin1251(document),
            "<DATAPACKET Version=\"2.0\">\r\n"
            "  <METADATA>\r\n"
            "    <FIELDS>\r\n"
            "      <FIELD attrname=\"TIME\" fieldtype=\"dateTime\"/>\r\n"
            "      <FIELD attrname=\"DAY\" fieldtype=\"date\"/>\r\n"
            "      <FIELD attrname=\"N\" fieldtype=\"i4\"/>\r\n"
            "      <FIELD attrname=\"X\" fieldtype=\"r8\"/>\r\n"
            "      <FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/>\r\n"
            "    </FIELDS>\r\n"
            "    <PARAMS/>\r\n"
            "  </METADATA>\r\n"
            "  <ROWDATA>\r\n"
            "    <ROW TIME=\"20100304T23:30:05120\" DAY=\"20100304\" N=\"-1800\" X=\"0.1\" S=\"\xD2\xEE\xEA\"/>\r\n"
            "    <ROW X=\"1e-07\"/>\r\n"
            "  </ROWDATA>\r\n"
            "</DATAPACKET>\r\n");
}

TEST(MemTablePacket, AnEmptyTableHasItsFieldsAndNoRow) {
  TMemTable table("T", {{"V", TFieldKind::Float}});
  TiXmlDocument document;
  document.LinkEndChild(NewDataPacketElement(table));
  const QByteArray printed = PrintXmlWin1251(document);
  EXPECT_TRUE(printed.contains("<FIELD attrname=\"V\" fieldtype=\"r8\"/>"));
  EXPECT_TRUE(printed.contains("<ROWDATA/>"));
}

}  // namespace

}  // namespace memtablepackettest
