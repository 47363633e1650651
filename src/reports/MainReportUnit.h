#pragma once
// The report query dialog "Выбор параметров запроса к счетчику". Its controls are not built yet: it
// shows its caption and says so. It already keeps the remembered choices that the settings file
// holds and the ticks of its tariff and journal lists, which its show handler sets from the
// remembered masks.

#include <QString>
#include <array>

#include "shell/ScrollWindow.h"
#include "shell/SettingsValues.h"

class TMainReportForm : public TScrollWindow, public TReportQuerySettings {
  Q_OBJECT

 public:
  /// "Тариф 1" .. "Тариф 8", "По сумме тарифов".
  static constexpr int TariffItemCount = 9;
  /// The event journals of the journal list.
  static constexpr int JournalItemCount = 48;

  explicit TMainReportForm(QWidget* parent = nullptr);

  /// The ticks of the tariff list and of the journal list, in list order; unticked until the
  /// dialog is first shown.
  std::array<bool, TariffItemCount> TarifCheckListBox{};
  std::array<bool, JournalItemCount> EventArhCheckListBox{};

  /// The show handler: every list item unticked, then ticked where the remembered mask holds "1".
  void FormShow(QObject* sender) override;

  /// The tariff mask, one character "1" or "0" per list item, kept as the remembered mask. Until
  /// the dialog has been shown in this run its lists say nothing, and the remembered mask stands.
  QString GetTariffMask();
  /// The journal mask, the same way.
  QString GetJournalMask();

  void SetRememberedChoices(const TReportQueryChoices& choices) override;
  /// The remembered choices, with the masks of GetTariffMask and GetJournalMask.
  TReportQueryChoices RememberedChoices() override;

  /// True once the dialog has been shown in this run.
  bool WasShown() const { return Shown; }

 private:
  TReportQueryChoices Remembered;
  bool Shown = false;
};

extern TMainReportForm* MainReportForm;
