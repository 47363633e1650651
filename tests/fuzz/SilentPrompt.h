// A prompt for fuzz programs: answers every box without showing it, picks no file and takes no text,
// so whatever a reader warns about never waits for a user.
#pragma once

#include <QString>

#include "platform/Prompt.h"

class TSilentPrompt final : public TPrompt {
 public:
  using TPrompt::OpenFile;
  using TPrompt::SaveFile;
  TPromptAnswer Box(const TPromptBox&) override { return TPromptAnswer::Ok; }
  bool InputText(const QString&, const QString&, QString&, QWidget*) override { return false; }
  QString OpenFile(const TFileRequest&) override { return QString(); }
  QString SaveFile(const TFileRequest&) override { return QString(); }
  QString ChooseFolder(const QString&, const QString&, QWidget*) override { return QString(); }
};
