// Report objects to and from XML attributes.

#include "platform/ReportXml.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <tinyxml.h>

#include "platform/WorkbookXml.h"

namespace {

void AppendAttribute(std::string& out, const char* name, const QString& value) {
  std::string escaped;
  AppendXmlText(escaped, value);
  out += ' ';
  out += name;
  out += "=\"";
  // Line breaks and tabs as references: a reader normalises them in attribute values otherwise.
  for (char c : escaped) {
    if (c == '\n') out += "&#10;";
    else if (c == '\r') out += "&#13;";
    else if (c == '\t') out += "&#9;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  out += '"';
}

void AppendFlag(std::string& out, const char* name, bool value) {
  out += ' ';
  out += name;
  out += value ? "=\"1\"" : "=\"0\"";
}

const char* ElementName(TReportObjectKind kind) {
  switch (kind) {
    case TReportObjectKind::Memo:
      return "Memo";
    case TReportObjectKind::Picture:
      return "Picture";
    case TReportObjectKind::Line:
      break;
  }
  return "Line";
}

QString HAlignText(Qt::Alignment align) {
  if (align & Qt::AlignHCenter) return QStringLiteral("center");
  if (align & Qt::AlignRight) return QStringLiteral("right");
  return QStringLiteral("left");
}

QString VAlignText(Qt::Alignment align) {
  if (align & Qt::AlignVCenter) return QStringLiteral("center");
  if (align & Qt::AlignBottom) return QStringLiteral("bottom");
  return QStringLiteral("top");
}

[[noreturn]] void Fail(const QString& failure) { throw EReportError(failure); }

QString Attribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value == nullptr ? QString() : QString::fromUtf8(value);
}

bool ReadFlag(const TiXmlElement& element, const char* name, bool fallback, const QString& failure) {
  const char* value = element.Attribute(name);
  if (value == nullptr) return fallback;
  const std::string_view text(value);
  if (text == "1") return true;
  if (text == "0") return false;
  Fail(failure);
}

QColor ReadColor(const TiXmlElement& element, const QString& failure) {
  const QString text = Attribute(element, "color");
  if (text.isEmpty()) return Qt::black;
  bool ok = text.size() == 7 && text[0] == QLatin1Char('#');
  const uint rgb = ok ? text.mid(1).toUInt(&ok, 16) : 0;
  if (!ok) Fail(failure);
  return QColor::fromRgb(QRgb(rgb));
}

Qt::Alignment ReadAlign(const TiXmlElement& element, const QString& failure) {
  Qt::Alignment align;
  const QString h = Attribute(element, "halign"), v = Attribute(element, "valign");
  if (h.isEmpty() || h == QLatin1String("left")) align |= Qt::AlignLeft;
  else if (h == QLatin1String("center")) align |= Qt::AlignHCenter;
  else if (h == QLatin1String("right")) align |= Qt::AlignRight;
  else Fail(failure);
  if (v.isEmpty() || v == QLatin1String("top")) align |= Qt::AlignTop;
  else if (v == QLatin1String("center")) align |= Qt::AlignVCenter;
  else if (v == QLatin1String("bottom")) align |= Qt::AlignBottom;
  else Fail(failure);
  return align;
}

QImage ReadPicture(const TiXmlElement& element, const QString& failure, qint64& pictureBytes) {
  const char* data = element.Attribute("png");
  if (data == nullptr || *data == 0) return {};
  auto decoded = QByteArray::fromBase64Encoding(QByteArray(data), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) Fail(failure);
  QBuffer buffer(&decoded.decoded);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  reader.setAllocationLimit(TReportXmlLimits::MaxPictureMegabytes);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > TReportXmlLimits::MaxPictureSide ||
      size.height() > TReportXmlLimits::MaxPictureSide)
    Fail(failure);
  pictureBytes += qint64(size.width()) * size.height() * 4;
  if (pictureBytes > qint64(TReportXmlLimits::MaxPictureMegabytes) << 20) Fail(failure);
  QImage image = reader.read();
  if (image.isNull()) Fail(failure);
  return image;
}

}  // namespace

void AppendReportNumberAttribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendNumber(out, value);
  out += '"';
}

void AppendReportObjectXml(std::string& out, const TReportObject& object) {
  out += '<';
  out += ElementName(object.Kind);
  AppendAttribute(out, "name", object.Name);
  AppendReportNumberAttribute(out, "left", object.Left);
  AppendReportNumberAttribute(out, "top", object.Top);
  AppendReportNumberAttribute(out, "width", object.Width);
  AppendReportNumberAttribute(out, "height", object.Height);
  if (!object.Visible) AppendFlag(out, "visible", false);
  if (object.Kind == TReportObjectKind::Memo) {
    AppendAttribute(out, "text", object.Text);
    AppendAttribute(out, "font", object.Font.Family);
    AppendReportNumberAttribute(out, "size", object.Font.Size);
    AppendFlag(out, "bold", object.Font.Bold);
    AppendFlag(out, "italic", object.Font.Italic);
    AppendFlag(out, "underline", object.Font.Underline);
    AppendAttribute(out, "color", object.Font.Color.name(QColor::HexRgb));
    AppendAttribute(out, "halign", HAlignText(object.Align));
    AppendAttribute(out, "valign", VAlignText(object.Align));
    AppendReportNumberAttribute(out, "frame", object.Frame);
    AppendFlag(out, "wrap", object.WordWrap);
  } else if (object.Kind == TReportObjectKind::Picture) {
    AppendFlag(out, "center", object.Center);
    AppendFlag(out, "stretch", object.Stretch);
    AppendFlag(out, "transparent", object.TransparentWhite);
    AppendFlag(out, "hq", object.HighQuality);
    if (!object.Picture.isNull()) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter(&buffer, "png").write(object.Picture);
      out += " png=\"";
      out += png.toBase64().toStdString();
      out += '"';
    }
  }
  out += "/>";
}

QByteArray ReadReportXmlBytes(QIODevice& device) {
  constexpr qint64 ChunkBytes = 256 << 10;
  QByteArray bytes;
  while (bytes.size() <= TReportXmlLimits::MaxFileBytes) {
    const QByteArray chunk = device.read(std::min(ChunkBytes, TReportXmlLimits::MaxFileBytes + 1 - bytes.size()));
    if (chunk.isEmpty()) break;
    bytes += chunk;
  }
  return bytes;
}

void ParseReportXml(TiXmlDocument& doc, const QByteArray& bytes, const QString& failure) {
  if (bytes.size() > TReportXmlLimits::MaxFileBytes) Fail(failure);
  // TinyXML recurses once per element level: the depth is checked before it sees the text.
  const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
  if (text.find('\0') != std::string_view::npos) Fail(failure);
  if (!IsWholeUtf8(text)) Fail(failure);
  if (XmlElementDepth(text, TReportXmlLimits::MaxDepth) > TReportXmlLimits::MaxDepth) Fail(failure);
  doc.Parse(bytes.constData(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error() || doc.RootElement() == nullptr) Fail(failure);
}

bool IsReportObjectElement(const TiXmlElement& element) {
  const std::string_view name(element.Value());
  return name == "Memo" || name == "Picture" || name == "Line";
}

double ReadReportNumber(const TiXmlElement& element, const char* name, double fallback, double limit,
                        const QString& failure) {
  const char* value = element.Attribute(name);
  if (value == nullptr) return fallback;
  bool ok = false;
  const double number = QByteArray(value).toDouble(&ok);
  if (!ok || !std::isfinite(number) || std::fabs(number) > limit) Fail(failure);
  return number;
}

TReportObject ReadReportObjectXml(const TiXmlElement& element, const QString& failure, qint64& pictureBytes) {
  TReportObject object;
  const std::string_view kind(element.Value());
  object.Kind = kind == "Memo" ? TReportObjectKind::Memo
                : kind == "Picture" ? TReportObjectKind::Picture
                                    : TReportObjectKind::Line;
  if (!IsReportObjectElement(element)) Fail(failure);
  const double limit = TReportXmlLimits::MaxCoordinate;
  object.Name = Attribute(element, "name");
  object.Left = ReadReportNumber(element, "left", 0, limit, failure);
  object.Top = ReadReportNumber(element, "top", 0, limit, failure);
  object.Width = ReadReportNumber(element, "width", 0, limit, failure);
  object.Height = ReadReportNumber(element, "height", 0, limit, failure);
  if ((object.Kind != TReportObjectKind::Line && (object.Width < 0 || object.Height < 0))) Fail(failure);
  object.Visible = ReadFlag(element, "visible", true, failure);
  if (object.Kind == TReportObjectKind::Memo) {
    object.Text = Attribute(element, "text");
    if (const QString family = Attribute(element, "font"); !family.isEmpty()) object.Font.Family = family;
    object.Font.Size = int(ReadReportNumber(element, "size", 13, 1000, failure));
    if (object.Font.Size < 1) Fail(failure);
    object.Font.Bold = ReadFlag(element, "bold", false, failure);
    object.Font.Italic = ReadFlag(element, "italic", false, failure);
    object.Font.Underline = ReadFlag(element, "underline", false, failure);
    object.Font.Color = ReadColor(element, failure);
    object.Align = ReadAlign(element, failure);
    const double frame = ReadReportNumber(element, "frame", 0, FrameAll, failure);
    if (frame < 0 || frame != std::floor(frame)) Fail(failure);
    object.Frame = int(frame);
    object.WordWrap = ReadFlag(element, "wrap", true, failure);
  } else if (object.Kind == TReportObjectKind::Picture) {
    object.Center = ReadFlag(element, "center", false, failure);
    object.Stretch = ReadFlag(element, "stretch", false, failure);
    object.TransparentWhite = ReadFlag(element, "transparent", false, failure);
    object.HighQuality = ReadFlag(element, "hq", false, failure);
    object.Picture = ReadPicture(element, failure, pictureBytes);
  }
  return object;
}
