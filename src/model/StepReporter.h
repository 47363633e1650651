#pragma once
// What a meter operation reports its steps to, in place of a label and a bar: long reads grow the
// bar as they learn how much is left. Either half may be missing; a missing half ignores its calls.

#include <QString>

class TProgressView;

class TStepReporter {
 public:
  /// `view` may be null (nothing shown); `text` and `bar` choose which halves report.
  explicit TStepReporter(TProgressView* view = nullptr, bool text = true, bool bar = true);
  virtual ~TStepReporter() = default;

  virtual void SetText(const QString& text);
  /// Moves the bar n steps on.
  virtual void Advance(int n = 1);
  /// Adds n steps to the bar's maximum.
  virtual void GrowMaximum(int n);
  virtual void SetMaximum(int value);
  virtual void SetPosition(int value);

  bool HasText() const { return view_ != nullptr && text_; }
  bool HasBar() const { return view_ != nullptr && bar_; }

 private:
  TProgressView* view_;
  bool text_;
  bool bar_;
};
