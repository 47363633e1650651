#pragma once
// The main window started with a group panel that keeps the lines the window gives it, with the
// access codes of the two service modes chosen by the test (written to the settings file), key
// files and other files beside the program, and the administrator test answered by the test.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MainWFormKit.h"
#include "driver/ExecutionCodeTable.h"
#include "platform/Win1251.h"
#include "shell/MeterPropertiesPanel.h"
#include "shell/ServiceAccess.h"
#include "shell/ServiceModeKeys.h"

namespace shelltest {

/// The tests' own access codes; the built-in ones never appear in a test.
inline const QByteArray TestTechnologicalCode = "{0A1B2C3D-1111-4222-8333-944455566677}";
inline const QByteArray TestReprogrammingCode = "{7F6E5D4C-AAAA-4BBB-9CCC-DDDDEEEEFFFF}";

/// A group panel that keeps its meter list as lines and counts what the window asks of it.
class TListingGroupPanel final : public QWidget, public TGroupPanel {
 public:
  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  void RefreshActiveMeters() override { ++Refreshes; }
  void InitFormsFrmGrupOper() override { ++Inits; }
  TMeterListDetails MeterListDetails() const override { return Details; }
  void ClearMeterList() override { Lines.clear(); }
  void AddMeterListLines(const QStringList& lines) override { Lines << lines; }

  TAllChannelsZovSc* Channels = nullptr;
  TMeterListDetails Details;
  QStringList Lines;
  int Refreshes = 0;
  int Inits = 0;
};

class TModesTest : public TMainFormTest {
 protected:
  TModesTest() {
    form_->ModeSystem.IsUserAnAdmin = [this] { return administrator_; };
    group_.setObjectName(QStringLiteral("FrmGrupOper"));
  }
  ~TModesTest() override {
    form_.reset();
    ResetExecutionCodeTable();
    ResetServiceAccess();
  }

  /// Writes the bytes to the file below the program folder, making its folders.
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
  }
  /// The settings file with the tests' access codes and any further lines (Windows-1251).
  void WriteSettings(const QString& more = QString()) {
    WriteFile(form_->SettingsFileName,
              EncodeWin1251(QStringLiteral("[ServiceAccess]\r\nTechnologicalCode=") + TestTechnologicalCode +
                            QStringLiteral("\r\nReprogrammingCode=") + TestReprogrammingCode +
                            QStringLiteral("\r\n") + more));
  }
  QString TechnologicalKey() const { return TechnologicalKeyFileName(form_->ModeSystem.ProgramFileName()); }
  static QString ReprogrammingKey() { return ReprogrammingKeyFileName(); }

  /// The panels handed over with this group panel in place of the kit's.
  THostedPanels HostedWithGroup() {
    THostedPanels hosted = Hosted();
    TGroupPanel* panel = groupPanel_;
    hosted.FrmGrupOper.Form = groupWidget_;
    hosted.FrmGrupOper.SetChannels = [panel](TAllChannelsZovSc* channels) { panel->SetChannels(channels); };
    hosted.FrmGrupOper.CurrentObjectChanged = [panel] { panel->CurrentObjectChanged(); };
    hosted.GroupPanel = panel;
    hosted.MeterTools = tools_;
    if (properties_ != nullptr) hosted.MeterProperties = properties_;
    return hosted;
  }
  /// Start-up with the tests' codes in the settings file, the window then shown.
  void StartWithCodes(const QString& moreSettings = QString()) {
    WriteSettings(moreSettings);
    form_->SetHostedPanels(HostedWithGroup());
    form_->StartUp();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }

  bool administrator_ = false;
  TListingGroupPanel group_;
  /// The group panel handed over: the listing one unless a test sets the real panel.
  QWidget* groupWidget_ = &group_;
  TGroupPanel* groupPanel_ = &group_;
  /// The tools handed over at start-up; none unless the test sets them.
  TMeterTools tools_;
  TMeterPropertiesPanel* properties_ = nullptr;
};

}  // namespace shelltest
