#include "editors/ProcessFormHelper.h"

#include "model/Allchannels.h"
#include "shell/Progressunit.h"

process_form_helper::process_form_helper(TAllChannelsZovSc* channels, QWidget* owner) : channels_(channels) {
  if (channels_ != nullptr) channels_->SetProgressOwner(AsProgressOwner(owner), fsNormal);
}

process_form_helper::~process_form_helper() {
  if (channels_ != nullptr) channels_->EndProgress();
}

void process_form_helper::start(const QString& caption, const QString& text, int maximum) {
  steps_ = 0;
  if (channels_ != nullptr) channels_->BeginProgress(caption, text, maximum);
}

void process_form_helper::step(const QString& text) {
  if (channels_ == nullptr) return;
  channels_->SetProgress(text, ++steps_);
}
