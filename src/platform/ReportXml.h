#pragma once
// Report objects as XML elements, shared by our layout files and the prepared-report files: one
// element per object (Memo, Picture, Line) with its properties as attributes; a picture is a
// base64 PNG. Reading is bounded: the file is parsed only when its element nesting is shallow,
// numbers must be finite and in range, and pictures are decoded with an allocation limit.

#include <QByteArray>
#include <QString>
#include <string>

#include "platform/Report.h"

class QIODevice;
class TiXmlDocument;
class TiXmlElement;

struct TReportXmlLimits {
  static constexpr qint64 MaxFileBytes = 64 << 20;
  static constexpr int MaxDepth = 8;
  static constexpr int MaxPages = 20000;
  static constexpr int MaxObjects = 500000;
  static constexpr double MaxCoordinate = 100000;  ///< report units, about 26 m
  static constexpr int MaxPictureSide = 8000;      ///< pixels
  static constexpr int MaxPictureMegabytes = 128;  ///< decoded, all pictures of one file together
};

/// Appends the object as one element.
void AppendReportObjectXml(std::string& out, const TReportObject& object);
/// A double attribute in the file's form.
void AppendReportNumberAttribute(std::string& out, const char* name, double value);

/// The device's bytes up to one more than MaxFileBytes, so that a file too large is seen as such;
/// the buffer grows with what is read, not with the limit (a read of the limit in one call holds
/// the whole limit in memory for every small layout).
QByteArray ReadReportXmlBytes(QIODevice& device);
/// Parses a whole XML text bounded; EReportError(`failure`) when it is too large, too deep or not
/// well formed.
void ParseReportXml(TiXmlDocument& doc, const QByteArray& bytes, const QString& failure);
/// True for Memo, Picture and Line elements.
bool IsReportObjectElement(const TiXmlElement& element);
/// Reads an object element; EReportError(`failure`) for a value out of range. `pictureBytes`
/// counts the decoded picture bytes of the whole file against their limit.
TReportObject ReadReportObjectXml(const TiXmlElement& element, const QString& failure, qint64& pictureBytes);
/// A number attribute: `fallback` when absent, EReportError(`failure`) when not a finite number
/// within ±`limit`.
double ReadReportNumber(const TiXmlElement& element, const char* name, double fallback, double limit,
                        const QString& failure);
