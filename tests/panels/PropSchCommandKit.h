#pragma once
// The properties panel's command buttons against the meter emulator on a pseudo-terminal: the panel
// on a channel list with one emulated meter, the dialogs the buttons open as the program's single
// instances, the access-level dialog double and a hand for the modal dialogs. The emulator's record of
// requests is what the tests check was sent.

#include <QPushButton>
#include <memory>

#include "model/Allchannels.h"
#include "panels/AuotMenuUnit.h"
#include "panels/PanelKit.h"
#include "panels/PasswordChangeForm.h"
#include "panels/PropSchUnit.h"
#include "panels/ServiceUnit.h"
#include "panels/TrapEventUnit.h"
#include "panels/Tucmdparamunit.h"
#include "support/AnswerHangCheck.h"
#include "support/LevelDialogDouble.h"
#include "support/ModalHand.h"

namespace paneltest {

inline const zovemu::TEmuKey OpenKey{7, 1, 6};
inline const zovemu::TEmuKey CloseKey{7, 1, 7};

class TPropSchCommands : public TPanelLine {
 protected:
  /// `logLevel` 2 makes the channel log every frame.
  explicit TPropSchCommands(int logLevel = 0) {
    PasswordsChangeForm = &password_;
    TUCmdParamForm = &tu_;
    ServiceForm = &service_;
    AuotMenuForm = &display_;
    TrapEventForm = &trap_;
    PropSchForm = &panel_;
    list_.LevelDialog = &levels_;
    panel_.SetChannels(&list_);
    TChProp p = Props(modeltest::Com);
    p.AnswerTimeout = zovtest::AnswerHangCheckMs;
    p.RetryCount = 1;
    p.LogLevel = logLevel;
    list_.AddChannel(p);
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(Meter());
    panel_.show();
  }
  ~TPropSchCommands() override {
    PasswordsChangeForm = nullptr;
    TUCmdParamForm = nullptr;
    ServiceForm = nullptr;
    AuotMenuForm = nullptr;
    TrapEventForm = nullptr;
    PropSchForm = nullptr;
  }

  TSchZovSc* Meter() { return list_.CurrentChannel->Meters.front().get(); }
  void Family(int family) {
    emu_.UpdateMeter(modeltest::Meter, [family](zovemu::TEmuMeterState& m) {
      m.setup.params[2] = zovemu::EmuFamilyIdentity(family);
    });
  }
  /// The user presses "Запросить": the meter's parameters are read, then the record starts afresh.
  void Query() {
    panel_.QPropSchButton->click();
    emu_.ClearRequests();
  }
  /// A meter of that family, queried, with the query's boxes gone.
  void Queried(int family) {
    Family(family);
    Query();
    prompt_.Clear();
  }
  /// The boxes shown since the last call.
  std::vector<zovtest::TPromptRecord> TakeBoxes() {
    auto boxes = prompt_.Boxes();
    prompt_.Clear();
    return boxes;
  }
  /// The meter's session level as the program keeps it (the emulator accepts any password).
  void Level(int level) { Meter()->AccessLevel = level; }
  bool RunEnded() const { return progress_.Position() == 0 && !progress_.Visible(); }
  /// The request data of every request with that key, oldest first.
  std::vector<zovemu::TEmuBytes> DataOf(const zovemu::TEmuKey& key) const {
    std::vector<zovemu::TEmuBytes> data;
    for (const auto& record : emu_.Requests())
      if (zovemu::TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == key)
        data.push_back(record.frame.data);
    return data;
  }

  zovtest::TLevelDialogDouble levels_;
  TPasswordsChangeForm password_;
  TTUCmdParamForm tu_;
  TServiceForm service_;
  TAuotMenuForm display_;
  TTrapEventForm trap_;
  TPropSchForm panel_;
  zovtest::TModalHand hand_;
};

}  // namespace paneltest

/// The names the command tests use, for `using namespace propschtest;`.
namespace propschtest {
using paneltest::CloseKey;
using paneltest::Match;
using paneltest::OpenKey;
using zovemu::TEmuBytes;
using zovemu::TEmuKey;
using zovemu::TEmuReply;
}  // namespace propschtest
