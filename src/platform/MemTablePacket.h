#pragma once
// The published XML form of an in-memory table (the class library's client data set data packet):
// DATAPACKET Version="2.0" with METADATA/FIELDS/FIELD (attrname, fieldtype, WIDTH for texts), an
// empty PARAMS, and ROWDATA with one ROW per record whose non-null values are attributes.
// Date-times read "yyyymmddThh:nn:sszzz", dates "yyyymmdd", numbers are written with "." and the
// shortest digits that read back to the same value.

class TiXmlElement;
class TMemTable;

/// A new DATAPACKET element for the table's fields and rows; the caller links it into its document.
TiXmlElement* NewDataPacketElement(const TMemTable& table);
