#pragma once
// One run of the shared progress window tied to a scope: the run ends however the scope is left,
// a thrown error included, so no exchange of a dialog can leave the window up and its owner off.

#include <QString>

class QWidget;
class TAllChannelsZovSc;

class process_form_helper {
 public:
  /// Makes `owner` the progress window's owner (normal style); a null list shows nothing.
  process_form_helper(TAllChannelsZovSc* channels, QWidget* owner);
  ~process_form_helper();
  process_form_helper(const process_form_helper&) = delete;
  process_form_helper& operator=(const process_form_helper&) = delete;

  /// Starts the run; the step count goes back to 0.
  void start(const QString& caption, const QString& text, int maximum);
  /// One step on: the text and the new step count as the bar's position.
  void step(const QString& text);
  int steps() const { return steps_; }

 private:
  TAllChannelsZovSc* channels_;
  int steps_ = 0;
};
