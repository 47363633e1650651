// Corrections in a shown protocol: a Shift+click on a text field replaces its text, one on a
// picture loads another picture. What the program took from the meter or from the moment of the
// measurement, and the two vector diagrams, change this way only in technological mode. The change
// is made on the shown page only; the report form and the commissioning record stay as they were.

#include <QImageReader>
#include <QSet>

#include "platform/PictureFile.h"
#include "platform/Prompt.h"
#include "platform/Report.h"
#include "shell/MainWForm.h"

namespace {

const QSet<QString>& ProtectedMemos() {
  static const QSet<QString> names = {
      // Installed meter.
      QStringLiteral("TypeSchFRLabel"), QStringLiteral("PlantNFRLabel"), QStringLiteral("ClassAFRLabel"),
      QStringLiteral("ClassRFRLabel"), QStringLiteral("DateVFRLabel"), QStringLiteral("IUSDtFRLabel"),
      // Energy readings.
      QStringLiteral("MesAPlFRLabel"), QStringLiteral("MesAMiFRLabel"), QStringLiteral("MesRPlFRLabel"),
      QStringLiteral("MesRMiFRLabel"),
      // Currents, power factors, angles.
      QStringLiteral("IAFRLabel"), QStringLiteral("IBFRLabel"), QStringLiteral("ICFRLabel"),
      QStringLiteral("COSAFRLabel"), QStringLiteral("COSBFRLabel"), QStringLiteral("COSCFRLabel"),
      QStringLiteral("FAFRLabel"), QStringLiteral("FBFRLabel"), QStringLiteral("FCFRLabel"),
      // Voltages.
      QStringLiteral("UAFRLabel"), QStringLiteral("UBFRLabel"), QStringLiteral("UCFRLabel"),
      QStringLiteral("UABFRLabel"), QStringLiteral("UBCFRLabel"), QStringLiteral("UCAFRLabel"),
      // Other.
      QStringLiteral("TemperaFRLabel"), QStringLiteral("DirectFRLabel"), QStringLiteral("UndirectFRLabel"),
      QStringLiteral("DataMesFRLabel")};
  return names;
}

bool IsDiagram(const QString& name) {
  return name == QLatin1String("FazVectorDiagrammaPicture") || name == QLatin1String("PowerVectorDiagrammaPicture");
}

/// Every picture format the program can read, for the file chooser.
QString PictureFilter() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  return QStringLiteral("Рисунки (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;Все файлы (*)");
}

}  // namespace

void TMainForm::EditReportMemo(TReportObject& memo) {
  if (ProtectedMemos().contains(memo.Name) && !ChannelList.TechnologicalMode) return;
  try {
    // Cancel keeps the text: it is written back unchanged.
    QString text = memo.Text;
    Prompt().InputText(QStringLiteral("Изменение значения"), QStringLiteral("Введите новое значение:"), text, this);
    memo.Text = text;
  } catch (const std::exception&) {
    // A correction that fails leaves the field as it was; the preview stays open.
  }
}

void TMainForm::LoadReportPicture(TReportObject& picture) {
  if (IsDiagram(picture.Name) && !ChannelList.TechnologicalMode) return;
  TFileRequest request;
  request.caption = QStringLiteral("Открыть");
  request.filter = PictureFilter();
  request.parent = this;
  const QString path = Prompt().OpenFile(request);
  if (path.isEmpty()) return;
  // A file that is no picture the program can read leaves the picture as it was, silently.
  QString error;
  const QImage image = LoadPictureFile(path, error);
  if (!image.isNull()) picture.Picture = image;
}
