#pragma once
// The progress window of the channel list's tests: it holds what a run sets, counts shows, closes
// and repaints, and presses Cancel on request as the user would.

#include <QString>
#include <functional>
#include <vector>

#include "model/ProgressView.h"

namespace zovtest {

class TProgressViewDouble final : public TProgressView {
 public:
  void SetCaption(const QString& caption) override { caption_ = caption; }
  QString Caption() const override { return caption_; }
  void SetText(const QString& text) override {
    text_ = text;
    texts_.push_back(text);
  }
  /// Every text the window was given, oldest first.
  const std::vector<QString>& Texts() const { return texts_; }
  QString Text() const override { return text_; }

  double Minimum() const override { return minimum_; }
  void SetMinimum(double value) override { minimum_ = value; }
  double Maximum() const override { return maximum_; }
  void SetMaximum(double value) override { maximum_ = value; }
  double Position() const override { return position_; }
  void SetPosition(double value) override {
    position_ = value;
    positions_.push_back(value);
    bars_.push_back({value, maximum_});
  }
  /// Every position the bar was set to, oldest first.
  const std::vector<double>& Positions() const { return positions_; }
  /// A position the bar was set to and the maximum in force then.
  struct TBar {
    double position;
    double maximum;
  };
  /// Every position with its maximum, oldest first.
  const std::vector<TBar>& Bars() const { return bars_; }

  bool CancelEnabled() const override { return cancelEnabled_; }
  void SetCancelEnabled(bool enabled) override { cancelEnabled_ = enabled; }
  void SetCancelHandler(std::function<void()> handler) override { cancel_ = std::move(handler); }

  void SetOwnerControl(TProgressOwner* control) override { owner_ = control; }
  bool OwnerEnabled() const override { return ownerEnabled_; }
  void SetOwnerEnabled(bool enabled) override { ownerEnabled_ = enabled; }
  void BringOwnerToFront() override { ++ownerFronts_; }
  bool OwnerIsForm() const override { return owner_ == nullptr; }
  void ResetOwnerToForm() override { owner_ = nullptr; }

  void SetFormStyle(int style) override { formStyle_ = style; }
  void CentreOnOwner() override { ++centrings_; }
  void Show() override {
    visible_ = true;
    ++shows_;
  }
  void Close() override {
    visible_ = false;
    ++closes_;
  }
  void Repaint() override { ++repaints_; }
  bool Visible() const override { return visible_; }

  /// The user presses Cancel: nothing happens while the button is disabled or no closure is set.
  void PressCancel() {
    if (cancelEnabled_ && cancel_) cancel_();
  }
  bool HasCancelHandler() const { return static_cast<bool>(cancel_); }
  /// Null while the owner form is the owner control.
  TProgressOwner* Owner() const { return owner_; }
  int FormStyle() const { return formStyle_; }
  int Shows() const { return shows_; }
  int Closes() const { return closes_; }
  int Repaints() const { return repaints_; }
  int OwnerFronts() const { return ownerFronts_; }
  int Centrings() const { return centrings_; }

 private:
  QString caption_;
  QString text_;
  std::vector<QString> texts_;
  double minimum_ = 0;
  double maximum_ = 100;
  double position_ = 0;
  std::vector<double> positions_;
  std::vector<TBar> bars_;
  bool cancelEnabled_ = true;
  std::function<void()> cancel_;
  TProgressOwner* owner_ = nullptr;
  bool ownerEnabled_ = true;
  int formStyle_ = 0;
  bool visible_ = false;
  int shows_ = 0;
  int closes_ = 0;
  int repaints_ = 0;
  int ownerFronts_ = 0;
  int centrings_ = 0;
};

}  // namespace zovtest
