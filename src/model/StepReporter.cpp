#include "model/StepReporter.h"

#include "model/ProgressView.h"

TStepReporter::TStepReporter(TProgressView* view, bool text, bool bar) : view_(view), text_(text), bar_(bar) {}

void TStepReporter::SetText(const QString& text) {
  if (!HasText()) return;
  view_->SetText(text);
  view_->Repaint();
}

void TStepReporter::Advance(int n) {
  if (!HasBar()) return;
  view_->SetPosition(view_->Position() + n);
  view_->Repaint();
}

void TStepReporter::GrowMaximum(int n) {
  if (HasBar()) view_->SetMaximum(view_->Maximum() + n);
}

void TStepReporter::SetMaximum(int value) {
  if (HasBar()) view_->SetMaximum(value);
}

void TStepReporter::SetPosition(int value) {
  if (!HasBar()) return;
  view_->SetPosition(value);
  view_->Repaint();
}
