// The settings file's two passes: LoadSettings at start-up and SaveSettings at close. The sections
// follow one fixed order (see SettingsFile.h); parts owned elsewhere run at their places through
// the handed-over settings parts and registered sections.

#include <QScopedValueRollback>
#include <QSplitter>
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "shell/MainWForm.h"
#include "shell/SettingsChannelTree.h"
#include "shell/SettingsExchange.h"
#include "shell/SettingsFile.h"
#include "shell/TreeViewMain.h"

namespace {

const QString MainQueryPar = QStringLiteral("MainQueryPar");
const QString PowerEnergeForReport = QStringLiteral("PowerEnergeForReport");

constexpr int DefaultTop = 0;
constexpr int DefaultLeft = 0;
constexpr int DefaultHeight = 768;
constexpr int DefaultWidth = 1024;
constexpr int Maximized = 2;
constexpr int Minimized = 1;
constexpr int DefaultTreeWidth = 200;
constexpr int DefaultCalibrationSpeed = 9600;

/// Window coordinates and sizes as a window system can hold them (X11: 16-bit signed coordinates,
/// 16-bit unsigned sizes). A hand-edited file may hold any integer; brought into this range first,
/// no sum or difference of two of them can overflow.
constexpr int LowestCoordinate = -32768;
constexpr int HighestCoordinate = 32767;
constexpr int LargestSize = 65535;

int ClampedCoordinate(int value) {
  return std::clamp(value, LowestCoordinate, HighestCoordinate);
}

int ClampedSize(int value) {
  return std::clamp(value, 0, LargestSize);
}

/// Reads a value into its form, or into the kept copy when the form was not handed over.
template <class T>
void ReadKept(const TSettingsValue<T>& holder, T& kept, T value) {
  kept = value;
  if (holder) holder.Set(value);
}

/// The value to write: from its form when there is one.
template <class T>
T WrittenKept(const TSettingsValue<T>& holder, const T& kept) {
  return holder ? holder.Get() : kept;
}

}  // namespace

void TMainForm::LoadSettings() {
  const TSettingsFile file = TSettingsFile::Load(SettingsFileName);
  for (const TSettingsSection& section : SettingsSections)
    if (section.Read) section.Read(file);
  ReadWindowKeys(file);
  ReadReportQuery(file);
  ReadChannelTreeQuietly(file);
  ReadSettingsParts(TSettingsReadStep::VklReport, file);
  ChannelList.EnsureBenchNode();
  ReadSettingsParts(TSettingsReadStep::BenchSections, file);

  const TFormSettingValues& forms = Hosted.SettingValues;
  ReadKept(forms.PowerEnergyTable, Kept.PowerEnergyTable,
           file.ReadBool(PowerEnergeForReport, QStringLiteral("VisiblePowerEnergyTable"), false));
  auto reading = TSettingsExchange::Reading(file);
  LoadSchPOPrm.Exchange(reading);
  EvacuareProt = file.ReadInteger(QStringLiteral("VariabilisParametris"), QStringLiteral("EvacuareProt"), 0);
  IntConnect.Exchange(reading);
  GroupOper.Exchange(reading);
  ReadSettingsParts(TSettingsReadStep::NoBenchFlag, file);
  BaseImplementation.Exchange(reading);
  ReadSettingsParts(TSettingsReadStep::CU7009AndBenchDevice, file);
  SettingsLoaded = true;
}

bool TMainForm::SaveSettings(QString& error) {
  try {
    TSettingsFile file = TSettingsFile::Fresh(SettingsFileName);
    WriteWindowKeys(file);
    WriteReportQuery(file);
    WriteChannelTree(file, ChannelList);
    WriteSettingsParts(TSettingsWriteStep::BenchSections, file);
    WriteSettingsParts(TSettingsWriteStep::VklReport, file);
    file.WriteBool(PowerEnergeForReport, QStringLiteral("VisiblePowerEnergyTable"),
                   WrittenKept(Hosted.SettingValues.PowerEnergyTable, Kept.PowerEnergyTable));
    WriteSettingsParts(TSettingsWriteStep::BenchCU, file);
    auto writing = TSettingsExchange::Writing(file);
    LoadSchPOPrm.Exchange(writing);
    file.WriteInteger(QStringLiteral("VariabilisParametris"), QStringLiteral("EvacuareProt"), EvacuareProt);
    IntConnect.Exchange(writing);
    GroupOper.Exchange(writing);
    BaseImplementation.Exchange(writing);
    for (const TSettingsSection& section : SettingsSections)
      if (section.Write) section.Write(file);
    return file.Save(&error);
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  } catch (...) {
    error = QStringLiteral("неизвестная ошибка");
  }
  return false;
}

void TMainForm::ReadWindowKeys(const TSettingsFile& file) {
  auto integer = [&](const char* key, int defaultValue) {
    return file.ReadInteger(TSettingsFile::MainParSection, QLatin1String(key), defaultValue);
  };
  const int top = ClampedCoordinate(integer("Top", DefaultTop));
  const int left = ClampedCoordinate(integer("Left", DefaultLeft));
  const int height = ClampedSize(integer("Height", DefaultHeight));
  const int width = ClampedSize(integer("Width", DefaultWidth));
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  setGeometry(left, top, width, height);
  // Any other state gives a normal window: a window that starts minimised would be lost.
  if (integer("WindowState", Maximized) == Maximized) setWindowState(windowState() | Qt::WindowMaximized);

  const int treeWidth = ClampedSize(integer("TreeViewWidth", DefaultTreeWidth));
  Kept.TreeViewWidth = treeWidth;
  Splitter1->setSizes({treeWidth, qMax(1, width - treeWidth)});
  TreeViewMain->resize(treeWidth, TreeViewMain->height());

  SaveSchDataDialog.InitialDir =
      file.ReadString(TSettingsFile::MainParSection, QStringLiteral("SaveInitialDir"), QString());
  OpenSchDataDialog.InitialDir =
      file.ReadString(TSettingsFile::MainParSection, QStringLiteral("OpenInitialDir"), QString());
  ReportsOpenDialog.InitialDir = OpenSchDataDialog.InitialDir;
  SchemaOpenDialog.InitialDir =
      file.ReadString(TSettingsFile::MainParSection, QStringLiteral("ShemaInitialDir"), QString());
  UseOldAlgProg = file.ReadBool(TSettingsFile::MainParSection, QStringLiteral("UseOldAlgProg"), false);

  const TFormSettingValues& forms = Hosted.SettingValues;
  ReadKept(forms.EventArhTestInterface, Kept.EventArhTestInterface,
           file.ReadBool(TSettingsFile::MainParSection, QStringLiteral("VisibleTestInterfaceForArh"), false));
  ReadKept(
      forms.TekDataQByMaskButton, Kept.TekDataQByMaskButton,
      file.ReadBool(TSettingsFile::MainParSection, QStringLiteral("VisibleTestInterfaceForTekData"), false));
  ReadKept(forms.TITDataFile, Kept.TITDataFile,
           file.ReadString(TSettingsFile::MainParSection, QStringLiteral("ParamTITDataFile"), QString()));
  auto reading = TSettingsExchange::Reading(file);
  CtlgMass.Exchange(reading);
  ALLChBoudrate = integer("ALLChBoudrate", DefaultCalibrationSpeed);
}

void TMainForm::WriteWindowKeys(TSettingsFile& file) {
  const int state = isMaximized() ? Maximized : isMinimized() ? Minimized : 0;
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("WindowState"), state);
  // The bounds of the restored window, whatever state the window is in now.
  const QRect bounds = (isMaximized() || isMinimized() || isFullScreen()) && normalGeometry().isValid()
                           ? normalGeometry()
                           : geometry();
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("Top"), bounds.top());
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("Left"), bounds.left());
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("Height"), bounds.height());
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("Width"), bounds.width());
  const QList<int> sizes = Splitter1->sizes();
  const bool laidOut = Splitter1->isVisible() && !sizes.isEmpty();
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("TreeViewWidth"),
                    laidOut ? sizes.front() : Kept.TreeViewWidth);
  file.WriteString(TSettingsFile::MainParSection, QStringLiteral("SaveInitialDir"),
                   SaveSchDataDialog.InitialDir);
  file.WriteString(TSettingsFile::MainParSection, QStringLiteral("OpenInitialDir"),
                   OpenSchDataDialog.InitialDir);
  file.WriteString(TSettingsFile::MainParSection, QStringLiteral("ShemaInitialDir"),
                   SchemaOpenDialog.InitialDir);
  file.WriteBool(TSettingsFile::MainParSection, QStringLiteral("UseOldAlgProg"), UseOldAlgProg);
  const TFormSettingValues& forms = Hosted.SettingValues;
  file.WriteBool(TSettingsFile::MainParSection, QStringLiteral("VisibleTestInterfaceForArh"),
                 WrittenKept(forms.EventArhTestInterface, Kept.EventArhTestInterface));
  file.WriteBool(TSettingsFile::MainParSection, QStringLiteral("VisibleTestInterfaceForTekData"),
                 WrittenKept(forms.TekDataQByMaskButton, Kept.TekDataQByMaskButton));
  file.WriteString(TSettingsFile::MainParSection, QStringLiteral("ParamTITDataFile"),
                   WrittenKept(forms.TITDataFile, Kept.TITDataFile));
  auto writing = TSettingsExchange::Writing(file);
  CtlgMass.Exchange(writing);
  file.WriteInteger(TSettingsFile::MainParSection, QStringLiteral("ALLChBoudrate"), ALLChBoudrate);
}

void TMainForm::ReadReportQuery(const TSettingsFile& file) {
  TReportQueryChoices choices;
  auto flag = [&](const char* key, bool& value) {
    value = file.ReadBool(MainQueryPar, QLatin1String(key), value);
  };
  flag("Tune", choices.Tune);
  flag("TekData", choices.TekData);
  flag("QTarif", choices.QTarif);
  flag("QPowerComm", choices.QPowerComm);
  flag("runExcel", choices.runExcel);
  flag("QPowerTech", choices.QPowerTech);
  choices.StrMaskEnTrf = file.ReadString(MainQueryPar, QStringLiteral("StrMaskEnTrf"), choices.StrMaskEnTrf);
  choices.StrMaskEventArh =
      file.ReadString(MainQueryPar, QStringLiteral("StrMaskEventArh"), choices.StrMaskEventArh);
  choices.ReportPath = file.ReadString(MainQueryPar, QStringLiteral("ReportPath"), choices.ReportPath);
  choices.IdxInterval = file.ReadInteger(MainQueryPar, QStringLiteral("IdxInterval"), choices.IdxInterval);
  Kept.ReportQuery = choices;
  if (Hosted.SettingValues.ReportQuery != nullptr)
    Hosted.SettingValues.ReportQuery->SetRememberedChoices(choices);
}

void TMainForm::WriteReportQuery(TSettingsFile& file) {
  const TReportQueryChoices choices = Hosted.SettingValues.ReportQuery != nullptr
                                          ? Hosted.SettingValues.ReportQuery->RememberedChoices()
                                          : Kept.ReportQuery;
  auto flag = [&](const char* key, bool value) { file.WriteBool(MainQueryPar, QLatin1String(key), value); };
  flag("Tune", choices.Tune);
  flag("TekData", choices.TekData);
  flag("QTarif", choices.QTarif);
  flag("QPowerComm", choices.QPowerComm);
  flag("runExcel", choices.runExcel);
  flag("QPowerTech", choices.QPowerTech);
  file.WriteString(MainQueryPar, QStringLiteral("ReportPath"), choices.ReportPath);
  file.WriteString(MainQueryPar, QStringLiteral("StrMaskEnTrf"), choices.StrMaskEnTrf);
  file.WriteString(MainQueryPar, QStringLiteral("StrMaskEventArh"), choices.StrMaskEventArh);
  file.WriteInteger(MainQueryPar, QStringLiteral("IdxInterval"), choices.IdxInterval);
}

void TMainForm::ReadSettingsParts(TSettingsReadStep step, const TSettingsFile& file) {
  VklReportPart.ReadSettings(step, file);
  for (TSettingsPart* part : Hosted.SettingsParts)
    if (part != nullptr) part->ReadSettings(step, file);
}

void TMainForm::WriteSettingsParts(TSettingsWriteStep step, TSettingsFile& file) {
  VklReportPart.WriteSettings(step, file);
  for (TSettingsPart* part : Hosted.SettingsParts)
    if (part != nullptr) part->WriteSettings(step, file);
}

void TMainForm::ReadChannelTreeQuietly(const TSettingsFile& file) {
  // Every added channel and meter selects its node; the panel, status and menu work that a
  // selection brings is done once, for the node selected last.
  std::function<void(QTreeWidgetItem*)> handler = std::exchange(TreeViewMain->OnChange, nullptr);
  try {
    ReadChannelTree(file, ChannelList);
  } catch (...) {
    TreeViewMain->OnChange = std::move(handler);
    throw;
  }
  TreeViewMain->OnChange = std::move(handler);
  // Nobody clicked the meter read last: it keeps the look of a meter not clicked yet.
  const QScopedValueRollback<bool> unclicked(MarkClickedMeter, false);
  if (TreeViewMain->OnChange) TreeViewMain->OnChange(TreeViewMain->currentItem());
}
